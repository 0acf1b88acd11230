// Feeds fuzz input to the client as the bytes a recorder sends on a connection: all at once, or
// reply by reply.
#pragma once

#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <thread>

#include "platform/net/tcp_socket.h"

namespace fuzzing {

// A connected socket pair: the client end, and a writer thread that sends `data` on the
// recorder's end, then closes it, while discarding whatever the client sends.
class RecorderBytes {
 public:
  RecorderBytes(const uint8_t* data, size_t size) {
    int fds[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, fds) != 0) return;
    m_client = platform::TcpSocket::Adopt(fds[0]);
    platform::TcpSocket recorder = platform::TcpSocket::Adopt(fds[1]);
    m_recorder = recorder;
    m_writer = std::thread([recorder, data, size]() mutable {
      platform::SendExactly(recorder, data, size);
      ::shutdown(recorder.Descriptor(), SHUT_WR);
    });
    m_drain = std::thread([recorder]() mutable {
      uint8_t scrap[4096];
      while (recorder.Receive(scrap, sizeof scrap) > 0) {
      }
    });
  }
  ~RecorderBytes() {
    m_client.Close();
    if (m_writer.joinable()) m_writer.join();
    m_recorder.Shutdown();
    if (m_drain.joinable()) m_drain.join();
  }
  platform::TcpSocket& Client() { return m_client; }

 private:
  platform::TcpSocket m_client;
  platform::TcpSocket m_recorder;
  std::thread m_writer;
  std::thread m_drain;
};

// A connected socket pair whose recorder end answers: the input is cut into chunks (each a
// 16-bit little-endian length and that many bytes, the last one possibly short), and each
// chunk is sent once the client's next request has been read whole with `read_request`. When
// the chunks run out, or the client sends nothing for kIdleMs, the recorder closes the
// connection, so a client that waits for a reply that will not come is never held for long.
class RecorderReplies {
 public:
  static constexpr int kIdleMs = 30;
  using RequestReader = bool (*)(platform::TcpSocket& recorder);

  RecorderReplies(const uint8_t* data, size_t size, RequestReader read_request) {
    int fds[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, fds) != 0) return;
    m_client = platform::TcpSocket::Adopt(fds[0]);
    platform::TcpSocket recorder = platform::TcpSocket::Adopt(fds[1]);
    m_recorder = recorder;
    m_thread = std::thread([recorder, data, size, read_request]() mutable {
      size_t at = 0;
      while (at < size) {
        if (!recorder.WaitReadable(kIdleMs) || !read_request(recorder)) break;
        size_t length = data[at];
        if (at + 1 < size) length |= static_cast<size_t>(data[at + 1]) << 8;
        at = at + 2 < size ? at + 2 : size;
        if (length > size - at) length = size - at;
        if (platform::SendExactly(recorder, data + at, length) < 0) break;
        at += length;
      }
      recorder.Shutdown();
    });
  }
  ~RecorderReplies() {
    m_client.Close();
    m_recorder.Shutdown();
    if (m_thread.joinable()) m_thread.join();
  }
  platform::TcpSocket& Client() { return m_client; }

 private:
  platform::TcpSocket m_client;
  platform::TcpSocket m_recorder;
  std::thread m_thread;
};

}  // namespace fuzzing
