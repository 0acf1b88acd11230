// The recorder's MPEG-4 payloads as the elementary stream a standard decoder reads, for
// servers and files that take the video as it came, without decoding it again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace media {

// What the cleaning of one stream carries from payload to payload, as the decoder does.
struct ElementaryStreamState {
  // Switched on by a payload form, never off: every later video object layer header carries
  // the recorder's 40 extra bits, which are taken out.
  bool extendedHeader = false;
  // Recorders code the bottom row of a picture first (the live view puts the decoder's first
  // row at the bottom of the screen), so a standard decoder shows their pictures upside down;
  // nothing in an MPEG-4 bitstream can turn them. The recorders of the new-style trailer code
  // top-down instead: set once such a payload came, their pictures come out upright.
  bool topDown = false;
  // The recorder sent mask rectangles. They are painted over decoded pictures only; the
  // elementary stream carries the picture without them.
  bool masked = false;
};

// One payload's picture as clean MPEG-4 video: starting at its first start code, the 40 extra
// bits out of every video object layer header, and nothing of the recorder's wrapping.
struct ElementaryPicture {
  std::vector<uint8_t> bytes;
  // Bytes before the first video object plane: the configuration headers (visual object
  // sequence, visual object, video object layer) when the payload carries them, else 0.
  size_t configLength = 0;
  bool keyFrame = false;  // the first video object plane is intra coded
  // The picture size of the video object layer header in this payload; 0 x 0 without one.
  int width = 0;
  int height = 0;
};

// Cleans one payload of `length` bytes, worked on in place and left as it was received.
// False when the payload is rejected as the decoder would reject it, or holds no video object
// plane; `out` is then empty.
bool CleanMpeg4Payload(uint8_t* payload, size_t length, uint8_t scramble_key, uint32_t tag_mask,
                       ElementaryStreamState* state, ElementaryPicture* out);

}  // namespace media
