// libxvidcore's process-wide set-up, run once.
#include "media/decode/xvid_global.h"

#include <xvid.h>

#include <cstring>
#include <mutex>

namespace media {

bool InitXvidOnce() {
  static std::once_flag once;
  // Needs no lock or atomic, since call_once finishes this write before any caller gets past it.
  static bool ready = false;
  std::call_once(once, [] {
    xvid_gbl_init_t init;
    std::memset(&init, 0, sizeof(init));
    init.version = XVID_VERSION;
    // A failure is kept too: later calls return false without retrying.
    ready = xvid_global(nullptr, XVID_GBL_INIT, &init, nullptr) >= 0;
  });
  return ready;
}

}  // namespace media
