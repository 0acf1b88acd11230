// tavix-bridge's command line: what it takes, what it refuses, and where passwords come from.
#include "bridge/bridge_options.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <vector>

namespace {

// Hands argument lists to ParseBridgeOptions and compares the options it fills in, or the exact
// text of its error. Parse packs the outcome into a Parsed, so that a test can look at success,
// options and reason together. Passwords come from the environment, so the fixture clears both
// variables around each test, and a test that needs one sets it before it parses.
struct Parsed {
  bool ok = false;
  bridge::BridgeOptions options;
  std::string error;
};

// The list is taken by value because argv needs pointers to writable characters; they point into
// these strings and hold until Parse returns. No program name goes in front and no null pointer
// ends the list.
Parsed Parse(std::vector<std::string> arguments) {
  std::vector<char*> argv;
  for (std::string& a : arguments) argv.push_back(a.data());
  Parsed p;
  p.ok = bridge::ParseBridgeOptions(argv, &p.options, &p.error);
  return p;
}

// Without the clearing, a variable from the shell or from an earlier test would change the
// results, as the tests share one process. TearDown repeats SetUp so that nothing leaks out
// either. The fixture has the same name as the options type, which is why Parsed writes
// bridge::BridgeOptions in full.
class BridgeOptions : public testing::Test {
 protected:
  void SetUp() override {
    ::unsetenv("TAVIX_PASSWORD");
    ::unsetenv("TAVIX_BRIDGE_PASSWORD");
  }
  void TearDown() override { SetUp(); }
};

TEST_F(BridgeOptions, DefaultsServeTheLoopbackWithoutAuthentication) {
  ::setenv("TAVIX_PASSWORD", "1234", 1);
  const Parsed p = Parse({"--recorder", "10.1.2.3:6036", "--user", "admin"});
  ASSERT_TRUE(p.ok) << p.error;
  EXPECT_EQ(p.options.feed.host, "10.1.2.3");
  EXPECT_EQ(p.options.feed.port, "6036");
  EXPECT_EQ(p.options.feed.user, "admin");
  // Taken from TAVIX_PASSWORD; the command line has no option for the password itself, and
  // --password is refused as unknown further down.
  EXPECT_EQ(p.options.feed.password, "1234");
  EXPECT_EQ(p.options.listen.host, "127.0.0.1");
  EXPECT_EQ(p.options.listen.port, 8080);
  EXPECT_TRUE(p.options.httpUser.empty());
  EXPECT_EQ(p.options.lingerSeconds, 10u);
  EXPECT_EQ(p.options.feed.jpegQuality, 90);
  EXPECT_TRUE(p.options.publishUrl.empty());
}

TEST_F(BridgeOptions, NoUserIsTheGuestWithoutAPassword) {
  ::setenv("TAVIX_PASSWORD", "1234", 1);
  const Parsed p = Parse({"--recorder", "127.0.0.1:9"});
  ASSERT_TRUE(p.ok) << p.error;
  EXPECT_EQ(p.options.feed.user, "Guest");
  // TAVIX_PASSWORD is set here and still ignored, because it belongs to a user named with --user.
  EXPECT_EQ(p.options.feed.password, "");
}

TEST_F(BridgeOptions, AnyOtherAddressNeedsCredentials) {
  // Both the wildcard address and a single network address are refused; with a user and a
  // password, the same wildcard is accepted below.
  EXPECT_FALSE(Parse({"--recorder", "127.0.0.1:9", "--listen", "0.0.0.0:8080"}).ok);
  EXPECT_FALSE(Parse({"--recorder", "127.0.0.1:9", "--listen", "192.168.1.2:80"}).ok);
  ::setenv("TAVIX_BRIDGE_PASSWORD", "s3cret", 1);
  const Parsed p =
      Parse({"--recorder", "127.0.0.1:9", "--listen", "0.0.0.0:8080", "--http-user", "viewer"});
  ASSERT_TRUE(p.ok) << p.error;
  EXPECT_EQ(p.options.httpUser, "viewer");
  EXPECT_EQ(p.options.httpPassword, "s3cret");
  EXPECT_EQ(p.options.listen.host, "0.0.0.0");
}

TEST_F(BridgeOptions, BadValuesAndMismatchedOptionsAreRefusedWithTheirReason) {
  // Apart from the rows about --recorder itself, and one that meets an unknown option, the
  // recorder's address is valid, so that the option under test is what fails. Several values lie
  // one step outside the range: 101 for a quality up to 100, 33 for a camera up to 32, 0x100 for a
  // byte that ends at 0xFF. A user name may hold no colon because basic authentication joins name
  // and password with one.
  struct Case {
    std::vector<std::string> arguments;
    const char* error;
  } cases[] = {
      {{}, "--recorder HOST:PORT is required"},
      {{"--recorder", "127.0.0.1"}, "--recorder HOST:PORT is required"},
      {{"--recorder", "127.0.0.1:0"}, "--recorder HOST:PORT is required"},
      {{"--recorder", "127.0.0.1:9", "--listen", "8080"},
       "--listen must be ADDR:PORT, such as 127.0.0.1:8080"},
      {{"--recorder", "127.0.0.1:9", "--linger", "-1"}, "--linger must be a number of seconds"},
      {{"--recorder", "127.0.0.1:9", "--timeout", "0"},
       "--timeout must be a number of seconds from 1"},
      {{"--recorder", "127.0.0.1:9", "--jpeg-quality", "101"},
       "--jpeg-quality must be from 1 to 100"},
      {{"--recorder", "127.0.0.1:9", "--size", "640x480"}, "--size must be 176x144 or 320x240"},
      {{"--recorder", "127.0.0.1:9", "--quality", "best"}, "--quality must be high, mid or low"},
      {{"--recorder", "127.0.0.1:9", "--scramble-key", "0x100"},
       "--scramble-key must be a byte such as 0x5A"},
      {{"--recorder", "127.0.0.1:9", "--http-user", "a:b"},
       "--http-user must be a name without a colon"},
      {{"--recorder", "127.0.0.1:9", "--http-user", "viewer"},
       "--http-user needs a password: TAVIX_BRIDGE_PASSWORD or --http-password-file"},
      {{"--recorder", "127.0.0.1:9", "--http-password-file", "/x"},
       "--http-password-file goes with --http-user"},
      {{"--recorder", "127.0.0.1:9", "--publish", "http://x/y", "--camera", "1"},
       "--publish must be an rtsp:// address"},
      {{"--recorder", "127.0.0.1:9", "--publish", "rtsp://x/y"}, "--publish needs --camera N"},
      {{"--recorder", "127.0.0.1:9", "--publish", "rtsp://x/y", "--camera", "33"},
       "--camera must be a camera number from 1 to 32"},
      {{"--recorder", "127.0.0.1:9", "--publish", "rtsp://x/y", "--camera", "1", "--listen",
        "127.0.0.1:80"},
       "--publish serves no HTTP: --listen and --http-user do not go with it"},
      {{"--recorder", "127.0.0.1:9", "--camera", "1"},
       "--camera goes with --publish; the HTTP side serves every camera"},
      {{"--recorder", "127.0.0.1:9", "--password", "1234"}, "unknown option --password"},
      {{"--recorder"}, "--recorder needs a value"},
  };
  for (const Case& c : cases) {
    std::string joined;
    for (const std::string& a : c.arguments) joined += a + " ";
    // Shows the whole command line of a failing row, since the rows have no names.
    SCOPED_TRACE(joined);
    const Parsed p = Parse(c.arguments);
    EXPECT_FALSE(p.ok);
    EXPECT_EQ(p.error, c.error);
  }
}

TEST_F(BridgeOptions, APushTakesItsCameraAndTheServersAddress) {
  const Parsed p = Parse({"--recorder", "127.0.0.1:9", "--publish", "rtsp://127.0.0.1:8554/yard",
                          "--camera", "3", "--size", "320x240", "--quality", "high"});
  ASSERT_TRUE(p.ok) << p.error;
  // The address is kept whole, its path included.
  EXPECT_EQ(p.options.publishUrl, "rtsp://127.0.0.1:8554/yard");
  EXPECT_EQ(p.options.camera, 3);
  EXPECT_EQ(p.options.feed.size, liveview::PictureSize::k320x240);
  EXPECT_EQ(p.options.feed.quality, liveview::Quality::kHigh);
}

}  // namespace
