// The tests' HTTP client.
#include "tests/bridge/http_client.h"

#include <arpa/inet.h>
#include <sodium.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

namespace bridge_test {

namespace {

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Rounds down to whole milliseconds and never goes below 0, so 0.4 ms left gives 0.
int Remaining(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return static_cast<int>(std::max<int64_t>(0, left.count()));
}

// An empty socket stands for failure, which callers test with the ! operator.
platform::TcpSocket Connect(uint16_t port) {
  platform::TcpSocket socket = platform::TcpSocket::Create();
  uint32_t address = 0;
  platform::ResolveIPv4("127.0.0.1", &address);
  if (!socket || !socket.Connect(address, port)) return {};
  return socket;
}

// Send may take less than it was offered, so the rest is offered again from where it stopped.
bool SendAll(platform::TcpSocket& socket, const std::string& text) {
  size_t sent = 0;
  while (sent < text.size()) {
    const long n = socket.Send(text.data() + sent, text.size() - sent);
    if (n <= 0) return false;
    sent += static_cast<size_t>(n);
  }
  return true;
}

// Reads what arrives into `into` until `enough` says so, the peer closes or `deadline`.
template <typename Enough>
bool ReadUntil(platform::TcpSocket& socket, std::string* into, Clock::time_point deadline,
               Enough enough) {
  char buffer[16384];
  // The condition is tested before the socket is touched, so data already at hand succeeds even
  // after the deadline.
  while (!enough()) {
    // The wait is at least 1 ms, and the clock is checked again after it, so bytes that arrive
    // past the deadline are not read.
    if (!socket.WaitReadable(std::max(1, Remaining(deadline))) || Clock::now() >= deadline) {
      return false;
    }
    const long n = socket.Receive(buffer, sizeof buffer);
    if (n <= 0) return enough();
    into->append(buffer, static_cast<size_t>(n));
  }
  return true;
}

// Parses "HTTP/1.1 200 OK\r\nName: value\r\n...\r\n\r\n" off the front of `raw`.
bool ParseHead(std::string* raw, Response* out) {
  // Returns false with the buffer untouched while the blank line has not arrived. Otherwise the
  // head is cut off, and what stays in the buffer is the start of the body.
  const size_t end = raw->find("\r\n\r\n");
  if (end == std::string::npos) return false;
  const std::string head = raw->substr(0, end);
  raw->erase(0, end + 4);
  size_t line = head.find("\r\n");
  const std::string status = head.substr(0, line);
  // "HTTP/1.1 200" is 12 characters with the code at offset 9, so a shorter line cannot hold a
  // status.
  if (status.size() < 12 || status.compare(0, 5, "HTTP/") != 0) return false;
  out->status = std::atoi(status.c_str() + 9);
  // Here line is the position of the line end before a field, not of the field. In "HTTP/1.1 200
  // OK\r\nA: b" it is 15 and the field starts at 17. With no fields it is npos from the start and
  // the loop is skipped.
  while (line != std::string::npos) {
    const size_t next = head.find("\r\n", line + 2);
    const std::string field =
        head.substr(line + 2, next == std::string::npos ? std::string::npos : next - line - 2);
    const size_t colon = field.find(':');
    if (colon != std::string::npos) {
      size_t value = colon + 1;
      while (value < field.size() && field[value] == ' ') ++value;
      // Names are stored in lower case, which makes lookup case-insensitive; of a repeated field
      // the last value wins.
      out->headers[Lower(field.substr(0, colon))] = field.substr(value);
    }
    line = next;
  }
  return true;
}

// Moves the complete chunks of `raw` into `body`; false on a malformed chunk size.
bool Dechunk(std::string* raw, std::string* body, size_t* left, bool* ended) {
  constexpr size_t kLineEndNext = static_cast<size_t>(-1);
  while (!raw->empty()) {
    // Must be tested before the check for left above 0, since the marker is the largest size_t and
    // would pass for an enormous chunk.
    if (*left == kLineEndNext) {
      if (raw->size() < 2) return true;
      if (raw->compare(0, 2, "\r\n") != 0) return false;
      raw->erase(0, 2);
      *left = 0;
      continue;
    }
    if (*left > 0) {
      const size_t n = std::min(*left, raw->size());
      body->append(*raw, 0, n);
      raw->erase(0, n);
      *left -= n;
      if (*left == 0) *left = kLineEndNext;  // the chunk's line end comes next
      continue;
    }
    const size_t eol = raw->find("\r\n");
    // An incomplete size line is kept in the buffer until more arrives; this is not an error.
    if (eol == std::string::npos) return true;
    const size_t size = std::strtoul(raw->substr(0, eol).c_str(), nullptr, 16);
    raw->erase(0, eol + 2);
    if (size == 0) {
      *ended = true;
      return true;
    }
    *left = size;
  }
  return true;
}

}  // namespace

// A missing field and an empty one both give an empty string.
std::string Response::Header(const std::string& name) const {
  const auto found = headers.find(Lower(name));
  return found == headers.end() ? std::string() : found->second;
}

std::string BasicAuthorization(const std::string& user, const std::string& password) {
  const std::string plain = user + ":" + password;
  // The length from libsodium includes the terminating null: 3 bytes of input give 4 characters
  // and a buffer of 5. The resize below drops that null, which would otherwise end up inside the
  // header.
  std::string encoded(sodium_base64_encoded_len(plain.size(), sodium_base64_VARIANT_ORIGINAL),
                      '\0');
  sodium_bin2base64(encoded.data(), encoded.size(),
                    reinterpret_cast<const unsigned char*>(plain.data()), plain.size(),
                    sodium_base64_VARIANT_ORIGINAL);
  encoded.resize(std::strlen(encoded.c_str()));
  return "Authorization: Basic " + encoded + "\r\n";
}

// The extra text must consist of whole header lines, each with its own \r\n, as BasicAuthorization
// returns them. If connecting, sending or parsing fails, the result is a default Response.
Response Get(uint16_t port, const std::string& path, const std::string& extra, int timeout_ms,
             const std::string& method) {
  Response out;
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  platform::TcpSocket socket = Connect(port);
  if (!socket) return out;
  if (!SendAll(socket, method + " " + path +
                           " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n" + extra +
                           "\r\n")) {
    return out;
  }
  std::string raw;
  // The answer ends when the server closes (Connection: close).
  ReadUntil(socket, &raw, deadline, [] { return false; });
  Response parsed;
  if (!ParseHead(&raw, &parsed)) return out;
  if (Lower(parsed.Header("transfer-encoding")) == "chunked") {
    size_t left = 0;
    bool ended = false;
    if (!Dechunk(&raw, &parsed.body, &left, &ended)) return out;
  } else {
    parsed.body = raw;
  }
  return parsed;
}

bool StreamClient::Open(uint16_t port, const std::string& path, int timeout_ms) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  m_socket = Connect(port);
  if (!m_socket) return false;
  if (!SendAll(m_socket, "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n")) return false;
  // Stops as soon as the head is complete. Stream bytes received along with it stay in m_raw for
  // the part reader.
  if (!ReadUntil(m_socket, &m_raw, deadline,
                 [&] { return m_raw.find("\r\n\r\n") != std::string::npos; }) ||
      !ParseHead(&m_raw, &m_head)) {
    return false;
  }
  m_chunked = Lower(m_head.Header("transfer-encoding")) == "chunked";
  const std::string type = m_head.Header("content-type");
  const size_t at = type.find("boundary=");
  // The boundary is what follows the 9 characters of "boundary=" up to the end of the value.
  if (at != std::string::npos) m_boundary = type.substr(at + 9);
  return m_head.status == 200;
}

bool StreamClient::ReadMore(Clock::time_point deadline) {
  const size_t before = m_raw.size();
  // Succeeds on any growth of the raw buffer. The body may not have grown after a true result, for
  // example when just part of a chunk size came in, so callers check again in a loop.
  if (!ReadUntil(m_socket, &m_raw, deadline, [&] { return m_raw.size() > before; })) return false;
  if (!m_chunked) {
    m_body += m_raw;
    m_raw.clear();
    return true;
  }
  bool ended = false;
  return Dechunk(&m_raw, &m_body, &m_chunkLeft, &ended) && !ended;
}

// The count is the total length the body must reach, not the number of further bytes. Data waiting
// in m_raw is moved over first, so the socket is read only if that is not enough.
bool StreamClient::Need(size_t count, Clock::time_point deadline) {
  if (!m_chunked && !m_raw.empty()) {
    m_body += m_raw;
    m_raw.clear();
  }
  if (m_chunked && !m_raw.empty()) {
    bool ended = false;
    if (!Dechunk(&m_raw, &m_body, &m_chunkLeft, &ended)) return false;
  }
  while (m_body.size() < count) {
    if (!ReadMore(deadline)) return false;
  }
  return true;
}

bool StreamClient::NextPart(Part* part, int timeout_ms) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  const std::string opening = "--" + m_boundary + "\r\n";
  size_t end = std::string::npos;
  while ((end = m_body.find("\r\n\r\n")) == std::string::npos) {
    if (!ReadMore(deadline)) return false;
  }
  // The body must start exactly at a boundary line, which holds because each successful call
  // removes one whole part with its line end.
  if (m_boundary.empty() || m_body.compare(0, opening.size(), opening) != 0) return false;
  Response headers;
  // A made-up status line lets ParseHead read the part's headers. The 4 bytes of the blank line
  // are included, since ParseHead looks for them.
  std::string head =
      "HTTP/1.1 200 part\r\n" + m_body.substr(opening.size(), end + 4 - opening.size());
  if (!ParseHead(&head, &headers)) return false;
  const std::string length = headers.Header("content-length");
  if (length.empty()) return false;
  const size_t size = std::strtoul(length.c_str(), nullptr, 10);
  const size_t start = end + 4;
  // With boundary tavixframe, a JPEG content type and length 5, the blank line is at 57, the
  // picture starts at 61 and 68 bytes are needed. The 2 extra are the line end, whose check
  // confirms that the stated length was right.
  if (!Need(start + size + 2, deadline)) return false;
  if (m_body.compare(start + size, 2, "\r\n") != 0) return false;
  part->headers = headers.headers;
  part->body = m_body.substr(start, size);
  // Removed only after every check has passed; bytes of the next part that are already here stay
  // for the next call.
  m_body.erase(0, start + size + 2);
  return true;
}

}  // namespace bridge_test
