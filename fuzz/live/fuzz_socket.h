// Feeds fuzz input to the client as the bytes a recorder sends on a connection.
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

}  // namespace fuzzing
