// Where the playback connection's pictures go: the player, as the receive thread sees it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace playback {

// Every method is called on the receive thread only.
class RpbPictureSink {
 public:
  virtual ~RpbPictureSink() = default;
  // The picture size the sink is prepared for.
  virtual uint32_t SetUpWidth() const = 0;
  virtual uint32_t SetUpHeight() const = 0;
  // Prepares for pictures of a new size, as an opened file announces it. The size comes from
  // the recorder and may be anything; a size the sink cannot use leaves it without pictures.
  virtual void SetUp(uint32_t width, uint32_t height) = 0;
  // One picture payload, valid during the call only. It lies inside the client's receive
  // buffer, so the decoder may work on it in place and read a few bytes around it (at least
  // 128 before and 8 after are readable).
  virtual void ShowPicture(uint8_t* payload, size_t length) = 0;
};

}  // namespace playback
