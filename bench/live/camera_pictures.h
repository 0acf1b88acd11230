// The simulator's camera as the window benchmarks take it: its first pictures, coded once,
// decoded over and over into one bitmap.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "media/decode/stream_decoder.h"
#include "platform/bitmap.h"

namespace bench {

class CameraPictures {
 public:
  // The camera's first 50 pictures at width x height, each decoded once. False, with `why`
  // set, when the decoder does not begin or refuses one.
  bool Begin(int width, int height, std::string* why);
  // Decodes the next picture (round the 50) into Picture().
  void DecodeNext();
  // Whether every picture so far was taken.
  bool AllDecoded() const { return !m_refused; }
  const platform::Bitmap& Picture() const { return m_picture; }

 private:
  std::vector<std::vector<uint8_t>> m_payloads;
  media::StreamDecoder m_decoder;
  platform::Bitmap m_picture;
  size_t m_next = 0;
  bool m_refused = false;
};

}  // namespace bench
