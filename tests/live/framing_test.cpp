// Whole-message reads and writes of both generations against a scripted recorder.
#include <gtest/gtest.h>

#include <cstring>

#include "live/framing.h"
#include "live/message_buffer.h"
#include "live/tagged_requests.h"
#include "tests/support/scripted_peer.h"

namespace {

using namespace testing_support;

// EXPECT_TRUE is used because the fatal ASSERT form returns without a value, which a function
// returning a socket cannot do. After a failed connect the caller still gets the socket.
platform::TcpSocket ConnectTo(uint16_t port) {
  platform::TcpSocket socket = platform::TcpSocket::Create();
  uint32_t loopback = 0;
  platform::ResolveIPv4("127.0.0.1", &loopback);
  EXPECT_TRUE(socket.Connect(loopback, port));
  return socket;
}

struct PlainCase {
  uint32_t length;
  bool accepted;
};

TEST(ReadPlain, PayloadLengthsAtTheLimit) {
  // The largest accepted payload fills 40960 bytes together with the 8-byte header and the closing
  // zero: 8 + 40951 + 1. The last row would wrap in 32-bit arithmetic, where 8 + 0xFFFFFFFF is 7.
  const PlainCase cases[] = {{0, true}, {1, true}, {40951, true}, {40952, false}, {0xFFFFFFFF, false}};
  for (const PlainCase& c : cases) {
    SCOPED_TRACE(c.length);
    // A refused length only appears in the header. Using it as the vector size would mean
    // allocating up to 4 GB, so 16 filler bytes are sent.
    const uint32_t sent = c.accepted ? c.length : 16;  // no body follows a refused length
    ScriptedPeer peer([&](platform::TcpSocket& s) {
      WriteBytes(s, Concat({Le32(255), Le32(c.length), std::vector<uint8_t>(sent, 0xAB)}));
      ReadUntilQuiet(s, 500);
    });
    auto buffer = std::make_unique<live::MessageBuffer>();
    buffer->socket = ConnectTo(peer.Port());
    // The nonzero fill makes the later check for a closing zero meaningful, since that byte must
    // have been written by ReadPlain.
    std::memset(buffer->receiveArea, 0x55, sizeof buffer->receiveArea);
    EXPECT_EQ(live::ReadPlain(buffer.get()), c.accepted);
    // The state must be back at the start of a message after a refused length too, not only after
    // a complete read.
    EXPECT_EQ(buffer->receiveState, live::kExpectCode);
    if (c.accepted) {
      EXPECT_EQ(buffer->ReceivedCode(), 255u);
      EXPECT_EQ(buffer->ReceivedLength(), c.length);
      EXPECT_EQ(buffer->receiveArea[8 + c.length], 0) << "a zero byte follows the payload";
      // With an empty payload, the index below would point into the length field instead.
      if (c.length) {
        EXPECT_EQ(buffer->receiveArea[8 + c.length - 1], 0xAB);
      }
    }
    buffer->socket.Close();
  }
}

TEST(ReadPlain, ClosedPeerFailsAndMissingBufferFails) {
  ScriptedPeer peer([](platform::TcpSocket& s) {
    // Only the code arrives, half of the 8-byte header, so the read has to fail in the middle of a
    // header.
    WriteBytes(s, Le32(41));
    s.Close();
  });
  auto buffer = std::make_unique<live::MessageBuffer>();
  buffer->socket = ConnectTo(peer.Port());
  EXPECT_FALSE(live::ReadPlain(buffer.get()));
  EXPECT_FALSE(live::ReadPlain(nullptr));
  buffer->socket.Close();
}

TEST(SendPlain, WritesHeaderAndPayloadAndRefusesBadArguments) {
  // Declared outside the block because the peer's callback fills it by reference; it is compared
  // only after the peer has finished.
  std::vector<uint8_t> got;
  {
    ScriptedPeer peer([&](platform::TcpSocket& s) { got = ReadUntilQuiet(s, 300); });
    auto buffer = std::make_unique<live::MessageBuffer>();
    buffer->socket = ConnectTo(peer.Port());
    const uint8_t view[4] = {16, 0, 0, 0};
    EXPECT_TRUE(live::SendPlain(buffer.get(), 14, 4, view));
    EXPECT_TRUE(live::SendPlain(buffer.get(), 36, 0, nullptr));
    // The payload may already lie behind the header in the send area.
    std::memcpy(buffer->sendArea + 8, "\x01\x00", 2);
    EXPECT_TRUE(live::SendPlain(buffer.get(), 16, 2, buffer->sendArea + 8));
    // A null payload is refused only together with a nonzero length; the call with length 0 above
    // succeeds.
    EXPECT_FALSE(live::SendPlain(buffer.get(), 6, 4, nullptr));
    EXPECT_FALSE(live::SendPlain(buffer.get(), 6, live::kMaxPlainSendPayload + 1, buffer->sendArea));
    EXPECT_FALSE(live::SendPlain(nullptr, 6, 0, nullptr));
    buffer->socket.Close();
    peer.Finish();
  }
  // Just the three accepted messages appear, which also proves that the refused calls put no bytes
  // on the stream.
  EXPECT_EQ(got, Concat({Le32(14), Le32(4), {16, 0, 0, 0}, Le32(36), Le32(0), Le32(16), Le32(2), {1, 0}}));
}

// total is the length the reply claims and really has; expected is the size the caller asks for.
struct TaggedCase {
  const char* name;
  uint32_t total;
  uint32_t expected;
  bool accepted;
};

TEST(ReadTaggedReply, ShorterEqualLongerAndTinyReplies) {
  const TaggedCase cases[] = {
      {"shorter is drained and fails", 20, 36, false},
      {"equal is returned whole", 36, 36, true},
      {"longer is cut to the expected size", 64, 36, true},
      {"8 bytes fails even when 8 are expected", 8, 8, false},
      {"below 8 fails", 4, 4, false},
  };
  for (const TaggedCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> body;
    // Each body byte equals its offset in the whole reply, so the last byte kept can be checked by
    // its position: out[35] must be 35.
    for (uint32_t i = 8; i < c.total; ++i) body.push_back(static_cast<uint8_t>(i));
    ScriptedPeer peer([&](platform::TcpSocket& s) {
      // The reply, then a marker that must be the next thing read: nothing of the reply may
      // be left behind in the stream.
      WriteBytes(s, Concat({Le32(live::kServerMagic), Le32(c.total), body, {0xEE}}));
      ReadUntilQuiet(s, 500);
    });
    platform::TcpSocket socket = ConnectTo(peer.Port());
    uint8_t out[64] = {};
    uint32_t actual = 0;
    EXPECT_EQ(live::ReadTaggedReply(socket, out, c.expected, &actual), c.accepted);
    // The claimed length is reported even when the read fails.
    EXPECT_EQ(actual, c.total);
    if (c.accepted) {
      EXPECT_EQ(live::GetU32(out + 4), c.total);
      EXPECT_EQ(out[c.expected - 1], static_cast<uint8_t>(c.expected - 1));
    }
    // This includes the failing 20-byte reply: its 12 body bytes must have been consumed for the
    // marker to come next. The two tiny replies are not checked for it.
    if (c.total > 8 || c.accepted) {
      uint8_t next = 0;
      ASSERT_EQ(live::ReceiveAll(socket, &next, 1), 1);
      EXPECT_EQ(next, 0xEE);
    }
    socket.Close();
  }
}

TEST(ReadTaggedReply, ImpossibleLengthFailsWithoutDraining) {
  ScriptedPeer peer([](platform::TcpSocket& s) {
    // Only the 8 header bytes are sent, so an attempt to drain the claimed length would wait for
    // data that never comes.
    WriteBytes(s, Concat({Le32(live::kServerMagic), Le32(0xFFFFFFF0)}));
    ReadUntilQuiet(s, 500);
  });
  platform::TcpSocket socket = ConnectTo(peer.Port());
  uint8_t out[36];
  EXPECT_FALSE(live::ReadTaggedReply(socket, out, 36, nullptr));
  socket.Close();
}

TEST(TaggedRequests, LayoutsOfEveryBuilder) {
  live::TaggedRequest r;
  // Checks whatever r holds at the moment, so it has to run after each build and before the next
  // one overwrites the request.
  auto header = [&](uint32_t code, uint32_t argument, uint32_t total) {
    EXPECT_EQ(live::GetU32(r.bytes), live::kClientMagic);
    EXPECT_EQ(live::GetU32(r.bytes + 4), total);
    EXPECT_EQ(live::GetU32(r.bytes + 8), code);
    EXPECT_EQ(live::GetU32(r.bytes + 12), argument);
    EXPECT_EQ(r.length, total);
  };
  EXPECT_EQ(live::BuildKeyRequest(r), 16u);
  header(3, 0, 16);
  EXPECT_EQ(live::BuildCameraMaskRequest(r, 77), 16u);
  header(7, 77, 16);
  EXPECT_EQ(live::BuildNameBlockRequest(r), 16u);
  header(8, 0, 16);
  uint8_t user[32] = {1}, pass[32] = {2};
  // The 88 bytes are the 16-byte header, two 32-byte fields at offsets 16 and 48, and two 32-bit
  // values at 80 and 84.
  EXPECT_EQ(live::BuildLoginRequest(r, 77, user, pass, 3), 88u);
  header(1, 77, 88);
  EXPECT_EQ(r.bytes[16], 1);
  EXPECT_EQ(r.bytes[48], 2);
  EXPECT_EQ(live::GetU32(r.bytes + 80), 1u);
  EXPECT_EQ(live::GetU32(r.bytes + 84), 3u);
  for (uint32_t code : {226u, 176u, 18u, 19u}) {
    EXPECT_EQ(live::BuildPlainTaggedRequest(r, code, 77), 16u);
    header(code, 77, 16);
  }
  EXPECT_EQ(live::BuildSelectCamerasRequest(r, 77, 0x4), 20u);
  header(32, 77, 20);
  EXPECT_EQ(live::GetU32(r.bytes + 16), 4u);
  const uint8_t bytes[7] = {0xFF, 1, 0, 4, 0x20, 0, 0x25};
  // 16 header bytes, a 4-byte value and the 7 command bytes make 27.
  EXPECT_EQ(live::BuildPtzCommandRequest(r, 77, 9, bytes, 7), 27u);
  header(50, 77, 27);
  EXPECT_EQ(live::GetU32(r.bytes + 16), 9u);
  EXPECT_EQ(0, std::memcmp(r.bytes + 20, bytes, 7));
  // A payload as large as the whole request area leaves no room for the 20 bytes before it, so the
  // builder must return 0.
  std::vector<uint8_t> huge(live::kTaggedRequestArea, 1);
  EXPECT_EQ(live::BuildPtzCommandRequest(r, 77, 9, huge.data(), huge.size()), 0u);
  EXPECT_EQ(live::BuildPtzSettingsRequest(r, 77, 2), 20u);
  header(56, 77, 20);
  // The value needs more than 16 bits; cut to 16 it would read back as 2 instead of 65538.
  EXPECT_EQ(live::BuildOutputPulseRequest(r, 77, 65536 + 2), 20u);
  header(68, 77, 20);
  EXPECT_EQ(live::GetU32(r.bytes + 16), 65538u);
}

}  // namespace
