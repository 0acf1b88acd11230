// The start values of the Blowfish P-array and S-boxes.
#pragma once

#include <cstdint>

namespace live {

extern const uint32_t kBlowfishP[18];
extern const uint32_t kBlowfishS[4][256];

}  // namespace live
