// The control channel's handshake, login and control messages, byte for byte.
#include <gtest/gtest.h>

#include <atomic>

#include "ptz/control_channel.h"
#include "tests/support/scripted_peer.h"

namespace {

using namespace testing_support;

// A recorder's control side: the first connection runs `first`, the second receives the
// channel id. Both scripts see what the client sent.
struct ControlPeer {
  // Declared ahead of `second`, whose script writes into it, so it is built first and destroyed
  // last. Tests call second.Finish() before they read it.
  std::vector<uint8_t> secondGot;
  ScriptedPeer second{[this](platform::TcpSocket& s) { secondGot = ReadBytes(s, 4); }};
  std::unique_ptr<ScriptedPeer> first;

  // The script follows the handshake order: version out, client kind in, channel id 1234 out,
  // ready text out, then `after` for whatever the test itself exchanges.
  ControlPeer(uint32_t version, std::vector<uint8_t> ready,
              std::function<void(platform::TcpSocket&)> after) {
    // Captures by value: the script still needs `version`, `ready` and `after` when the
    // constructor's parameters are gone.
    first = std::make_unique<ScriptedPeer>([=](platform::TcpSocket& s) {
      WriteBytes(s, Le32(version));
      // The client kind is 2 as four little-endian bytes. With any other answer the script ends
      // here, so neither channel id nor ready text goes out and `after` never runs.
      if (ReadBytes(s, 4) != std::vector<uint8_t>{2, 0, 0, 0}) return;
      WriteBytes(s, Le32(1234));
      WriteBytes(s, ready);
      after(s);
    });
  }
};

const std::vector<uint8_t> kReady = {'R', 'D', 'Y', 0};

TEST(ControlChannel, HandshakeSendsClientKindAndChannelId) {
  ControlPeer peer(6100, kReady, [](platform::TcpSocket&) {});
  ptz::ControlChannel channel("127.0.0.1", peer.first->Port(), peer.second.Port());
  EXPECT_EQ(channel.Connect(), 1);
  EXPECT_EQ(channel.ServerVersion(), 6100u);
  EXPECT_EQ(channel.ChannelId(), 1234);
  EXPECT_EQ(channel.Connect(), -1) << "one connect per object";
  peer.second.Finish();
  EXPECT_EQ(peer.secondGot, Le32(1234));
}

TEST(ControlChannel, WrongReadyTextConnectsWithZero) {
  // Four bytes like kReady, so the client gets a text of full length and only its content is
  // wrong. Connect() then gives 0, distinct from the -1 of a refused channel id.
  ControlPeer peer(6100, {'N', 'O', 'P', 'E'}, [](platform::TcpSocket&) {});
  ptz::ControlChannel channel("127.0.0.1", peer.first->Port(), peer.second.Port());
  EXPECT_EQ(channel.Connect(), 0);
}

TEST(ControlChannel, RefusedChannelIdAndNoAddressFail) {
  ScriptedPeer first([](platform::TcpSocket& s) {
    WriteBytes(s, Le32(6100));
    ReadBytes(s, 4);
    WriteBytes(s, Le32(0xFFFFFFFF));  // -1: the recorder refuses
  });
  ptz::ControlChannel channel("127.0.0.1", first.Port(), 1);
  EXPECT_EQ(channel.Connect(), -1);
  // Names under .invalid never resolve. The address is then all ones, and it can be asked for
  // without calling Connect().
  ptz::ControlChannel nowhere("no-such-host.invalid", 1, 2);
  EXPECT_EQ(nowhere.Address(), 0xFFFFFFFFu);
}

// The message is 7, a length byte, then both texts, each with a zero byte. Two texts of 33 make 33
// + 33 + 4 = 70 bytes with a length byte of 68; two of 34 are refused; two empty ones still send
// four bytes.
TEST(ControlChannel, LoginLengthLimit) {
  struct Case {
    size_t len1, len2;
    bool sent;
  } cases[] = {{33, 33, true}, {34, 34, false}, {0, 0, true}};
  // Texts too long for the recorder could never be accepted: refused without a word sent.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.len1 + c.len2);
    // Lives outside the block below, because the script fills it by reference and it is checked
    // after peer and channel are gone.
    std::vector<uint8_t> got;
    {
      ControlPeer peer(6100, kReady, [&](platform::TcpSocket& s) {
        // A fixed byte count does not fit here, since the refused case sends nothing. The
        // accepting answer goes out only if a login arrived.
        got = ReadUntilQuiet(s, 300);
        if (!got.empty()) WriteBytes(s, {1, 0, 0});
      });
      ptz::ControlChannel channel("127.0.0.1", peer.first->Port(), peer.second.Port());
      ASSERT_EQ(channel.Connect(), 1);
      EXPECT_EQ(channel.Login(std::string(c.len1, 'p'), std::string(c.len2, 'u')),
                c.sent ? live::ControlLogin::kAccepted : live::ControlLogin::kRefused);
      peer.first->Finish();
    }
    if (!c.sent) {
      EXPECT_TRUE(got.empty()) << "nothing is sent for a login that is too long";
      continue;
    }
    ASSERT_EQ(got.size(), c.len1 + c.len2 + 4);
    EXPECT_EQ(got[0], 7);
    EXPECT_EQ(got[1], c.len1 + c.len2 + 2);
    // The first text starts at offset 2, after the message number and the length byte, so its zero
    // byte is at 2 + len1.
    EXPECT_EQ(got[2 + c.len1], 0);
    EXPECT_EQ(got.back(), 0);
  }
}

// The live view tells a refused password from a recorder that said nothing.
TEST(ControlChannel, LoginAnswerIsAcceptedRefusedOrNone) {
  // An acceptance takes three bytes, a refusal just the single 0. {1, 0} begins like an acceptance
  // but lacks its last byte, so it counts as no answer.
  struct Case {
    const char* what;
    std::vector<uint8_t> answer;  // then the recorder closes the channel
    live::ControlLogin login;
  } cases[] = {
      {"accepted", {1, 0, 0}, live::ControlLogin::kAccepted},
      {"refused", {0}, live::ControlLogin::kRefused},
      {"no answer", {}, live::ControlLogin::kFailed},
      {"cut short", {1, 0}, live::ControlLogin::kFailed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ControlPeer peer(6100, kReady, [&](platform::TcpSocket& s) {
      // "pw" takes 3 bytes and "user" 5 with their zero bytes, which makes the 8 after the two
      // leading bytes.
      ReadBytes(s, 2 + 8);  // message 7 with "pw" and "user", each with its zero byte
      WriteBytes(s, c.answer);
      // Ends the stream after the answer, so a client still waiting for missing bytes sees the end
      // of the data.
      s.Shutdown();
    });
    ptz::ControlChannel channel("127.0.0.1", peer.first->Port(), peer.second.Port());
    ASSERT_EQ(channel.Connect(), 1);
    EXPECT_EQ(channel.Login("pw", "user"), c.login);
    peer.first->Finish();
  }
}

// Servers from 6100 on get message 0x36 with a fourth argument byte; 6099 gets 0x35, which leaves
// that argument out.
TEST(ControlChannel, CommandMessageDependsOnServerVersion) {
  struct Case {
    uint32_t version;
    std::vector<uint8_t> message;
  } cases[] = {
      {6099, {0x35, 12, 0, 3}},
      {6100, {0x36, 12, 0, 3, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    std::vector<uint8_t> got;
    ControlPeer peer(c.version, kReady, [&](platform::TcpSocket& s) {
      got = ReadBytes(s, c.message.size());
      // The first 1 reports success, the second is the status, and 0x34, 0x12 is the value with
      // its low byte first: 0x1234.
      WriteBytes(s, {1, 1, 0x34, 0x12});
    });
    ptz::ControlChannel channel("127.0.0.1", peer.first->Port(), peer.second.Port());
    ASSERT_EQ(channel.Connect(), 1);
    uint8_t status = 0;
    uint16_t value = 0;
    EXPECT_TRUE(channel.Command(12, 0, 3, 3, &status, &value));
    peer.first->Finish();
    EXPECT_EQ(got, c.message);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(value, 0x1234);
  }
}

TEST(ControlChannel, FailedResultLeavesStatusAndValueAlone) {
  std::vector<uint8_t> poll, module;
  ControlPeer peer(6100, kReady, [&](platform::TcpSocket& s) {
    poll = ReadBytes(s, 4);
    // A failure is this one byte with no status or value behind it. A client that read on would
    // take bytes from the next answer.
    WriteBytes(s, {0});
    module = ReadBytes(s, 3);
    WriteBytes(s, {1, 0, 7, 0});
  });
  ptz::ControlChannel channel("127.0.0.1", peer.first->Port(), peer.second.Port());
  ASSERT_EQ(channel.Connect(), 1);
  // Start values that neither answer contains, so an unwanted write by the failed request would
  // show.
  uint8_t status = 9;
  uint16_t value = 99;
  EXPECT_FALSE(channel.Request(0, 0, 5, &status, &value));
  EXPECT_EQ(status, 9);
  EXPECT_EQ(value, 99);
  // Runs on the same channel after the failure, which shows the two sides are still in step. A
  // status of 0 is still a successful result: {1, 0, 7, 0} gives true, 0 and 7.
  EXPECT_TRUE(channel.ModuleRequest(2, 30 + 4, &status, &value));
  EXPECT_EQ(status, 0);
  EXPECT_EQ(value, 7);
  peer.first->Finish();
  // Request() uses 0x35 even though this server is version 6100; the longer 0x36 form belongs to
  // Command().
  EXPECT_EQ(poll, (std::vector<uint8_t>{0x35, 0, 0, 5}));
  EXPECT_EQ(module, (std::vector<uint8_t>{0x64, 2, 34}));
}

}  // namespace
