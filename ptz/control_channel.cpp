// ControlChannel: connect handshake, login and the control messages.
#include "ptz/control_channel.h"

#include <cstring>
#include <memory>
#include <utility>

#include "live/byte_order.h"

namespace ptz {

// Runs a request and reply protocol over two TCP connections. Connect opens both, Login follows,
// and Exchange then carries each control message for Request, Command and ModuleRequest. Messages
// and replies use the first connection, while the second is only sent the channel id. Replies are
// read purely by position in the stream, so exchanges must not overlap, and Command relies on the
// server version that Connect stored.
ControlChannel::ControlChannel(const std::string& host, uint16_t first_port, uint16_t second_port)
    : m_firstPort(first_port), m_secondPort(second_port) {
  uint32_t address = 0;
  if (platform::ResolveIPv4(host, &address)) m_address = address;
}

ControlChannel::ControlChannel(platform::TcpSocket first, platform::TcpSocket second)
    : m_first(std::move(first)), m_second(std::move(second)), m_connected(true) {}

ControlChannel::~ControlChannel() {
  std::lock_guard<std::mutex> guard(m_socketsLock);
  m_second.Close();
  m_first.Close();
}

// A short read leaves the stream partway through a reply, so the connection is shut down and
// leftover bytes cannot be taken for the next reply.
bool ControlChannel::Receive(void* buffer, size_t n) {
  if (platform::ReceiveExactly(m_first, buffer, n) == static_cast<long>(n)) return true;
  m_first.Shutdown();
  return false;
}

void ControlChannel::SendMessage(const uint8_t* bytes, size_t n) {
  // One send of the whole message; a failure shows in the reply that does not come.
  m_first.Send(bytes, n);
}

// Takes the lock under which Connect creates each socket: either Connect sees the flag and creates
// none, or the socket exists and is shut down here.
void ControlChannel::Abort() {
  std::lock_guard<std::mutex> guard(m_socketsLock);
  m_aborted = true;
  m_first.Shutdown();
  m_second.Shutdown();
}

int ControlChannel::Connect() {
  if (m_connectAttempted || m_address == 0) return -1;
  m_connectAttempted = true;
  const auto aborted = [this] { return m_aborted.load(); };

  if (!m_connected) {
    {
      std::lock_guard<std::mutex> guard(m_socketsLock);
      if (m_aborted) return -1;
      m_first = platform::TcpSocket::Create();
    }
    if (!m_first || !m_first.Connect(m_address, m_firstPort, aborted)) return -1;
  }
  uint8_t word[4];
  if (!Receive(word, 4)) return -1;
  m_serverVersion = live::GetU32(word);

  const uint8_t clientKind[4] = {2, 0, 0, 0};
  SendMessage(clientKind, sizeof clientKind);
  if (!Receive(word, 4)) return -1;
  m_channelId = static_cast<int32_t>(live::GetU32(word));
  if (m_channelId < 0) return -1;

  if (!m_connected) {
    {
      std::lock_guard<std::mutex> guard(m_socketsLock);
      if (m_aborted) return -1;
      m_second.Close();
      m_second = platform::TcpSocket::Create();
    }
    if (!m_second || !m_second.Connect(m_address, m_secondPort, aborted)) return -1;
  }
  m_second.Send(word, 4);
  m_secondOpen = true;

  uint8_t ready[4];
  if (!Receive(ready, 4)) return 0;
  return std::memcmp(ready, "RDY", 4) == 0 ? 1 : 0;
}

live::ControlLogin ControlChannel::Login(const std::string& text1, const std::string& text2) {
  const size_t length = text1.size() + text2.size() + 2;
  if (length > kMaxLoginLength) return live::ControlLogin::kRefused;
  uint8_t message[kMaxLoginLength + 2] = {};
  message[0] = 7;
  message[1] = static_cast<uint8_t>(length);
  std::memcpy(message + 2, text1.data(), text1.size());
  std::memcpy(message + 3 + text1.size(), text2.data(), text2.size());
  SendMessage(message, length + 2);
  std::memset(message, 0, sizeof message);
  uint8_t result = 0;
  if (!Receive(&result, 1)) return live::ControlLogin::kFailed;
  if (result != 1) return live::ControlLogin::kRefused;
  uint8_t rest[2];
  return Receive(rest, 2) ? live::ControlLogin::kAccepted : live::ControlLogin::kFailed;
}

bool ControlChannel::Exchange(const uint8_t* message, size_t n, uint8_t* status, uint16_t* value) {
  SendMessage(message, n);
  uint8_t result = 0;
  // Any other result ends the reply here, leaving the caller's status and value untouched.
  if (!Receive(&result, 1) || result != 1) return false;
  uint8_t reply[3];
  if (!Receive(reply, 3)) return false;
  if (status) *status = reply[0];
  if (value) *value = live::GetU16(reply + 1);
  return true;
}

bool ControlChannel::Request(uint8_t a, uint8_t b, uint8_t camera, uint8_t* status, uint16_t* value) {
  const uint8_t message[4] = {0x35, a, b, camera};
  return Exchange(message, sizeof message, status, value);
}

bool ControlChannel::Command(uint8_t code, uint8_t b, uint8_t camera, uint8_t extra,
                             uint8_t* status, uint16_t* value) {
  const uint8_t message[5] = {
      static_cast<uint8_t>(m_serverVersion >= kCommandMessageVersion ? 0x36 : 0x35), code, b,
      camera, extra};
  // Version 6099 sends four bytes beginning 0x35, without the extra byte; 6100 sends all five
  // beginning 0x36.
  return Exchange(message, m_serverVersion >= kCommandMessageVersion ? 5 : 4, status, value);
}

bool ControlChannel::ModuleRequest(uint8_t module_byte, uint8_t action, uint8_t* status,
                                   uint16_t* value) {
  const uint8_t message[3] = {0x64, module_byte, action};
  return Exchange(message, sizeof message, status, value);
}

live::ControlLinkFactory MakeControlChannelFactory() {
  return [](const std::string& host, uint16_t first, uint16_t second) {
    return std::unique_ptr<live::ControlLink>(new ControlChannel(host, first, second));
  };
}

}  // namespace ptz
