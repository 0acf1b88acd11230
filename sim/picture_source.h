// Where the simulated recorder gets the pictures it sends.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace sim {

// Camera numbers from this one on ask for the recorder's own composition of a split view:
// SplitViewCamera(4) is the 2 x 2 view of cameras 1-4, and so on for 9 and 16.
inline constexpr int kSplitViewCameraBase = 1000;
inline int SplitViewCamera(int cells) { return kSplitViewCameraBase + cells; }

// Supplies coded pictures to the simulator's connection threads. Every method may be called
// from several connection threads at once; implementations keep per-call state local or lock.
class PictureSource {
 public:
  virtual ~PictureSource() = default;

  // The next live frame of `camera` (0-based) at width x height, as the payload the recorder
  // puts on the wire (already wrapped in its payload form).
  virtual std::vector<uint8_t> NextFrame(int camera, int width, int height) = 0;

  // A viewer starts watching `camera` at width x height (a new stream or a new camera
  // selection): its next frame must be a key frame, as the viewer has no earlier picture to
  // refer to. Recorders start every stream this way.
  virtual void StartStream(int /*camera*/, int /*width*/, int /*height*/) {}

  // A JPEG still picture of `camera`, for the still-picture exchange.
  virtual std::vector<uint8_t> StillPicture(int camera, int width, int height) = 0;
};

}  // namespace sim
