// Socket rules the session threads depend on: closing ends a blocked read, exact reads and
// writes, and no SIGPIPE when the peer is gone.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <sys/socket.h>
#include <unistd.h>
#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include "platform/net/buffered_receiver.h"
#include "platform/net/tcp_socket.h"
#include "platform/tick.h"

namespace {

using platform::TcpListener;
using platform::TcpSocket;

struct Pair {
  TcpSocket client;
  TcpSocket server;
};

Pair Connected() {
  TcpListener listener = TcpListener::Listen("127.0.0.1", 0);
  EXPECT_TRUE(listener.Valid());
  Pair pair;
  pair.client = TcpSocket::Create();
  uint32_t loopback = 0;
  EXPECT_TRUE(platform::ResolveIPv4("127.0.0.1", &loopback));
  EXPECT_TRUE(pair.client.Connect(loopback, listener.Port()));
  pair.server = listener.Accept(2000);
  EXPECT_TRUE(pair.server.Valid());
  return pair;
}

TEST(Socket, CloseFromAnotherThreadEndsABlockedRead) {
  Pair pair = Connected();
  std::atomic<long> result{1};
  TcpSocket readerCopy = pair.client;
  std::thread reader([&] {
    char byte;
    result = platform::ReceiveExactly(readerCopy, &byte, 1);
  });
  platform::SleepMs(50);
  uint32_t start = platform::TickCount();
  pair.client.Close();
  reader.join();
  EXPECT_EQ(result.load(), -1);
  EXPECT_LT(platform::TicksSince(start), 1000u);
  // The reader's copy still holds the descriptor: its number was not released under it.
  EXPECT_GE(readerCopy.Descriptor(), 0);
}

TEST(Socket, ExactReadsAndWrites) {
  Pair pair = Connected();
  char nothing = 'x';
  EXPECT_EQ(platform::ReceiveExactly(pair.client, &nothing, 0), 0);
  EXPECT_EQ(nothing, 'x');

  const char text[] = "0123456789";
  // Sent in two pieces, read in one call: the read waits for all of it.
  ASSERT_EQ(platform::SendExactly(pair.server, text, 4), 4);
  std::thread later([&] {
    platform::SleepMs(20);
    platform::SendExactly(pair.server, text + 4, 6);
  });
  char got[10];
  EXPECT_EQ(platform::ReceiveExactly(pair.client, got, 10), 10);
  later.join();
  EXPECT_EQ(std::string(got, 10), "0123456789");
}

TEST(Socket, PeerClosedGivesMinusOneAndNoSignal) {
  Pair pair = Connected();
  pair.server.Close();
  char byte;
  EXPECT_EQ(platform::ReceiveExactly(pair.client, &byte, 1), -1);
  std::vector<char> big(1 << 20, 'a');
  // Writing to a closed peer must fail with -1 instead of killing the process.
  long sent = 0;
  for (int i = 0; i < 8 && sent >= 0; ++i)
    sent = platform::SendExactly(pair.client, big.data(), big.size());
  EXPECT_EQ(sent, -1);
}

TEST(Socket, ResolvesDottedAddressesAndRejectsEmptyHost) {
  uint32_t address = 0;
  ASSERT_TRUE(platform::ResolveIPv4("10.1.2.3", &address));
  EXPECT_EQ(address, inet_addr("10.1.2.3"));
  ASSERT_TRUE(platform::ResolveIPv4("localhost", &address));
  EXPECT_EQ(address, inet_addr("127.0.0.1"));
  EXPECT_FALSE(platform::ResolveIPv4("", &address));
}

}  // namespace

namespace {

TEST(Socket, ConnectToAClosedPortFailsAndACancelEndsAPendingConnect) {
  // The reason of each outcome is told apart: the live view tells the user which it was.
  platform::ConnectError error = platform::ConnectError::kOther;
  // A port nothing listens on: refused at once.
  uint16_t port;
  {
    platform::TcpListener probe = platform::TcpListener::Listen("127.0.0.1", 0);
    port = probe.Port();
  }
  uint32_t loopback = 0;
  platform::ResolveIPv4("127.0.0.1", &loopback);
  platform::TcpSocket refused = platform::TcpSocket::Create();
  EXPECT_FALSE(refused.Connect(loopback, port, {}, &error));
  EXPECT_EQ(error, platform::ConnectError::kRefused);

  // A listener whose queue is full drops further connection requests, so a connect to it
  // stays pending: the cancel ends the attempt long before the system's connect timeout.
  int full = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in at{};
  at.sin_family = AF_INET;
  at.sin_addr.s_addr = loopback;
  ASSERT_EQ(::bind(full, reinterpret_cast<sockaddr*>(&at), sizeof at), 0);
  ASSERT_EQ(::listen(full, 0), 0);
  socklen_t len = sizeof at;
  ::getsockname(full, reinterpret_cast<sockaddr*>(&at), &len);
  std::vector<platform::TcpSocket> queued;
  bool pendingSeen = false;
  for (int i = 0; i < 8 && !pendingSeen; ++i) {
    platform::TcpSocket attempt = platform::TcpSocket::Create();
    const uint32_t start = platform::TickCount();
    const bool ok = attempt.Connect(
        loopback, ntohs(at.sin_port), [&] { return platform::TicksSince(start) > 300; }, &error);
    if (ok) {
      EXPECT_EQ(error, platform::ConnectError::kNone);
      queued.push_back(attempt);
      continue;
    }
    pendingSeen = true;
    EXPECT_EQ(error, platform::ConnectError::kCancelled);
    EXPECT_GE(platform::TicksSince(start), 300u);
    EXPECT_LT(platform::TicksSince(start), 2000u);
  }
  EXPECT_TRUE(pendingSeen);
  ::close(full);
}

// Messages of a byte stream read in any split: fields smaller than the buffer, a field larger
// than half of it (read straight into place), a drained stretch, then the peer's close.
TEST(BufferedReceiver, HandsOutTheStreamInOrderWhateverTheSplit) {
  Pair pair = Connected();
  std::vector<uint8_t> sent(200000);
  for (size_t i = 0; i < sent.size(); ++i) sent[i] = static_cast<uint8_t>(i * 7 + i / 251);
  std::thread writer([&] {
    // Odd pieces, so that fields straddle what one receive call brings.
    size_t at = 0;
    for (size_t piece = 1; at < sent.size(); piece = piece * 3 % 9973 + 1) {
      const size_t n = std::min(piece, sent.size() - at);
      if (platform::SendExactly(pair.server, sent.data() + at, n) != static_cast<long>(n)) break;
      at += n;
    }
    pair.server.Shutdown();
  });
  platform::BufferedReceiver receiver(pair.client, 4096);
  std::vector<uint8_t> got;
  const size_t fields[] = {36, 1, 5000, 2047, 2048, 3, 40000, 0, 777};
  size_t at = 0;
  for (size_t field : fields) {
    std::vector<uint8_t> part(field);
    ASSERT_TRUE(receiver.ReceiveExactly(part.data(), part.size())) << field;
    ASSERT_TRUE(std::equal(part.begin(), part.end(), sent.begin() + at)) << field;
    at += field;
  }
  ASSERT_TRUE(receiver.Drain(100000));
  at += 100000;
  std::vector<uint8_t> rest(sent.size() - at);
  ASSERT_TRUE(receiver.ReceiveExactly(rest.data(), rest.size()));
  EXPECT_TRUE(std::equal(rest.begin(), rest.end(), sent.begin() + at));
  writer.join();
  uint8_t more = 0;
  EXPECT_FALSE(receiver.ReceiveExactly(&more, 1));
  EXPECT_FALSE(receiver.Drain(1));
}

TEST(BufferedReceiver, AFieldCutShortByTheCloseFails) {
  Pair pair = Connected();
  const uint8_t bytes[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  ASSERT_EQ(platform::SendExactly(pair.server, bytes, sizeof bytes), 10);
  pair.server.Shutdown();
  platform::BufferedReceiver receiver(pair.client, 64);
  uint8_t head[4] = {};
  ASSERT_TRUE(receiver.ReceiveExactly(head, sizeof head));
  EXPECT_EQ(head[3], 4);
  uint8_t field[16] = {};
  EXPECT_FALSE(receiver.ReceiveExactly(field, sizeof field));
}

}  // namespace
