// Request/reply matching against a scripted recorder: only a reply of the request's own kind,
// arriving after it was sent, completes it.
#include <gtest/gtest.h>

#include <cstring>

#include "live/byte_order.h"
#include "playback/rpb_client.h"
#include "tests/playback/client_fixture.h"
#include "tests/playback/message_builder.h"
#include "tests/support/scripted_peer.h"

namespace {

using namespace playback;
using rpbtest::Framed;
using rpbtest::Message;

// Reads one client message (its prefix dropped); empty when the connection ended.
std::vector<uint8_t> ReadRequest(platform::TcpSocket& socket) {
  auto prefix = testing_support::ReadBytes(socket, 5);
  if (prefix.size() != 5) return {};
  return testing_support::ReadBytes(socket, live::GetU32(&prefix[1]));
}

std::vector<uint8_t> CameraReply(const char* name) {
  auto m = Message(5, 17, 128);
  std::memcpy(&m[72], name, std::strlen(name));
  return m;
}

// Answers Hello and Login, then camera 1 properly and camera 2 with an acknowledgement of
// another command; then waits for the client to go.
void ScriptAckForCamera2(platform::TcpSocket& socket) {
  auto login = Message(4, 4, 104);
  login[64] = 1;
  const std::vector<std::vector<uint8_t>> replies = {Message(4, 0, 68), login, CameraReply("A"),
                                                     Message(0, 1, 64)};
  for (const auto& reply : replies) {
    if (ReadRequest(socket).empty()) return;
    testing_support::WriteBytes(socket, Framed(reply));
  }
  testing_support::ReadUntilQuiet(socket, 2000);
}

TEST(RpbMatching, AnEarlierReplyOfTheSameKindIsNotTakenForALaterRequest) {
  testing_support::ScriptedPeer peer(ScriptAckForCamera2);
  rpbtest::RecordingHooks hooks;
  RpbPlayState play;
  RpbClient client(rpbtest::LoginFor(peer.Port()), play, &hooks, nullptr);
  client.StartConnect();
  // Camera 2's wait ends on the acknowledgement; camera 1's stored reply must not answer it.
  EXPECT_EQ(rpbtest::WaitConnected(client), kRpbCameraQueryFailed);
  EXPECT_FALSE(client.Stopped());  // a mismatch fails the request, nothing more
  client.SetClosing();
  client.Disconnect();
}

// Answers Hello with a Login reply: it ends the wait but does not complete the Hello.
void ScriptWrongKind(platform::TcpSocket& socket) {
  if (ReadRequest(socket).empty()) return;
  testing_support::WriteBytes(socket, Framed(Message(4, 4, 104)));
  testing_support::ReadUntilQuiet(socket, 2000);
}

TEST(RpbMatching, AReplyOfAnotherKindFailsTheRequest) {
  testing_support::ScriptedPeer peer(ScriptWrongKind);
  RpbClientOptions options;
  options.replyTimeoutMs = 300;
  RpbPlayState play;
  RpbClient client(rpbtest::LoginFor(peer.Port()), play, nullptr, nullptr, options);
  client.StartConnect();
  EXPECT_EQ(rpbtest::WaitConnected(client), kRpbHelloFailed);
  EXPECT_EQ(client.Replies().Arrivals(RpbReplyKind::kLogin), 1u);
  client.Disconnect();
}

}  // namespace
