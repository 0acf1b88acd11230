// JPEG compression through libjpeg-turbo.
#include "sim/camera/jpeg_still.h"

#include <turbojpeg.h>

namespace sim {

// Has the library compress a blue-green-red picture into a buffer it allocates itself, then copies
// the result into a vector, so that buffer and handle are released whether or not compression
// succeeded.
std::vector<uint8_t> CompressJpeg(const uint8_t* pixels, int width, int height, int quality) {
  if (pixels == nullptr || width <= 0 || height <= 0) return {};
  tjhandle handle = tjInitCompress();
  if (handle == nullptr) return {};
  unsigned char* jpeg = nullptr;
  unsigned long size = 0;
  std::vector<uint8_t> out;
  if (tjCompress2(handle, pixels, width, width * 3, height, TJPF_BGR, &jpeg, &size, TJSAMP_420,
                  quality, 0) == 0) {
    out.assign(jpeg, jpeg + size);
  }
  tjFree(jpeg);
  tjDestroy(handle);
  return out;
}

}  // namespace sim
