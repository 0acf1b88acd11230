// The common options of tavixctl: numbers are taken only as written out in full, and the port
// the session uses is the one that was checked.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/common_options.h"

namespace {

// Hands argument lists and single number texts straight to the parsing functions, without starting
// the program, and compares each verdict with a table. The first test puts the same valid host in
// front of every row, so only the row's own arguments decide the result, and for accepted rows it
// also compares the port text left in the options. The second test tries the decimal parser alone
// with the limits 1 and 16.
struct OptionCase {
  std::vector<std::string> arguments;
  bool accepted;
  // Rows that leave this out expect 7000, so "07000" must come back without its leading zero.
  std::string port = "7000";  // as the session will read it
};

TEST(CommonOptions, NumbersAreWholeAndThePortIsDecimal) {
  const OptionCase cases[] = {
      {{"--port", "7000"}, true},
      {{"--port", "07000"}, true},
      {{"--port", "65535"}, true, "65535"},
      {{"--port", "0x1B58"}, false},
      {{"--port", " 7000"}, false},
      {{"--port", "+7000"}, false},
      {{"--port", "-1"}, false},
      {{"--port", "65536"}, false},
      {{"--port", "0"}, false},
      {{"--port", "7000x"}, false},
      {{"--port", "7000", "--timeout", "0x10"}, false},
      {{"--port", "7000", "--timeout", "30"}, true},
      {{"--port", "7000", "--scramble-key", "0x5A"}, true},
      {{"--port", "7000", "--scramble-key", "-1"}, false},
      {{"--port", "7000", "--mask-tag", "0x12345678"}, true},
      {{"--port", "7000", "--mask-tag", " 0x1"}, false},
  };
  for (const OptionCase& c : cases) {
    std::vector<std::string> all = {"--host", "127.0.0.1"};
    all.insert(all.end(), c.arguments.begin(), c.arguments.end());
    std::string trace;
    for (const std::string& a : all) trace += "[" + a + "]";
    SCOPED_TRACE(trace);
    std::vector<char*> argv;
    // The pointers lead into the strings of `all`, so that vector must stay unchanged until
    // parsing is done.
    for (std::string& a : all) argv.push_back(a.data());
    cli::CommonOptions options;
    std::vector<std::string> rest;
    std::string error;
    EXPECT_EQ(cli::ParseCommonOptions(argv, &options, &rest, &error), c.accepted) << error;
    if (c.accepted) {
      EXPECT_EQ(options.port, c.port);
    }
  }
}

TEST(CommonOptions, DecimalsOfTheSubcommandsAreWholeAndInRange) {
  const struct {
    const char* text;
    bool accepted;
  } cases[] = {{"5", true}, {"16", true}, {"0", false}, {"17", false}, {" 5", false},
               {"+5", false}, {"-5", false}, {"0x5", false}, {"5s", false}, {"", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    long value = 0;
    // The upper limit itself counts as in range: 16 passes and 17 does not.
    EXPECT_EQ(cli::ParseDecimal(c.text, 1, 16, &value), c.accepted);
  }
}

}  // namespace
