// The bridge's pieces that need no recorder: addresses, pages, multipart framing, the
// credentials check and password files.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "bridge/basic_auth.h"
#include "bridge/host_port.h"
#include "bridge/mjpeg_parts.h"
#include "bridge/pages.h"
#include "bridge/routes.h"
#include "bridge/secret_source.h"

namespace {

// Checks the bridge's parsing, page, framing, credential and password-file code by calling it
// directly, with no server running. Many tests walk a table of rows through one loop, and a trace
// or message names the failing row, as the rows share the same check lines. Small builders make
// camera entries and pictures, so that a test states just the values it compares. The part tests
// drive one framing object through begin, fill and repeat in the order a sender would. The
// password tests work on real files under a per-process name, which a fixture removes afterwards.
TEST(BridgeRoutes, EachAddressAndItsCamera) {
  // Numbers 1 and 32 are accepted while 0 and 33 are not, and the number must be plain decimal, so
  // 07 and -1 are refused. 123456789012 does not fit a 32-bit int and must be refused too, not
  // wrapped into range. A query after '?' is ignored, but the rest must match whole: an extra
  // slash or segment is not found.
  struct Case {
    const char* path;
    bridge::RouteKind kind;
    // Stays 0 where no camera is addressed, also for a refused number: /camera/33/stream.mjpg
    // expects 0, not 33.
    int camera;
  } cases[] = {
      {"/", bridge::RouteKind::kIndex, 0},
      {"/?reload=1", bridge::RouteKind::kIndex, 0},
      {"/api/cameras", bridge::RouteKind::kCameraList, 0},
      {"/camera/1/snapshot.jpg", bridge::RouteKind::kSnapshot, 1},
      {"/camera/32/stream.mjpg", bridge::RouteKind::kStream, 32},
      {"/camera/7/stream.mjpg?t=123", bridge::RouteKind::kStream, 7},
      {"/camera/0/stream.mjpg", bridge::RouteKind::kNotFound, 0},
      {"/camera/33/stream.mjpg", bridge::RouteKind::kNotFound, 0},
      {"/camera/07/stream.mjpg", bridge::RouteKind::kNotFound, 0},
      {"/camera/-1/stream.mjpg", bridge::RouteKind::kNotFound, 0},
      {"/camera/1/", bridge::RouteKind::kNotFound, 0},
      {"/camera/1", bridge::RouteKind::kNotFound, 0},
      {"/camera/1/stream.mjpg/more", bridge::RouteKind::kNotFound, 0},
      {"/camera/123456789012/stream.mjpg", bridge::RouteKind::kNotFound, 0},
      {"/api/cameras/", bridge::RouteKind::kNotFound, 0},
      {"", bridge::RouteKind::kNotFound, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const bridge::Route route = bridge::ParseRoute(c.path);
    EXPECT_EQ(route.kind, c.kind);
    EXPECT_EQ(route.camera, c.camera);
  }
}

TEST(BridgeHostPort, SplitsAtTheLastColonAndChecksThePort) {
  struct Case {
    const char* text;
    uint16_t lowest;
    bool ok;
    const char* host;
    uint16_t port;
  } cases[] = {
      {"127.0.0.1:8080", 0, true, "127.0.0.1", 8080},
      {"recorder.local:6036", 1, true, "recorder.local", 6036},
      {"127.0.0.1:0", 0, true, "127.0.0.1", 0},
      {"127.0.0.1:0", 1, false, "", 0},
      {"127.0.0.1:65536", 0, false, "", 0},
      {"127.0.0.1:+80", 0, false, "", 0},
      {"127.0.0.1:", 0, false, "", 0},
      {":80", 0, false, "", 0},
      {"127.0.0.1", 0, false, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    bridge::HostPort out;
    ASSERT_EQ(bridge::ParseHostPort(c.text, c.lowest, &out), c.ok);
    // Refused rows carry filler for host and port, so those are compared for accepted rows alone.
    if (c.ok) {
      EXPECT_EQ(out.host, c.host);
      EXPECT_EQ(out.port, c.port);
    }
  }
}

TEST(BridgeHostPort, OnlyTheLoopbackNetworkStaysOnTheMachine) {
  for (const char* host : {"127.0.0.1", "127.1.2.3", "localhost"}) {
    EXPECT_TRUE(bridge::IsLoopbackAddress(host)) << host;
  }
  for (const char* host :
       {"0.0.0.0", "10.0.0.1", "192.168.1.5", "128.0.0.1", "recorder", "127.0.0.1.example", ""}) {
    EXPECT_FALSE(bridge::IsLoopbackAddress(host)) << host;
  }
}

bridge::CameraEntry Entry(int number, const std::string& name, bool streaming, int viewers) {
  bridge::CameraEntry e;
  e.camera.number = number;
  e.camera.name = name;
  e.streaming = streaming;
  e.viewers = viewers;
  return e;
}

TEST(BridgePages, TheListIsJsonWhateverTheRecorderCallsItsCameras) {
  EXPECT_EQ(bridge::CameraListJson({}), "[]\n");
  EXPECT_EQ(bridge::CameraListJson(
                {Entry(1, "Gate", true, 2), Entry(3, "Hall \"B\"\\\x01\xe9", false, 0)}),
            "[{\"number\":1,\"name\":\"Gate\",\"streaming\":true,\"viewers\":2},"
            "{\"number\":3,\"name\":\"Hall \\\"B\\\"\\\\\\u0001\\u00E9\",\"streaming\":false,"
            "\"viewers\":0}]\n");
}

TEST(BridgePages, ThePageShowsEveryStreamUnderItsEscapedName) {
  const std::string page = bridge::IndexPage(
      {Entry(2, "Yard <east> & \"gate\"", false, 0), Entry(5, "Caf\xe9", true, 1)});
  // The name stands in two places, the alt attribute and the caption. Inside the attribute an
  // unescaped quote would end the value early, so quotes are escaped as well as angle brackets and
  // ampersands.
  EXPECT_NE(page.find("<img src=\"/camera/2/stream.mjpg\" alt=\"Yard &lt;east&gt; &amp; "
                      "&quot;gate&quot;\"><figcaption>2 &middot; Yard &lt;east&gt; &amp; "
                      "&quot;gate&quot;</figcaption>"),
            std::string::npos)
      << page;
  // 0xE9 is 233, hence the numeric reference, which reads the same whatever encoding the page is
  // served in.
  EXPECT_NE(page.find("<img src=\"/camera/5/stream.mjpg\" alt=\"Caf&#233;\">"), std::string::npos);
  EXPECT_EQ(page.find("<east>"), std::string::npos);
  EXPECT_NE(bridge::IndexPage({}).find("The recorder offers no camera."), std::string::npos);
}

// Any text serves as the picture's bytes, since the tests look for it verbatim in the output.
bridge::PictureRef Picture(const std::string& bytes, uint64_t sequence) {
  auto p = std::make_shared<bridge::EncodedPicture>();
  p->jpeg.assign(bytes.begin(), bytes.end());
  p->sequence = sequence;
  return p;
}

TEST(BridgeMjpegParts, EachPartIsBoundaryHeadersPictureAndLineEndWhateverTheReadSize) {
  // Content-Length counts the picture alone, without the line end after it: JPEG1 gives 5. The
  // first part is 68 bytes in all, 61 of boundary and headers, 5 of picture and 2 of line end.
  const std::string expected =
      "--tavixframe\r\nContent-Type: image/jpeg\r\nContent-Length: 5\r\n\r\nJPEG1\r\n"
      "--tavixframe\r\nContent-Type: image/jpeg\r\nContent-Length: 3\r\n\r\nJP2\r\n";
  // A step of 1 forces a break between any two bytes, so the first part takes 68 calls; 4096 is
  // larger than a whole part and equals the buffer's size, which no step may exceed.
  for (size_t step : {1u, 2u, 7u, 64u, 4096u}) {
    SCOPED_TRACE(step);
    bridge::MjpegParts parts;
    // A fresh object counts as done, so a sender knows to begin a picture before it fills
    // anything.
    EXPECT_TRUE(parts.PartDone());
    EXPECT_EQ(parts.LastSequence(), 0u);
    std::string out;
    char buffer[4096];
    int pictures = 0;
    // The sequences 4 and 9 leave a gap, which shows that the last sequence is the picture's own
    // and not a count of parts.
    for (const auto& [bytes, sequence] : {std::pair{"JPEG1", 4}, std::pair{"JP2", 9}}) {
      parts.Begin(Picture(bytes, sequence));
      ++pictures;
      EXPECT_EQ(parts.LastSequence(), static_cast<uint64_t>(sequence));
      while (!parts.PartDone()) {
        const size_t n = parts.Fill(buffer, step);
        // A fill of 0 before the part is done would keep this loop going forever, so it ends the
        // test at once.
        ASSERT_GT(n, 0u);
        ASSERT_LE(n, step);
        out.append(buffer, n);
      }
      EXPECT_EQ(parts.Fill(buffer, step), 0u) << "nothing past the part";
    }
    EXPECT_EQ(pictures, 2);
    EXPECT_EQ(out, expected);
  }
  EXPECT_EQ(bridge::MjpegContentType(), "multipart/x-mixed-replace; boundary=tavixframe");
}

TEST(BridgeMjpegParts, ARepeatSendsTheLastPartAgainWhole) {
  bridge::MjpegParts parts;
  char buffer[256];
  parts.Repeat();
  EXPECT_TRUE(parts.PartDone()) << "nothing to repeat yet";
  parts.Begin(Picture("JP", 3));
  // The fill runs before the string copies the buffer, as it is an argument of the constructor.
  // The copy is needed because the repeat below writes into the same buffer.
  const std::string first(buffer, parts.Fill(buffer, sizeof buffer));
  ASSERT_TRUE(parts.PartDone());
  parts.Repeat();
  EXPECT_FALSE(parts.PartDone());
  EXPECT_EQ(std::string(buffer, parts.Fill(buffer, sizeof buffer)), first);
  EXPECT_EQ(first, "--tavixframe\r\nContent-Type: image/jpeg\r\nContent-Length: 2\r\n\r\nJP\r\n");
  // Repeating leaves the sequence alone, so the resent picture does not pass for a newer one.
  EXPECT_EQ(parts.LastSequence(), 3u);
}

TEST(BridgeCredentials, OnlyTheExactUserAndPasswordAreAccepted) {
  const auto credentials = bridge::Credentials::Make("viewer", "s3cret");
  ASSERT_TRUE(credentials.has_value());
  // The refused rows are near misses: a trailing space, a missing last character, a capital
  // letter, an empty half and the two values swapped.
  struct Case {
    const char* user;
    const char* password;
    bool accepted;
  } cases[] = {
      {"viewer", "s3cret", true},  {"viewer", "s3cret ", false}, {"viewer", "s3cre", false},
      {"Viewer", "s3cret", false}, {"viewer", "", false},        {"", "s3cret", false},
      {"s3cret", "viewer", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(credentials->Accepts(c.user, c.password), c.accepted)
        << c.user << " / " << c.password;
  }
}

// GoogleTest builds a new fixture object for each test. The process id in the path keeps test
// programs running at the same time off each other's files.
class SecretFile : public testing::Test {
 protected:
  void TearDown() override {
    std::remove(m_path.c_str());
    std::remove(m_link.c_str());
  }
  const std::string& Write(const std::string& text, mode_t mode) {
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before its mode is set. Setting the mode separately also gives the exact bits, which
    // the umask would otherwise trim.
    std::ofstream(m_path, std::ios::binary) << text;
    ::chmod(m_path.c_str(), mode);
    return m_path;
  }
  const std::string m_path =
      std::filesystem::temp_directory_path() / ("tavix-secret-" + std::to_string(::getpid()));
  // Built from the path above, so it must stay declared after it: members are initialised in order
  // of declaration.
  const std::string m_link = m_path + ".link";
};

TEST_F(SecretFile, TheFirstLineOfAFileOnlyItsOwnerCanReadIsThePassword) {
  // One bit for anyone but the owner is enough for refusal: group read in 0640, others' read in
  // 0604, group write in 0620. In accepted files the line end, \n or \r\n, is not part of the
  // password, and later lines are ignored.
  struct Case {
    const char* text;
    mode_t mode;
    bool ok;
    const char* secret;
  } cases[] = {
      {"s3cret\n", 0600, true, "s3cret"},
      {"s3cret\r\nsecond line\n", 0400, true, "s3cret"},
      {"no line end", 0600, true, "no line end"},
      {"", 0600, true, ""},
      {"s3cret\n", 0640, false, ""},
      {"s3cret\n", 0604, false, ""},
      {"s3cret\n", 0620, false, ""},
  };
  for (const Case& c : cases) {
    // Octal output shows the mode as 600 rather than 384.
    SCOPED_TRACE(testing::Message() << std::oct << c.mode << " " << c.text);
    // A preset value proves that a refused read leaves the caller's string untouched.
    std::string secret = "unchanged", error;
    EXPECT_EQ(bridge::ReadSecretFile(Write(c.text, c.mode), &secret, &error), c.ok) << error;
    if (c.ok) {
      EXPECT_EQ(secret, c.secret);
    } else {
      EXPECT_EQ(secret, "unchanged");
      EXPECT_EQ(error, m_path + " may be read or changed by others; make it mode 0600");
    }
  }
}

TEST_F(SecretFile, LinksLongFilesAndMissingFilesAreRefused) {
  std::string secret, error;
  Write("s3cret\n", 0600);
  // The target itself is a file that would be accepted, so the link is the sole reason for
  // refusal.
  ASSERT_EQ(::symlink(m_path.c_str(), m_link.c_str()), 0);
  EXPECT_FALSE(bridge::ReadSecretFile(m_link, &secret, &error)) << "a link may point anywhere";
  // The mode is right here, which leaves the length of 5000 bytes as the reason.
  EXPECT_FALSE(bridge::ReadSecretFile(Write(std::string(5000, 'x'), 0600), &secret, &error));
  EXPECT_EQ(error, m_path + " is longer than a password file");
  EXPECT_FALSE(bridge::ReadSecretFile(m_path + ".none", &secret, &error));
  // This path exists but is a directory, not a file.
  EXPECT_FALSE(bridge::ReadSecretFile("/tmp", &secret, &error));
}

}  // namespace
