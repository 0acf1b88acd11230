// RawClient: connect, whole reads with a deadline, plain and tagged framing.
#include "tests/sim/raw_client.h"

#include <arpa/inet.h>

#include "live/byte_order.h"
#include "platform/tick.h"

namespace simtest {

// A blocking TCP client for loopback that turns recorder traffic into whole messages or a plain
// failure. Everything received as data goes through Read, which collects an exact byte count
// before a deadline. ReadPlain and ReadTagged each call it twice, first for 8 header bytes and
// then for the length those announce, so their timeout applies to each half separately. After a
// failed read the stream position is unknown, so later framed reads on that connection cannot be
// relied on.
RawClient::RawClient(uint16_t port) : m_socket(platform::TcpSocket::Create()) {
  m_connected = m_socket.Connect(htonl(INADDR_LOOPBACK), port);
}

bool RawClient::Send(const std::vector<uint8_t>& bytes) {
  return platform::SendExactly(m_socket, bytes.data(), bytes.size()) ==
         static_cast<long>(bytes.size());
}

std::optional<std::vector<uint8_t>> RawClient::Read(size_t size, int timeout_ms) {
  std::vector<uint8_t> bytes(size);
  size_t got = 0;
  const uint32_t start = platform::TickCount();
  // A size of 0 skips the loop and succeeds at once, which is how a message with an empty payload
  // is read without waiting.
  while (got < size) {
    // The wait shrinks by the time already spent, so a peer that trickles single bytes cannot
    // stretch the read beyond timeout_ms.
    int left = timeout_ms - static_cast<int>(platform::TicksSince(start));
    if (left <= 0 || !m_socket.WaitReadable(left)) return std::nullopt;
    long n = m_socket.Receive(bytes.data() + got, size - got);
    if (n <= 0) return std::nullopt;
    got += static_cast<size_t>(n);
  }
  return bytes;
}

std::optional<uint32_t> RawClient::ReadU32(int timeout_ms) {
  auto bytes = Read(4, timeout_ms);
  if (!bytes) return std::nullopt;
  return live::GetU32(bytes->data());
}

bool RawClient::PeerClosed(int timeout_ms) {
  const uint32_t start = platform::TickCount();
  for (;;) {
    int left = timeout_ms - static_cast<int>(platform::TicksSince(start));
    if (left <= 0 || !m_socket.WaitReadable(left)) return false;
    uint8_t scratch[4096];
    // Bytes still queued are drained and dropped, since the close only shows once they have been
    // read. A receive error counts as closed too.
    if (m_socket.Receive(scratch, sizeof scratch) <= 0) return true;
  }
}

bool RawClient::SendPlain(uint32_t code, const std::vector<uint8_t>& payload) {
  std::vector<uint8_t> message = U32Bytes({code, static_cast<uint32_t>(payload.size())});
  message.insert(message.end(), payload.begin(), payload.end());
  return Send(message);
}

std::optional<PlainMessage> RawClient::ReadPlain(int timeout_ms) {
  auto header = Read(8, timeout_ms);
  if (!header) return std::nullopt;
  PlainMessage message;
  message.code = live::GetU32(header->data());
  uint32_t length = live::GetU32(header->data() + 4);
  // The length is checked before Read allocates a buffer of that size.
  if (length > 40951) return std::nullopt;
  auto payload = Read(length, timeout_ms);
  if (!payload) return std::nullopt;
  message.payload = std::move(*payload);
  return message;
}

bool RawClient::SendTagged(uint32_t code, uint32_t argument, const std::vector<uint8_t>& payload) {
  // The second word counts the 16 header bytes as well: an empty payload gives 16, one word of
  // payload gives 20.
  std::vector<uint8_t> message =
      U32Bytes({0x4D6C4576, static_cast<uint32_t>(16 + payload.size()), code, argument});
  message.insert(message.end(), payload.begin(), payload.end());
  return Send(message);
}

std::optional<std::vector<uint8_t>> RawClient::ReadTagged(int timeout_ms) {
  auto header = Read(8, timeout_ms);
  if (!header) return std::nullopt;
  uint32_t total = live::GetU32(header->data() + 4);
  // The total includes the 8 bytes already read. A smaller value would wrap around in the
  // subtraction below and ask for a huge read.
  if (total < 8 || total > 1 << 20) return std::nullopt;
  auto rest = Read(total - 8, timeout_ms);
  if (!rest) return std::nullopt;
  header->insert(header->end(), rest->begin(), rest->end());
  return header;
}

std::vector<uint8_t> U32Bytes(std::initializer_list<uint32_t> words) {
  std::vector<uint8_t> bytes(4 * words.size());
  size_t at = 0;
  for (uint32_t word : words) {
    // Words go out low byte first, so {2} becomes 02 00 00 00.
    live::PutU32(bytes.data() + at, word);
    at += 4;
  }
  return bytes;
}

}  // namespace simtest
