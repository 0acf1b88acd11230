// Where the simulated playback service gets the coded pictures of its recordings.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace sim::playback {

struct PictureRequest {
  int camera = 1;  // 1-16
  uint32_t recordId = 0;
  uint32_t index = 0;  // picture number within the recording
  int width = 0;
  int height = 0;
  bool keyPicture = false;  // the recording's key picture table starts a span here
  // The span of pictures that decode from one key picture: from the latest key picture at or
  // before `index` (0 when there is none) up to the next key picture or the recording's end.
  uint32_t spanFirst = 0;
  uint32_t spanEnd = 0;
  std::string fileName;  // names the recording, with recordId
};

// Supplies the payload of one recorded picture, in the form the recorder sends it. Called
// from several connection threads at once; implementations keep per-call state local or lock.
class RecordedPictures {
 public:
  virtual ~RecordedPictures() = default;
  virtual std::vector<uint8_t> Picture(const PictureRequest& request) = 0;
};

// Test bytes no decoder understands: "TVXP", camera (u16), index (u32), width and height
// (u16 each), a key flag byte, then a pattern that moves with the index; `bytes` long in all
// (at least the 15-byte tag).
std::unique_ptr<RecordedPictures> MakeOpaqueRecordedPictures(size_t bytes = 256);

}  // namespace sim::playback
