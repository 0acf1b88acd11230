// Main and side connections of the live session.
#include "live/connection.h"

#include "live/connect_failure.h"
#include "live/credentials.h"
#include "live/framing.h"

namespace live {

namespace {

uint32_t LeadingDecimal(const std::u16string& text) {
  uint64_t value = 0;
  for (char16_t c : text) {
    if (c < u'0' || c > u'9') break;
    value = value * 10 + static_cast<uint32_t>(c - u'0');
    if (value > 0xFFFFFFFFu) value = 0xFFFFFFFFu;
  }
  return static_cast<uint32_t>(value);
}

bool ReadHello(platform::TcpSocket& socket, ServerHello& hello) {
  hello.received = ReceiveAll(socket, hello.bytes, kHelloSize) == static_cast<long>(kHelloSize);
  return hello.received;
}

// Connects `socket` to the session's host and port. `failure`, when given, receives why the
// connect did not succeed as far as the network tells it.
bool ConnectTo(LiveSession& session, platform::TcpSocket& socket,
               ConnectFailure* failure = nullptr) {
  ConnectFailure why = ConnectFailure::kUnknown;
  uint32_t address = 0;
  bool connected = false;
  if (!ResolveSessionHost(session, &address)) {
    why = ConnectFailure::kHostNotFound;
  } else if (session.settings.port == 0 || session.settings.port > 65535) {
    // A port beyond 16 bits cannot be reached; the recorder would not answer on its low bits.
    // Nothing can listen on either.
    why = ConnectFailure::kNothingListening;
  } else {
    platform::ConnectError error = platform::ConnectError::kOther;
    connected = socket.Connect(
        address, static_cast<uint16_t>(session.settings.port),
        [&session] { return session.closing.load() != 0; }, &error);
    if (error == platform::ConnectError::kRefused) why = ConnectFailure::kNothingListening;
    if (error == platform::ConnectError::kUnreachable) why = ConnectFailure::kUnreachable;
  }
  if (!connected && failure) *failure = why;
  return connected;
}

}  // namespace

bool ResolveSessionHost(LiveSession& session, uint32_t* address_network_order) {
  session.settings.host = ToAnsi(session.login.host);
  session.settings.port = LeadingDecimal(session.login.port);
  return platform::ResolveIPv4(session.settings.host, address_network_order);
}

platform::TcpSocket ConnectionCopy(LiveSession& session, const platform::TcpSocket& slot) {
  std::lock_guard<std::mutex> guard(session.connectionsLock);
  return slot;
}

void CloseConnections(LiveSession& session) {
  std::lock_guard<std::mutex> guard(session.connectionsLock);
  session.mainConnection.Close();
  session.eventConnection.Close();
  session.mediaConnection.Close();
}

namespace {

// Puts a connected socket into its slot unless the session is closing.
bool Adopt(LiveSession& session, platform::TcpSocket& slot, platform::TcpSocket& socket) {
  std::lock_guard<std::mutex> guard(session.connectionsLock);
  if (session.closing.load()) {
    socket.Close();
    return false;
  }
  slot = socket;
  return true;
}

}  // namespace

bool OpenMainConnection(LiveSession& session) {
  if (ConnectionCopy(session, session.mainConnection).Valid()) return false;
  platform::TcpSocket socket = platform::TcpSocket::Create();
  if (!socket) return false;
  ConnectFailure failure = ConnectFailure::kUnknown;
  if (!ConnectTo(session, socket, &failure)) {
    session.connectFailure = static_cast<uint32_t>(failure);
    socket.Close();
    return false;
  }
  if (!Adopt(session, session.mainConnection, socket)) return false;
  if (!ReadHello(socket, session.hello)) return false;
  return session.hello.Word(0) == kServerMagic;
}

namespace {
constexpr int kEventReceiveBuffer = 4096;
constexpr int kMediaReceiveBuffer = 256 * 1024;
}  // namespace

bool OpenSideConnection(LiveSession& session, SideConnection which) {
  platform::TcpSocket& slot =
      which == SideConnection::kMedia ? session.mediaConnection : session.eventConnection;
  if (ConnectionCopy(session, slot).Valid()) return true;
  platform::TcpSocket socket = platform::TcpSocket::Create();
  if (!socket) return false;
  // A side connection is dropped hard at teardown (linger 0) and carries small messages
  // without delay. The event connection needs little buffering on our side. The media
  // connection does not get the 4 KB buffer: it would hold the recorder's TCP window to a
  // few kilobytes, so that over any link with some delay a 352 x 288 stream no longer fits
  // (4 KB per 20 ms round trip is 200 KB/s), and it costs a wake-up of both sides for every
  // few kilobytes. 256 KB keeps the stream flowing and still bounds how far pictures can
  // queue up behind a slow reader.
  if (!socket.SetLinger(true, 0)) {
    socket.Close();
    return false;
  }
  socket.SetNoDelay(true);
  socket.SetReceiveBuffer(which == SideConnection::kMedia ? kMediaReceiveBuffer
                                                          : kEventReceiveBuffer);
  if (!ConnectTo(session, socket)) {
    socket.Close();
    return false;
  }
  if (!Adopt(session, slot, socket)) return false;
  ServerHello hello;
  return ReadHello(socket, hello) && hello.Word(0) == kServerMagic;
}

}  // namespace live
