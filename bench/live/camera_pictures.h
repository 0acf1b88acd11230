// The simulator's camera as the window benchmarks take it: its first pictures, coded once,
// decoded over and over into one bitmap or one set of planes.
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
  // The same into the decoder's own planes, Planes().
  void DecodeNextPlanes();
  // Whether every picture so far was taken.
  bool AllDecoded() const { return !m_refused; }
  const platform::Bitmap& Picture() const { return m_picture; }
  const media::PlanarFrame& Planes() const { return m_planes; }

 private:
  std::vector<std::vector<uint8_t>> m_payloads;
  media::StreamDecoder m_decoder;
  platform::Bitmap m_picture;
  media::PlanarFrame m_planes;
  size_t m_next = 0;
  bool m_refused = false;
};

}  // namespace bench
