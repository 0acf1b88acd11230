// The simulator's synthetic cameras: a moving test pattern with the camera number and the
// clock, encoded with libxvidcore and wrapped in the recorder's payload forms.
#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <vector>

#include "sim/camera/payload_wrap.h"
#include "sim/picture_source.h"

namespace sim {

struct SyntheticCameraOptions {
  PayloadKind form = PayloadKind::kA;
  uint8_t scrambleKey = 0x00;     // must equal the client's setting
  uint32_t tagMask = 0x00000000;  // must equal the client's setting
  // Marker forms send a tagged mask block with these rectangles when maskBlock is set; the
  // new-style trailer always carries them. Rectangles are given as the viewer sees them.
  bool maskBlock = false;
  std::vector<ScreenRect> masks;
  bool taggedBlock = false;  // marker forms: append the 1168-byte block to long payloads
  int quantiser = 4;
  int keyInterval = 25;  // at most this many frames from one key frame to the next
  int jpegQuality = 85;
  // The clock shown in the picture; the local time when empty.
  std::function<std::time_t()> clock;
};

// A picture source of synthetic cameras. Each camera keeps one encoder per picture size (key
// frame first, then P-frames); NextFrame may be called from several threads at once. The
// pictures come out upright on the viewer's screen in every form: recorders encode them
// bottom-up, except with the new-style trailer, whose pictures are encoded top-down and
// flipped by the client.
std::unique_ptr<PictureSource> MakeSyntheticCamera(SyntheticCameraOptions options = {});

}  // namespace sim
