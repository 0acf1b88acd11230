// Main and side connections of the live session.
#include "live/connection.h"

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

bool ConnectTo(LiveSession& session, platform::TcpSocket& socket) {
  uint32_t address = 0;
  if (!ResolveSessionHost(session, &address)) return false;
  // A port beyond 16 bits cannot be reached; the recorder would not answer on its low bits.
  if (session.settings.port == 0 || session.settings.port > 65535) return false;
  return socket.Connect(address, static_cast<uint16_t>(session.settings.port));
}

}  // namespace

bool ResolveSessionHost(LiveSession& session, uint32_t* address_network_order) {
  session.settings.host = ToAnsi(session.login.host);
  session.settings.port = LeadingDecimal(session.login.port);
  return platform::ResolveIPv4(session.settings.host, address_network_order);
}

bool OpenMainConnection(LiveSession& session) {
  if (session.mainConnection.Valid()) return false;
  platform::TcpSocket socket = platform::TcpSocket::Create();
  if (!socket) return false;
  if (!ConnectTo(session, socket)) {
    socket.Close();
    return false;
  }
  session.mainConnection = socket;
  if (!ReadHello(session.mainConnection, session.hello)) return false;
  return session.hello.Word(0) == kServerMagic;
}

bool OpenSideConnection(LiveSession& session, SideConnection which) {
  platform::TcpSocket& slot =
      which == SideConnection::kMedia ? session.mediaConnection : session.eventConnection;
  if (slot.Valid()) return true;
  platform::TcpSocket socket = platform::TcpSocket::Create();
  if (!socket) return false;
  // A side connection is dropped hard at teardown (linger 0), carries small messages without
  // delay and needs little buffering on our side.
  if (!socket.SetLinger(true, 0)) {
    socket.Close();
    return false;
  }
  socket.SetNoDelay(true);
  socket.SetReceiveBuffer(4096);
  if (!ConnectTo(session, socket)) {
    socket.Close();
    return false;
  }
  slot = socket;
  ServerHello hello;
  return ReadHello(slot, hello) && hello.Word(0) == kServerMagic;
}

}  // namespace live
