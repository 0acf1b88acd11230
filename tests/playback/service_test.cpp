// The simulated playback service over bare sockets: its login check, pictures of the asked
// numbers only, and a Stop() that ends every connection whatever the client does.
#include <gtest/gtest.h>

#include "live/byte_order.h"
#include "platform/tick.h"
#include "playback/rpb_credentials.h"
#include "playback/rpb_wire.h"
#include "sim/playback/playback_service.h"
#include "tests/support/scripted_peer.h"

namespace {

using sim::playback::DefaultPlaybackConfig;
using sim::playback::PlaybackService;

// Starts the simulated playback service inside the test and talks to it over loopback sockets.
// RawClient adds the 5-byte prefix to the messages it sends and strips it from replies, so the
// tests look at plain message bytes. Replies are read one at a time in the order they arrive,
// which lets a test show that something was not sent by checking what comes next. The last test
// puts connections into different states before calling Stop().
class RawClient {
 public:
  explicit RawClient(uint16_t port) : m_socket(platform::TcpSocket::Create()) {
    uint32_t address = 0;
    platform::ResolveIPv4("127.0.0.1", &address);
    m_connected = m_socket.Connect(address, port);
  }
  bool Connected() const { return m_connected; }
  void Send(const std::vector<uint8_t>& message) {
    std::vector<uint8_t> framed(5);
    playback::WritePrefix(framed.data(), static_cast<uint32_t>(message.size()));
    framed.insert(framed.end(), message.begin(), message.end());
    testing_support::WriteBytes(m_socket, framed);
  }
  // One reply (without its prefix); empty when none comes within a second.
  std::vector<uint8_t> Read() {
    if (!m_socket.WaitReadable(1000)) return {};
    // The prefix carries the message length in its bytes 1 to 4. A short prefix gives an empty
    // result, the same as a timeout.
    auto prefix = testing_support::ReadBytes(m_socket, 5);
    if (prefix.size() != 5) return {};
    return testing_support::ReadBytes(m_socket, live::GetU32(&prefix[1]));
  }
  bool PeerClosed(int timeout_ms) {
    uint8_t byte;
    // A closed connection becomes readable and then yields no data, so both conditions are needed.
    // A timeout counts as still open, and so does a byte of real data, which is consumed by the
    // check.
    return m_socket.WaitReadable(timeout_ms) && m_socket.Receive(&byte, 1) <= 0;
  }
  platform::TcpSocket& Socket() { return m_socket; }

 private:
  platform::TcpSocket m_socket;
  bool m_connected = false;
};

TEST(PlaybackService, AcceptsOnlyTheConfiguredCredentialText) {
  auto service = PlaybackService::Start(DefaultPlaybackConfig());
  ASSERT_TRUE(service);
  RawClient client(service->Port());
  struct Case {
    std::string user, password;
    uint8_t accepted;
  } cases[] = {{"admin", "1234", 1}, {"admin", "1235", 0}, {"Admin", "1234", 0}};
  // All attempts share one connection, so a refused login must leave it usable for the next. The
  // user name is compared with regard to case.
  for (const Case& c : cases) {
    client.Send(playback::BuildLogin(*playback::EncodeCredentialText(c.user, c.password)));
    const auto reply = client.Read();
    ASSERT_EQ(reply.size(), 104u);
    EXPECT_EQ(reply[1], 4);
    EXPECT_EQ(reply[2], 4);
    EXPECT_EQ(reply[64], c.accepted) << c.user << ":" << c.password;
  }
  client.Send(playback::BuildLogin("zz"));  // not even hexadecimal
  EXPECT_EQ(client.Read()[64], 0);
}

TEST(PlaybackService, SendsThePicturesAskedForThatTheFileHolds) {
  auto service = PlaybackService::Start(DefaultPlaybackConfig());
  RawClient client(service->Port());
  client.Send(playback::BuildOpenFile("CH01\\20071215\\151500.rec"));
  const auto opened = client.Read();
  // 148 fixed bytes and three key pictures of 2 bytes each.
  ASSERT_EQ(opened.size(), 148u + 2 * 3);
  const uint32_t file_id = live::GetU32(&opened[68]);
  ASSERT_NE(file_id, 0u);
  EXPECT_EQ(live::GetU32(&opened[72 + 4]), 176u);
  EXPECT_EQ(live::GetU32(&opened[72 + 72]), 25u);
  EXPECT_EQ(service->OpenFileCount(), 1u);

  client.Send(playback::BuildReadFrames(file_id, {}, 22, 5));  // 22..26 of 25
  for (uint32_t number : {22u, 23u, 24u}) {
    const auto picture = client.Read();
    ASSERT_GE(picture.size(), 128u);
    EXPECT_EQ(picture[2], 3);
    EXPECT_EQ(live::GetU32(&picture[64]), number);
    // The length field counts only the payload after the first 128 bytes.
    EXPECT_EQ(live::GetU32(&picture[72]), picture.size() - 128);
    EXPECT_EQ(std::string(picture.begin() + 128, picture.begin() + 132), "TVXP");
  }
  client.Send(playback::BuildCloseFile(file_id));
  // Closing a file brings no reply, so a hello follows it. Its 68-byte reply must be the next
  // thing to arrive; a picture 25 or 26 would come first and be at least 128 bytes long. That
  // reply also shows that the close before it has been handled, so the count of open files can be
  // checked without waiting.
  client.Send(playback::BuildHello());
  EXPECT_EQ(client.Read().size(), 68u);  // no picture past the file came first
  EXPECT_EQ(service->OpenFileCount(), 0u);

  // An unknown name is still answered, with file id 0.
  client.Send(playback::BuildOpenFile("no such file"));
  EXPECT_EQ(live::GetU32(&client.Read()[68]), 0u);
}

TEST(PlaybackService, StopEndsIdleWaitingAndBlockedConnectionsPromptly) {
  sim::playback::PlaybackConfig config = DefaultPlaybackConfig();
  // Withholds the reply to class 5, command 2, the day query, so the second client is left waiting
  // for an answer.
  config.faults.push_back({5, 2, 0, sim::playback::ReplyFault::Action::kWithhold});
  // Large pictures, so that a few requests fill every socket buffer on the way.
  auto service =
      PlaybackService::Start(config, sim::playback::MakeOpaqueRecordedPictures(64 * 1024));
  RawClient idle(service->Port());
  RawClient waiting(service->Port());
  waiting.Send(playback::BuildDayQuery(20071215, 1001, 0));
  // A client that asks for pictures and never reads them: the service ends up in a send.
  RawClient flooded(service->Port());
  flooded.Send(playback::BuildOpenFile("CH01\\20071215\\170000.rec"));
  const uint32_t file_id = live::GetU32(&flooded.Read()[68]);
  // Twenty requests for ten pictures of 64 KiB ask for up to 12.5 MiB, none of which is read.
  for (int i = 0; i < 20; ++i) flooded.Send(playback::BuildReadFrames(file_id, {}, 0, 10));
  // Stop() must find the connections busy, so the test first waits until the service has logged at
  // least three entries, then allows 200 ms for the sends to fill up.
  ASSERT_TRUE(service->WaitFor([](const auto& log) { return log.size() >= 3; }, 2000));
  platform::SleepMs(200);

  const uint32_t start = platform::TickCount();
  service->Stop();
  EXPECT_LT(platform::TicksSince(start), 1000u);
  service->Stop();  // idempotent
  EXPECT_EQ(service->OpenConnections(), 0u);
  // The clients, too, must see their connections end, not just the service's own count drop to 0.
  EXPECT_TRUE(idle.PeerClosed(1000));
  EXPECT_TRUE(waiting.PeerClosed(1000));
  // Once stopped, the service no longer accepts connections on its port.
  RawClient late(service->Port());
  EXPECT_FALSE(late.Connected());
}

}  // namespace
