// One-time initialisation of libxvidcore, shared by every decoder and encoder in the process.
#pragma once

namespace media {

// Runs xvid_global(XVID_GBL_INIT) once per process (it picks the processor-specific routines
// and fills process-wide tables, so two threads must not run it at the same time). Returns
// true when the library initialised.
bool InitXvidOnce();

}  // namespace media
