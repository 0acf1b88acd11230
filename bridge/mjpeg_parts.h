// The multipart MJPEG body of one viewer: each picture one part, sent whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "bridge/camera_feed.h"

namespace bridge {

inline constexpr char kMjpegBoundary[] = "tavixframe";
// The response's Content-Type.
std::string MjpegContentType();

// The part being sent and how far it has gone. It holds one picture, shared with the feed:
// whatever a viewer's pace, the bridge keeps at most one picture for it.
class MjpegParts {
 public:
  // True when the current part has gone out (or none was begun): the viewer wants the newest
  // picture next.
  bool PartDone() const { return !m_picture || m_offset >= m_header.size() + Body() + 2; }
  // Begins the part of `picture`.
  void Begin(PictureRef picture);
  // Begins the last picture's part again (nothing without one).
  void Repeat() {
    if (m_picture) m_offset = 0;
  }
  // Copies up to `max` bytes of the current part into `out`; the count copied.
  size_t Fill(char* out, size_t max);
  // The sequence of the last picture begun, 0 before the first.
  uint64_t LastSequence() const { return m_picture ? m_picture->sequence : 0; }

 private:
  size_t Body() const { return m_picture ? m_picture->jpeg.size() : 0; }

  PictureRef m_picture;
  std::string m_header;
  size_t m_offset = 0;
};

}  // namespace bridge
