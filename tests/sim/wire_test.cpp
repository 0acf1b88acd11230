// Byte-level checks of the simulated recorder with a bare socket: hellos, the tagged login
// and media connection, the plain key exchange, the control channel handshake.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>

#include "live/blowfish.h"
#include "live/byte_order.h"
#include "sim/recorder.h"
#include "tests/sim/raw_client.h"

namespace {

using simtest::RawClient;
using simtest::U32Bytes;

// Each test starts a recorder in this process, talks to it over loopback with RawClient, and
// compares replies at fixed byte offsets. Where the requests matter too, it then reads the
// recorder's log to see what was understood. The client side of the ciphers is done here, with
// Blowfish for the tagged login and modular powers for the plain one, so the recorder must undo it
// correctly. Steps follow the protocol order: the hello is read first, then keys are fetched, then
// the login is sent, and each reply is consumed in full so that the next read starts on a message
// boundary.
uint32_t U32At(const std::vector<uint8_t>& bytes, size_t at) {
  // A reply that is too short yields a value none of the tests expects, so the comparison fails
  // instead of reading past the end.
  return at + 4 <= bytes.size() ? live::GetU32(bytes.data() + at) : 0xDEADBEEF;
}

std::unique_ptr<sim::Recorder> StartRecorder(sim::RecorderConfig config) {
  config.eventIntervalMs = 0;
  auto recorder = sim::Recorder::Start(std::move(config));
  // A fatal assertion cannot be used in a function that returns a value, so callers check for null
  // again before using the recorder.
  EXPECT_NE(recorder, nullptr);
  return recorder;
}

TEST(RecorderHello, EveryGenerationAnnouncesItselfInWordZero) {
  struct Case {
    sim::Generation generation;
    uint32_t marker;
  };
  for (const Case& c :
       {Case{sim::Generation::kTagged, 0x6D4C6556}, Case{sim::Generation::kPlain, 0x11223344},
        Case{sim::Generation::kRefuse, 0x44332211}}) {
    SCOPED_TRACE(c.marker);
    sim::RecorderConfig config;
    config.generation = c.generation;
    auto recorder = StartRecorder(config);
    ASSERT_NE(recorder, nullptr);
    RawClient client(recorder->Port());
    ASSERT_TRUE(client.Connected());
    auto hello = client.Read(16);
    ASSERT_TRUE(hello);
    EXPECT_EQ(U32At(*hello, 0), c.marker);
    if (c.generation == sim::Generation::kPlain) {
      // Words 2 and 3 name the control channel's ports, which are listening.
      EXPECT_NE(recorder->ControlFirstPort(), 0);
      EXPECT_NE(recorder->ControlFirstPort(), recorder->ControlSecondPort());
      EXPECT_EQ(U32At(*hello, 8), recorder->ControlFirstPort());
      EXPECT_EQ(U32At(*hello, 12), recorder->ControlSecondPort());
      RawClient control(recorder->ControlFirstPort());
      // On the control channel the recorder speaks first: this word arrives before the client has
      // sent anything.
      EXPECT_EQ(control.ReadU32(), 6100u);
    }
  }
}

TEST(RecorderHello, EveryTaggedConnectionGetsItsOwnHello) {
  auto recorder = StartRecorder({});
  ASSERT_NE(recorder, nullptr);
  // All three are open at once and have sent nothing, so the recorder cannot yet tell them apart
  // and must greet them alike.
  RawClient main(recorder->Port()), media(recorder->Port()), event(recorder->Port());
  for (RawClient* client : {&main, &media, &event}) {
    auto hello = client->Read(16);
    ASSERT_TRUE(hello);
    EXPECT_EQ(*hello,
              (std::vector<uint8_t>{0x56, 0x65, 0x4C, 0x6D, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  }
}

// The tagged login payload: both 32-byte fields enciphered under the session key.
std::vector<uint8_t> TaggedLogin(const std::array<uint8_t, 16>& key, const std::string& user,
                                 const std::string& password, uint32_t type) {
  // The zeros pad each name to its 32-byte field. Both strings must fit, as the copies below are
  // not bounded.
  uint8_t fields[64] = {};
  std::memcpy(fields, user.data(), user.size());
  std::memcpy(fields + 32, password.data(), password.size());
  live::Blowfish cipher;
  cipher.SetKey(key.data(), key.size());
  std::vector<uint8_t> payload(72);
  // The fields are enciphered in two separate calls, each a whole number of Blowfish's 8-byte
  // blocks. The two words after them stay in clear.
  cipher.Encipher(fields, payload.data(), 32);
  cipher.Encipher(fields + 32, payload.data() + 32, 32);
  live::PutU32(payload.data() + 64, 1);
  live::PutU32(payload.data() + 68, type);
  return payload;
}

// All bytes differ, so a key sent in the wrong order or from the wrong offset would be noticed.
constexpr std::array<uint8_t, 16> kKey = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};

class TaggedWire : public ::testing::Test {
 protected:
  void SetUp() override {
    sim::RecorderConfig config;
    config.sessionKey = kKey;
    config.framesPerSecond = 100;
    m_recorder = StartRecorder(config);
    ASSERT_NE(m_recorder, nullptr);
  }
  // Hello, then code 3 and a primary login; the session id, or 0.
  uint32_t LogIn(RawClient& main, const std::string& password, uint32_t* result) {
    // The early returns leave *result untouched. Callers start it at 0, which matches neither
    // result code, so a broken exchange still fails their check.
    if (!main.Read(16) || !main.SendTagged(3, 0)) return 0;
    auto key_reply = main.ReadTagged();
    // Offsets count from the start of the message: code at 8, argument at 12, payload from 16. The
    // key fills bytes 16 to 31 of this reply.
    if (!key_reply || key_reply->size() != 36 || U32At(*key_reply, 8) != 3) return 0;
    EXPECT_TRUE(std::equal(kKey.begin(), kKey.end(), key_reply->begin() + 16));
    // The argument is 0 because no session exists yet; the reply's argument word brings the new
    // session id.
    main.SendTagged(1, 0, TaggedLogin(kKey, "admin", password, 0));
    auto reply = main.ReadTagged();
    if (!reply || reply->size() != 20 || U32At(*reply, 8) != 1) return 0;
    *result = U32At(*reply, 16);
    return U32At(*reply, 12);
  }
  std::unique_ptr<sim::Recorder> m_recorder;
};

TEST_F(TaggedWire, PrimaryLoginChecksTheDecipheredFields) {
  struct Case {
    const char* password;
    uint32_t result;
  };
  for (const Case& c : {Case{"1234", 0xF0000000}, Case{"123", 0xF0000001}}) {
    SCOPED_TRACE(c.password);
    RawClient main(m_recorder->Port());
    uint32_t result = 0;
    uint32_t session = LogIn(main, c.password, &result);
    EXPECT_EQ(result, c.result);
    if (c.result == 0xF0000000) {
      EXPECT_NE(session, 0u);
    }
  }
  auto log = m_recorder->Received();
  // Both logins reach the same recorder, and each logs two messages, the key request and the
  // login. The logins are therefore entries 1 and 3.
  ASSERT_EQ(log.size(), 4u);
  EXPECT_EQ(log[1].user, "admin");
  EXPECT_EQ(log[1].password, "1234");
  EXPECT_EQ(log[3].password, "123");
}

TEST_F(TaggedWire, MediaConnectionNeedsTheSessionIdAndStreamsTheChosenCamera) {
  RawClient main(m_recorder->Port());
  uint32_t result = 0;
  uint32_t session = LogIn(main, "1234", &result);
  ASSERT_EQ(result, 0xF0000000);

  RawClient stranger(m_recorder->Port());
  ASSERT_TRUE(stranger.Read(16));
  // The credentials are correct and only the session id is off by one, so a refusal shows that the
  // id itself is checked.
  stranger.SendTagged(1, session + 1, TaggedLogin(kKey, "admin", "1234", 1));
  auto refused = stranger.ReadTagged();
  ASSERT_TRUE(refused);
  EXPECT_EQ(U32At(*refused, 16), 0xF0000001);

  RawClient media(m_recorder->Port());
  ASSERT_TRUE(media.Read(16));
  media.SendTagged(1, session, TaggedLogin(kKey, "admin", "1234", 1));
  auto accepted = media.ReadTagged();
  ASSERT_TRUE(accepted);
  EXPECT_EQ(U32At(*accepted, 16), 0xF0000000);
  // These 1200 bytes come before any camera is chosen. They must be taken off exactly, or the
  // 36-byte read below would not start at a picture header.
  ASSERT_TRUE(media.Read(1200));

  // The camera is a bit mask, 1 << 2 = 4, sent on the main connection, while the pictures arrive
  // on the media connection.
  main.SendTagged(32, session, U32Bytes({1u << 2}));  // camera 3
  auto ack = main.ReadTagged();
  ASSERT_TRUE(ack);
  EXPECT_EQ(ack->size(), 20u);
  auto header = media.Read(36);
  ASSERT_TRUE(header);
  EXPECT_EQ(U32At(*header, 0), 0x526F5365u);
  EXPECT_EQ((*header)[32], 21);  // 176x144
  EXPECT_EQ((*header)[34], 0);
  uint32_t total = U32At(*header, 4);
  // The total includes the 36-byte header. This check keeps total - 36 from wrapping and leaves
  // enough picture bytes for the tag and index read below.
  ASSERT_GT(total, 36u + 16u);
  ASSERT_LE(total, 716800u);
  auto picture = media.Read(total - 36);
  ASSERT_TRUE(picture);
  EXPECT_EQ(std::string(picture->begin(), picture->begin() + 4), "TVXF");
  EXPECT_EQ(U32At(*picture, 4), 2u);  // the opaque source's tag names camera index 2

  auto log = m_recorder->Received();
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back().connection, sim::Connection::kMain);
  EXPECT_EQ(log.back().code, 32u);
  // The refused stranger is not counted, only the accepted connection.
  EXPECT_EQ(m_recorder->Counters().mediaConnections, 1u);
}

// What the client computes: r = 1; per exponent bit r = fmod(r·r, n), times m when the bit is
// set; in doubles, which is exact while (n − 1)² < 2^53.
uint32_t ClientEncipher(uint8_t m, uint32_t n, uint32_t e) {
  // Finds the highest set bit, so 17 (binary 10001) starts at bit 4. For an exponent of 0 it stops
  // at bit 0 and the result is 1.
  int top = 31;
  while (top > 0 && !(e >> top & 1)) --top;
  double r = 1.0;
  for (int bit = top; bit >= 0; --bit) {
    r = std::fmod(r * r, n);
    // For e = 2 (binary 10), bit 1 turns r from 1 into m, and bit 0 squares it to m² mod n without
    // a further multiply. With m = 3 and a large n, that is 9. As m is at most 255 and n is
    // larger, m * r stays within the same exact range as the square.
    if (e >> bit & 1) r = std::fmod(m * r, n);
  }
  return static_cast<uint32_t>(r);
}

TEST(PlainWire, CredentialsRoundTripThroughTheKeyPair) {
  struct Case {
    uint32_t exponent;
    const char* password;
    uint32_t reply;
  };
  // 2 has no inverse modulo (p−1)(q−1); the recorder still recovers every byte.
  for (const Case& c :
       {Case{17, "1234", 255}, Case{17, "1235", 254}, Case{3, "1234", 255}, Case{2, "1234", 255}}) {
    SCOPED_TRACE(std::to_string(c.exponent) + " " + c.password);
    sim::RecorderConfig config;
    config.generation = sim::Generation::kPlain;
    config.rsaExponent = c.exponent;
    auto recorder = StartRecorder(config);
    ASSERT_NE(recorder, nullptr);
    RawClient main(recorder->Port());
    ASSERT_TRUE(main.Read(16));

    main.SendPlain(0);
    auto version = main.ReadPlain();
    ASSERT_TRUE(version);
    EXPECT_EQ(version->code, 8200u);
    EXPECT_EQ(U32At(version->payload, 0), 7u);

    main.SendPlain(13);
    auto key = main.ReadPlain();
    ASSERT_TRUE(key);
    const uint32_t n = U32At(key->payload, 0);
    EXPECT_EQ(U32At(key->payload, 4), c.exponent);
    // A modulus above 255 keeps every byte value below n, so a byte is not reduced before it is
    // enciphered.
    ASSERT_GT(n, 255u);
    // This is the bound under which ClientEncipher's doubles are exact; a larger modulus would
    // make the test's own arithmetic wrong.
    EXPECT_LT(static_cast<double>(n - 1) * (n - 1), std::ldexp(1.0, 53));

    uint8_t fields[64] = {};
    std::memcpy(fields, "admin", 5);
    std::memcpy(fields + 32, c.password, std::strlen(c.password));
    // Each of the 64 field bytes becomes one 32-bit value, hence 256 bytes. The padding zeros
    // encipher to 0.
    std::vector<uint8_t> values(256);
    for (size_t i = 0; i < 64; ++i) {
      live::PutU32(values.data() + 4 * i, ClientEncipher(fields[i], n, c.exponent));
    }
    main.SendPlain(6, values);
    auto answer = main.ReadPlain();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->code, c.reply);
    auto log = recorder->Received();
    // The log holds the version request, the key request and the login, in that order. The names
    // come back without their zero padding.
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[2].user, "admin");
    EXPECT_EQ(log[2].password, c.password);
  }
}

TEST(ControlWire, HandshakeLoginAndRequestsAreByteExact) {
  sim::RecorderConfig config;
  config.generation = sim::Generation::kPlain;
  config.password = "abc";
  config.cameraControlReply = {1, 1, 0x1234};
  config.moduleControlReply = {0, 1, 5};  // a failed exchange: the result byte alone
  auto recorder = StartRecorder(config);
  ASSERT_NE(recorder, nullptr);

  RawClient first(recorder->ControlFirstPort());
  EXPECT_EQ(first.ReadU32(), 6100u);
  first.Send(U32Bytes({2}));
  auto id = first.ReadU32();
  ASSERT_TRUE(id);
  EXPECT_GE(static_cast<int32_t>(*id), 0);
  // The id ties the two connections together: the second one sends it back, and only then is the
  // ready word expected on the first.
  RawClient second(recorder->ControlSecondPort());
  second.Send(U32Bytes({*id}));
  EXPECT_EQ(first.Read(4), (std::vector<uint8_t>{'R', 'D', 'Y', 0}));

  // "abc" becomes "646464"; L = 6 + 5 + 2.
  std::vector<uint8_t> login = {7, 13};
  // The transformed password goes before the user name, and each is closed by a zero byte. Those
  // zeros are the 2 in the length.
  for (char ch : std::string("646464")) login.push_back(static_cast<uint8_t>(ch));
  login.push_back(0);
  for (char ch : std::string("admin")) login.push_back(static_cast<uint8_t>(ch));
  login.push_back(0);
  first.Send(login);
  // Only the first byte is checked, but all three are read so that the next reply starts cleanly.
  auto accepted = first.Read(3);
  ASSERT_TRUE(accepted);
  EXPECT_EQ((*accepted)[0], 1);

  first.Send({0x36, 3, 0, 2, 3});
  // The configured 0x1234 arrives low byte first, after the two single bytes.
  EXPECT_EQ(first.Read(4), (std::vector<uint8_t>{1, 1, 0x34, 0x12}));
  first.Send({0x64, 0x01, 0x21});
  EXPECT_EQ(first.Read(1), (std::vector<uint8_t>{0}));

  // The five entries are the client kind, the id on the second connection, the login and the two
  // requests.
  ASSERT_TRUE(recorder->WaitFor([](const auto& log) { return log.size() >= 5; }, 2000));
  auto log = recorder->Received();
  EXPECT_EQ(log[0].code, sim::kControlClientKindCode);
  EXPECT_EQ(log[1].connection, sim::Connection::kControlSecond);
  EXPECT_EQ(log[2].user, "admin");
  EXPECT_EQ(log[2].password, "abc");  // recognised by its transform
  // The logged payload is the whole request, its leading byte included.
  EXPECT_EQ(log[4].payload, (std::vector<uint8_t>{0x64, 0x01, 0x21}));
}

}  // namespace
