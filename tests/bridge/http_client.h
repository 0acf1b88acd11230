// A small HTTP/1.1 client for the bridge's tests: plain requests and MJPEG streams read part
// by part, every read bounded by a deadline.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/net/tcp_socket.h"

namespace bridge_test {

using Clock = std::chrono::steady_clock;

struct Response {
  int status = 0;                              // 0: no answer
  std::map<std::string, std::string> headers;  // names in lower case
  std::string body;
  std::string Header(const std::string& name) const;
};

// GET `path` from 127.0.0.1:`port`, with `extra` header lines ("Name: value\r\n" each),
// reading the whole answer for at most `timeout_ms`.
Response Get(uint16_t port, const std::string& path, const std::string& extra = "",
             int timeout_ms = 30000, const std::string& method = "GET");

// "Authorization: Basic ...\r\n" for `user` and `password`.
std::string BasicAuthorization(const std::string& user, const std::string& password);

// One MJPEG stream: the status line and headers, then one part at a time.
class StreamClient {
 public:
  // Sends the request and reads the headers, for at most `timeout_ms`.
  bool Open(uint16_t port, const std::string& path, int timeout_ms = 30000);
  const Response& Head() const { return m_head; }

  struct Part {
    std::map<std::string, std::string> headers;  // names in lower case
    std::string body;
  };
  // The next part, read for at most `timeout_ms`; false when none came whole. Each part
  // must begin with the boundary the Content-Type names.
  bool NextPart(Part* part, int timeout_ms);
  // Closes the connection, as a browser that leaves the page does.
  void Close() { m_socket.Close(); }

 private:
  // Fills m_body (the de-chunked body) until it holds `count` bytes or `deadline` passes.
  bool Need(size_t count, Clock::time_point deadline);
  bool ReadMore(Clock::time_point deadline);

  platform::TcpSocket m_socket;
  Response m_head;
  std::string m_boundary;
  std::string m_raw;   // bytes from the socket not yet de-chunked
  std::string m_body;  // de-chunked body bytes not yet taken
  bool m_chunked = false;
  size_t m_chunkLeft = 0;
};

}  // namespace bridge_test
