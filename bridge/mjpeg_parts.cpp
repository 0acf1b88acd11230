// Multipart framing: boundary, part headers, the JPEG bytes, the line end.
#include "bridge/mjpeg_parts.h"

#include <algorithm>
#include <cstring>

namespace bridge {

std::string MjpegContentType() {
  return std::string("multipart/x-mixed-replace; boundary=") + kMjpegBoundary;
}

void MjpegParts::Begin(PictureRef picture) {
  m_picture = std::move(picture);
  m_header = std::string("--") + kMjpegBoundary +
             "\r\nContent-Type: image/jpeg\r\nContent-Length: " + std::to_string(Body()) +
             "\r\n\r\n";
  m_offset = 0;
}

// Treats header, JPEG and line end as one run of bytes and resumes at m_offset, so a part may be
// split anywhere across calls. With an 80-byte header, a 1000-byte picture, m_offset 70 and max
// 100, it copies 10 header bytes and 90 picture bytes, leaving m_offset at 170.
size_t MjpegParts::Fill(char* out, size_t max) {
  size_t copied = 0;
  auto take = [&](const char* from, size_t begin, size_t size) {
    // The segment [begin, begin + size) of the part.
    if (m_offset >= begin + size || copied == max) return;
    // Cannot wrap below zero: an earlier segment left unfinished means `out` is full, which
    // returned above.
    const size_t at = m_offset - begin;
    const size_t n = std::min(size - at, max - copied);
    std::memcpy(out + copied, from + at, n);
    copied += n;
    m_offset += n;
  };
  const size_t body = Body();
  take(m_header.data(), 0, m_header.size());
  if (m_picture) {
    take(reinterpret_cast<const char*>(m_picture->jpeg.data()), m_header.size(), body);
  }
  take("\r\n", m_header.size() + body, 2);
  return copied;
}

}  // namespace bridge
