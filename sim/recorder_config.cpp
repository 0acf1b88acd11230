// Default cameras of the simulated recorder.
#include "sim/recorder_config.h"

#include <algorithm>

namespace sim {

// Builds cameras numbered from 1 with address indexes from 0, clamping the count (-1 gives none,
// 40 gives 32); other fields keep CameraConfig's initial values.
std::vector<CameraConfig> DefaultCameras(int count) {
  std::vector<CameraConfig> cameras;
  count = std::clamp(count, 0, 32);
  for (int i = 0; i < count; ++i) {
    CameraConfig camera;
    camera.name = "Camera " + std::to_string(i + 1);
    camera.ptzTargetValue = static_cast<uint32_t>(i + 1);
    camera.ptzAddressIndex = static_cast<uint32_t>(i);
    cameras.push_back(camera);
  }
  return cameras;
}

}  // namespace sim
