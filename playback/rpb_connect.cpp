// The playback connect sequence, each step leaving its own connect state on failure.
#include <optional>

#include "playback/rpb_client.h"
#include "playback/rpb_credentials.h"

namespace playback {

namespace {

// The decimal number at the start of the port text; none when it is not a usable port.
std::optional<uint16_t> ParsePort(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  uint32_t port = 0;
  size_t digits = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9' && digits < 6; ++i, ++digits) {
    port = port * 10 + static_cast<uint32_t>(text[i] - '0');
  }
  if (digits == 0 || port == 0 || port > 65535) return std::nullopt;
  return static_cast<uint16_t>(port);
}

}  // namespace

void RpbClient::Connect() {
  if (RunConnect()) m_connectState.store(kRpbConnected, std::memory_order_release);
}

void RpbClient::ConnectOver(platform::TcpSocket connected) {
  if (AdoptSocket(connected) && RunLogin()) {
    m_connectState.store(kRpbConnected, std::memory_order_release);
  }
}

bool RpbClient::Fail(RpbConnectState state) {
  m_connectState.store(state, std::memory_order_release);
  return false;
}

bool RpbClient::AdoptSocket(const platform::TcpSocket& socket) {
  std::lock_guard<std::mutex> guard(m_socketLock);
  // Closed before we got this far: the dialog is gone, and no connection may outlive it.
  if (m_stop.load(std::memory_order_acquire)) return Fail(kRpbConnectRefused);
  m_socket = socket;
  return true;
}

bool RpbClient::RunConnect() {
  platform::TcpSocket socket = platform::TcpSocket::Create();
  if (!socket) return Fail(kRpbSocketFailed);
  if (!AdoptSocket(socket)) return false;

  uint32_t address = 0;
  if (!platform::ResolveIPv4(m_login.host, &address)) return Fail(kRpbHostNotFound);
  const std::optional<uint16_t> port = ParsePort(m_login.port);
  if (!port) return Fail(kRpbConnectRefused);
  // Closing the dialog must not wait for an unreachable recorder's connect timeout.
  const auto closed = [this] { return m_stop.load(std::memory_order_acquire) != 0; };
  if (closed() || !socket.Connect(address, *port, closed)) return Fail(kRpbConnectRefused);
  return RunLogin();
}

bool RpbClient::RunLogin() {
  const auto fail = [this](RpbConnectState state) { return Fail(state); };
  if (!m_receiveThread.Start([this] {
        ReceiveLoop();
        return 0u;
      })) {
    return fail(kRpbConnectRefused);
  }

  if (!Request(BuildHello(), RpbReplyKind::kHello)) return fail(kRpbHelloFailed);
  if (m_replies.HelloVersion() < kMinServerVersion) return fail(kRpbVersionTooOld);

  const std::optional<std::string> credential =
      EncodeCredentialText(m_login.user, m_login.password);
  if (!credential || !Request(BuildLogin(*credential), RpbReplyKind::kLogin) ||
      !m_replies.LoginAccepted()) {
    return fail(kRpbLoginRefused);
  }

  // Every camera the recorder names goes into the list with its own number: a recorder may
  // leave a camera in the middle unnamed, and the entries after it still belong to theirs.
  std::vector<RpbCamera> cameras;
  for (int camera = 1; camera <= rpb::kCameraCount; ++camera) {
    if (!Request(BuildCameraQuery(static_cast<uint8_t>(camera), m_login.recorderKind),
                 RpbReplyKind::kCameraQuery)) {
      return fail(kRpbCameraQueryFailed);
    }
    const std::string name = m_replies.Camera().name;
    if (!name.empty()) {
      RpbCamera entry;
      for (char c : name) entry.name.push_back(static_cast<char16_t>(static_cast<uint8_t>(c)));
      entry.number = static_cast<uint8_t>(camera);
      cameras.push_back(std::move(entry));
    }
  }
  {
    std::lock_guard<std::mutex> guard(m_cameraLock);
    m_cameras = cameras;
  }
  m_cameraNumber.store(cameras.empty() ? 1 : cameras.front().number);

  if (!Request(BuildCameraQuery(m_cameraNumber.load(), m_login.recorderKind),
               RpbReplyKind::kCameraQuery)) {
    return fail(kRpbCameraQueryFailed);
  }
  return true;
}

}  // namespace playback
