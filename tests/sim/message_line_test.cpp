// The simulator's log lines: what they show of each message, and what they never show.
#include <gtest/gtest.h>

#include "sim/message_line.h"
#include "sim/message_log.h"
#include "sim/program_options.h"

namespace {

using sim::ClientMessage;
using sim::Connection;

// These tests build client messages in memory and compare the text the simulator would log for
// them, with no socket or recorder involved. This helper fills in connection, code and payload,
// and a test that needs a login sets the user and password itself. The first test pins the line
// format and the hiding of login data, the second the hand-off from log to sink, and the third the
// option that picks the log file.
ClientMessage Message(Connection connection, uint32_t code, std::vector<uint8_t> payload) {
  ClientMessage m;
  m.connection = connection;
  m.code = code;
  m.payload = std::move(payload);
  return m;
}

TEST(MessageLine, ShowsTheCodeAndBytesButNeverALogin) {
  const struct {
    const char* name;
    ClientMessage message;
    const char* line;
  } cases[] = {
      {"pan/tilt/zoom record", Message(Connection::kMain, 50, {0x01, 0, 0, 0, 0xa0, 0x07}),
       "main code 50 length 6: 01 00 00 00 a0 07"},
      {"no payload", Message(Connection::kMain, 36, {}), "main code 36 length 0"},
      {"control request", Message(Connection::kControlFirst, 53, {0x35, 0x00, 0x00, 0x01}),
       "control-first code 53 length 4: 35 00 00 01"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The whole line must match: the code and length are decimal, the bytes are two-digit hex, and
    // an empty payload drops the colon as well.
    EXPECT_EQ(sim::MessageLine(c.message), c.line);
  }

  ClientMessage longer = Message(Connection::kMedia, 2, std::vector<uint8_t>(100, 0xab));
  const std::string line = sim::MessageLine(longer);
  EXPECT_EQ(line.substr(line.size() - 4), " ...") << "at most 64 bytes are shown";

  for (const auto& [connection, code] :
       {std::pair{Connection::kControlFirst, 7u}, std::pair{Connection::kMain, 6u},
        std::pair{Connection::kMain, 1u}}) {
    // A dumped payload would begin "31 32 33 34", because '1' is 0x31. The codes 7, 6 and 1 and
    // the length 6 contain no "31", so finding it below can only mean that payload bytes leaked.
    ClientMessage login = Message(connection, code, {'1', '2', '3', '4', 0x31, 0x32});
    login.user = "admin";
    login.password = "1234";
    const std::string shown = sim::MessageLine(login);
    EXPECT_NE(shown.find("admin"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("1234"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("31"), std::string::npos) << "no byte of a login: " << shown;
  }
}

TEST(MessageLine, TheSinkSeesEveryMessageInTheLogsOrder) {
  sim::MessageLog log;
  log.Add(Message(Connection::kMain, 0, {}));
  std::vector<uint32_t> seen;
  // The sink is set after code 0 was added and gets no replay of it, so it sees three messages
  // while the log holds four.
  log.SetSink([&](const ClientMessage& m) { seen.push_back(m.code); });
  for (uint32_t code : {13u, 6u, 15u}) log.Add(Message(Connection::kMain, code, {}));
  EXPECT_EQ(seen, (std::vector<uint32_t>{13, 6, 15}));
  EXPECT_EQ(log.Snapshot().size(), 4u);
}

TEST(MessageLine, TheLogOptionNamesItsFile) {
  // There is no program name in front: the parser is given the options alone, and the count of 4
  // covers just these entries.
  const char* argv[] = {"--log", "-", "--generation", "plain"};
  sim::ProgramOptions options;
  std::string error;
  ASSERT_TRUE(sim::ParseProgramOptions(4, argv, nullptr, &options, &error)) << error;
  EXPECT_EQ(options.logPath, "-");
}

}  // namespace
