// The shipped Pelco-D and Pelco-P definitions and the ptz-check subcommand, through the program.
//
// The expected commands are built here from the published protocol tables, independently of the
// definition files:
// - Pelco-D: "Pelco D Protocol Manual", Pelco Engineering Design Standard TF-0002, version 2
//   revision 1 (2003): FF, address, command 1, command 2, data 1, data 2, checksum = sum of
//   bytes 2 to 6 modulo 256; pan/tilt/zoom/focus bits of command 1 and 2; go to preset 00 07 00 nn
//   and the zero pan position as preset 22 hex (also in Pelco manual C466M-E, 6/99, extended
//   commands). Auto focus 00 2B 00 01 as in the PTZOptics PT20X-ZCAM manual, "Pelco-D Protocol
//   Command List".
// - Pelco-P: the CommFront "Pelco-P Protocol Tutorial" (232Analyzer): A0, address, data 1-4, AF,
//   checksum = exclusive or of bytes 1 to 7, camera address 1 sent as 00 (its example: pan left
//   at normal speed, A0 00 00 04 20 00 AF); focus far 01 and focus near 02 in data 1 as in the
//   Teledelta HD1100 manual, "Pelco-P protocol command list".
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/ptz/definition_fixture.h"

namespace {

// Runs the tavixctl program through a shell and compares what it prints with command bytes
// computed here. RunTavixctl captures the exit code and text, Lines and ByList cut the text into
// records, and PelcoD, PelcoP and Hex build the expected record from the function table. The first
// tests use the shipped definitions, the later ones temporary folders with good, broken or odd
// files. A plain run prints a load line first and then one record per line, which ByList relies on
// when it skips the first line.
struct ProgramRun {
  int m_exit = -1;
  std::string m_out;
};

// Dropping standard error keeps messages out of the text that is parsed as records; keeping it
// lets a test look for the reason of a failure.
enum class Stderr { kDropped, kKept };

// Runs tavixctl for at most 30 seconds (a run that waits on a file is ended, exit 124).
ProgramRun RunTavixctl(const std::string& arguments, Stderr err = Stderr::kDropped) {
  // The program path is quoted for the shell, but the arguments are passed as they are, so callers
  // quote their own folder names.
  const std::string command = std::string("timeout 30 '") + TAVIXCTL_PATH + "' " + arguments +
                              (err == Stderr::kKept ? " 2>&1" : " 2>/dev/null");
  ProgramRun run;
  FILE* pipe = ::popen(command.c_str(), "r");
  // With no pipe the exit code stays -1, which matches none of the expected codes.
  if (pipe == nullptr) return run;
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.m_out.append(buffer, n);
  const int status = ::pclose(pipe);
  // pclose gives a wait status, not an exit code; a shell ended by a signal is reported as -1.
  run.m_exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

// A final newline adds no empty line, while an empty line in the middle is kept: "a\n\nb\n" gives
// "a", "" and "b". Empty text gives no lines.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return lines;
}

// The record lines of a run, by list name.
std::map<std::string, std::vector<std::string>> ByList(const std::string& text) {
  std::map<std::string, std::vector<std::string>> lists;
  std::vector<std::string> lines = Lines(text);
  for (size_t i = 1; i < lines.size(); ++i) {
    const size_t space = lines[i].find(' ');
    // Only the first space separates, so "pan-left-start 1 AA 05" is stored under "pan-left-start"
    // as "1 AA 05". Records of the same list keep their printed order.
    lists[lines[i].substr(0, space)].push_back(lines[i].substr(space + 1));
  }
  return lists;
}

// Two upper-case digits per byte with single spaces between, as the program prints them: {0x01,
// 0xFF} gives "01 FF".
std::string Hex(const std::vector<uint8_t>& bytes) {
  std::string text;
  for (uint8_t byte : bytes) {
    char hex[4];
    std::snprintf(hex, sizeof hex, "%02X", byte);
    text += (text.empty() ? "" : " ") + std::string(hex);
  }
  return text;
}

std::vector<uint8_t> PelcoD(int address, uint8_t command1, uint8_t command2, uint8_t data1,
                            uint8_t data2) {
  // The leading FF is left out of the sum, and the cast keeps its low eight bits. Address 1 with
  // 00 04 20 00 gives 01 + 04 + 20 = 25 hex.
  const uint8_t sum = static_cast<uint8_t>(address + command1 + command2 + data1 + data2);
  return {0xFF, static_cast<uint8_t>(address), command1, command2, data1, data2, sum};
}

// The address goes out one lower, so camera 16 is sent as 0F. The check covers all seven bytes
// before it, A0 and AF included: for camera 1 with 00 04 20 00 it is A0 ^ 00 ^ 00 ^ 04 ^ 20 ^ 00 ^
// AF = 2B.
std::vector<uint8_t> PelcoP(int address, uint8_t data1, uint8_t data2, uint8_t data3,
                            uint8_t data4) {
  std::vector<uint8_t> bytes = {0xA0, static_cast<uint8_t>(address - 1), data1, data2, data3, data4,
                                0xAF};
  uint8_t check = 0;
  for (uint8_t byte : bytes) check ^= byte;
  bytes.push_back(check);
  return bytes;
}

// One function of the published tables: the four command bytes after the address, the same
// layout in both protocols except for focus.
struct Function {
  const char* m_list;
  // Printed in front of the bytes of each record, so it is part of the compared text.
  int m_tag;
  uint8_t m_d[4];  // Pelco-D command 1, command 2, data 1, data 2 (P: pan speed, T: tilt speed)
  uint8_t m_p[4];  // Pelco-P data 1 to data 4
};

// P and T are replaced by value, so neither may equal a real command byte in kFunctions; F1 and F2
// occur there only as placeholders.
constexpr uint8_t P = 0xF1;  // placeholder for the pan speed
constexpr uint8_t T = 0xF2;  // placeholder for the tilt speed

// Pan rows carry the speed in the third byte and tilt rows in the fourth. The stop rows all have
// the same zero bytes, so only the list name and the tag tell them apart, and pan-stop and
// tilt-stop even share tag 11.
constexpr Function kFunctions[] = {
    {"pan-left-start", 1, {0x00, 0x04, P, 0x00}, {0x00, 0x04, P, 0x00}},
    {"pan-right-start", 2, {0x00, 0x02, P, 0x00}, {0x00, 0x02, P, 0x00}},
    {"tilt-up-start", 3, {0x00, 0x08, 0x00, T}, {0x00, 0x08, 0x00, T}},
    {"tilt-down-start", 4, {0x00, 0x10, 0x00, T}, {0x00, 0x10, 0x00, T}},
    {"zoom-in-start", 6, {0x00, 0x20, 0x00, 0x00}, {0x00, 0x20, 0x00, 0x00}},
    {"zoom-out-start", 5, {0x00, 0x40, 0x00, 0x00}, {0x00, 0x40, 0x00, 0x00}},
    {"focus-near-start", 9, {0x01, 0x00, 0x00, 0x00}, {0x02, 0x00, 0x00, 0x00}},
    {"focus-far-start", 10, {0x00, 0x80, 0x00, 0x00}, {0x01, 0x00, 0x00, 0x00}},
    {"auto-focus", 16, {0x00, 0x2B, 0x00, 0x01}, {0x00, 0x2B, 0x00, 0x01}},
    {"home", 7, {0x00, 0x07, 0x00, 0x22}, {0x00, 0x07, 0x00, 0x22}},
    {"pan-stop", 11, {0x00, 0x00, 0x00, 0x00}, {0x00, 0x00, 0x00, 0x00}},
    {"tilt-stop", 11, {0x00, 0x00, 0x00, 0x00}, {0x00, 0x00, 0x00, 0x00}},
    {"zoom-stop", 12, {0x00, 0x00, 0x00, 0x00}, {0x00, 0x00, 0x00, 0x00}},
    {"focus-stop", 13, {0x00, 0x00, 0x00, 0x00}, {0x00, 0x00, 0x00, 0x00}},
};

struct Camera {
  const char* m_protocol;
  bool m_pelcoP;
  int m_address;
  int m_speed;
  uint8_t m_speedByte;  // the shipped files' levels: 08 14 20 2C 3F, level 3 by default
};

// Speed 0 must give the same byte as level 3, and the other rows pick levels 1, 4 and 5. The names
// also vary in case and hyphen, so the lookup of both spellings is exercised. Addresses reach both
// ends of 1 to 16.
constexpr Camera kCameras[] = {
    {"PELCO-D", false, 1, 0, 0x20}, {"PELCO-D", false, 2, 5, 0x3F}, {"pelcod", false, 16, 1, 0x08},
    {"PELCO-D", false, 7, 3, 0x20}, {"PELCO-P", true, 1, 0, 0x20},  {"PELCO-P", true, 2, 5, 0x3F},
    {"PelcoP", true, 16, 1, 0x08},  {"PELCO-P", true, 9, 4, 0x2C},
};

std::string Arguments(const Camera& camera) {
  return "ptz-check --dir '" + std::string(DEFINITIONS_DIR) + "' --protocol " + camera.m_protocol +
         " --address " + std::to_string(camera.m_address) + " --speed " +
         std::to_string(camera.m_speed);
}

TEST(ShippedDefinitions, ProduceThePublishedCommandBytes) {
  for (const Camera& camera : kCameras) {
    SCOPED_TRACE(Arguments(camera));
    ProgramRun run = RunTavixctl(Arguments(camera));
    ASSERT_EQ(run.m_exit, 0);
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test; the path after it is left open.
    ASSERT_EQ(Lines(run.m_out)[0].rfind("load succeeded ", 0), 0u);
    // Not const, because indexing a list that was not printed adds an empty one, and the
    // comparison then fails with the list's name.
    auto lists = ByList(run.m_out);
    for (const Function& function : kFunctions) {
      uint8_t b[4];
      const uint8_t* table = camera.m_pelcoP ? function.m_p : function.m_d;
      for (int i = 0; i < 4; ++i) {
        // For PELCO-D at address 2 and speed 5, the pan-left row 00 04 P 00 becomes 00 04 3F 00,
        // and the expected record is "1 FF 02 00 04 3F 00 45".
        b[i] = table[i] == P || table[i] == T ? camera.m_speedByte : table[i];
      }
      const std::vector<uint8_t> bytes = camera.m_pelcoP
                                             ? PelcoP(camera.m_address, b[0], b[1], b[2], b[3])
                                             : PelcoD(camera.m_address, b[0], b[1], b[2], b[3]);
      // Whole vectors are compared, so an additional record in a list fails as well as a wrong
      // one.
      EXPECT_EQ(lists[function.m_list],
                std::vector<std::string>{std::to_string(function.m_tag) + " " + Hex(bytes)})
          << function.m_list;
    }
    // Preset tags run on from 47 for preset 1 to 62 for preset 16. Preset 1 at Pelco-D address 1
    // is "47 FF 01 00 07 00 01 09".
    for (int preset = 1; preset <= 16; ++preset) {
      const uint8_t m = static_cast<uint8_t>(preset);
      const std::vector<uint8_t> bytes = camera.m_pelcoP ? PelcoP(camera.m_address, 0, 0x07, 0, m)
                                                         : PelcoD(camera.m_address, 0, 0x07, 0, m);
      EXPECT_EQ(lists["preset-go-" + std::to_string(preset)],
                std::vector<std::string>{std::to_string(46 + preset) + " " + Hex(bytes)})
          << preset;
    }
  }
}

TEST(ShippedDefinitions, MatchThePublishedExamples) {
  // The worked examples of the public descriptions, checksums included.
  ProgramRun d = RunTavixctl("ptz-check --dir '" + std::string(DEFINITIONS_DIR) +
                             "' --protocol PELCO-D --address 1");
  // The surrounding newlines tie the match to one complete line. Both expected lines are written
  // out by hand, so they also hold if PelcoD or PelcoP above were changed. No speed is given, so
  // 20 is the default level.
  EXPECT_NE(d.m_out.find("\npan-left-start 1 FF 01 00 04 20 00 25\n"), std::string::npos);
  ProgramRun p = RunTavixctl("ptz-check --dir '" + std::string(DEFINITIONS_DIR) +
                             "' --protocol PELCO-P --address 1");
  EXPECT_NE(p.m_out.find("\npan-left-start 1 A0 00 00 04 20 00 AF 2B\n"), std::string::npos);
}

// The two steps are separate lists with the same tag 8, so their order shows only in the list
// names: 23 in command 2 must be in advance-1, and 90 in command 1 in advance-2.
TEST(ShippedDefinitions, AutoRunsThePatternFirst) {
  ProgramRun run = RunTavixctl("ptz-check --dir '" + std::string(DEFINITIONS_DIR) +
                               "' --protocol PELCO-D --address 3");
  auto lists = ByList(run.m_out);
  EXPECT_EQ(lists["advance-1"], std::vector<std::string>{"8 " + Hex(PelcoD(3, 0, 0x23, 0, 0))});
  EXPECT_EQ(lists["advance-2"], std::vector<std::string>{"8 " + Hex(PelcoD(3, 0x90, 0, 0, 0))});
}

// Without --dir the program has to choose the folder itself; comparing the entire first line
// proves which one it took.
TEST(ShippedDefinitions, AreFoundBesideTheProgramByDefault) {
  ProgramRun run = RunTavixctl("ptz-check --protocol PELCO-D --address 1");
  EXPECT_EQ(run.m_exit, 0);
  EXPECT_EQ(Lines(run.m_out)[0], "load succeeded " + std::string(DEFINITIONS_DIR) + "/PelcoD.ini");
}

struct UsageCase {
  const char* m_arguments;
  int m_exit;
};

// Code 2 stands for a command line that cannot be used, 1 for a load that failed and 0 for success
// or help. The number cases cover text, a trailing letter and a value too large for 32 bits.
TEST(PtzCheck, ExitCodes) {
  const std::string dir = " --dir '" + std::string(DEFINITIONS_DIR) + "'";
  const UsageCase cases[] = {
      {"", 2},
      {"no-such-subcommand", 2},
      {"ptz-check", 2},
      {"ptz-check --protocol PELCO-D", 2},
      {"ptz-check --address 1", 2},
      {"ptz-check --protocol PELCO-D --address one", 2},
      {"ptz-check --protocol PELCO-D --address 1 --speed", 2},
      {"ptz-check --protocol PELCO-D --address 1 --speed 2x", 2},
      {"ptz-check --protocol PELCO-D --address 1 --colour", 2},
      {"ptz-check --protocol PELCO-D --address 99999999999", 2},
      {"--help", 0},
      {"ptz-check --help", 0},
  };
  for (const UsageCase& c : cases) {
    EXPECT_EQ(RunTavixctl(c.m_arguments).m_exit, c.m_exit) << c.m_arguments;
  }
  EXPECT_EQ(RunTavixctl("ptz-check --protocol NO-SUCH --address 1" + dir).m_exit, 1);
  // Address 0 is a readable number and the definition loads, so this is no usage error.
  EXPECT_EQ(RunTavixctl("ptz-check --protocol PELCO-D --address 0" + dir).m_exit, 0);
}

TEST(PtzCheck, HelpDescribesTheOptions) {
  const std::string general = RunTavixctl("--help").m_out;
  EXPECT_NE(general.find("ptz-check"), std::string::npos);
  const std::string help = RunTavixctl("ptz-check --help").m_out;
  for (const char* option : {"--dir", "--protocol", "--address", "--speed", "--json"}) {
    EXPECT_NE(help.find(option), std::string::npos) << option;
  }
}

// The folder has no index. A failed load still prints the lists, each checked one as refused, so a
// reader of the output does not mistake a failure for a list without commands.
TEST(PtzCheck, AFailedLoadRefusesEveryList) {
  ptz_test::TempFolder empty;
  ProgramRun run =
      RunTavixctl("ptz-check --dir '" + empty.Path() + "' --protocol PELCO-D --address 1");
  EXPECT_EQ(run.m_exit, 1);
  std::vector<std::string> lines = Lines(run.m_out);
  // Stops the test here when nothing was printed, since the next line reads the first element.
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0].rfind("load failed", 0), 0u);
  EXPECT_NE(run.m_out.find("\npan-left-start refused\n"), std::string::npos);
  EXPECT_NE(run.m_out.find("\nhome refused\n"), std::string::npos);
}

TEST(PtzCheck, PrintsEveryRecordAndEveryRefusalOfAUsersFile) {
  ptz_test::TempFolder folder;
  folder.Write("Info.ini", ptz_test::kTestIndex);
  std::string home = "[Home]\nCmd No=1\nCMD 1=20\n";
  // Builds one command of twenty bytes, matching the count in "CMD 1=20"; this is the list
  // expected to be refused while the rest of the file loads.
  for (int j = 1; j <= 20; ++j) home += "CMD 1_" + std::to_string(j) + "=01\n";
  folder.Write("Test.ini", ptz_test::CommonSections() +
                               "[Pan Left Start]\nCmd No=2\nCMD 1=2\nCMD 1_1=AA\nCMD 1_2=Addr\n"
                               "CMD 2=1\nCMD 2_1=BB\n\n" +
                               home);
  ProgramRun run =
      RunTavixctl("ptz-check --dir '" + folder.Path() + "' --protocol TEST --address 5");
  EXPECT_EQ(run.m_exit, 0);
  auto lists = ByList(run.m_out);
  // Both commands of the section appear in file order with the section's tag, and "Addr" has
  // become 05 from --address 5.
  EXPECT_EQ(lists["pan-left-start"], (std::vector<std::string>{"1 AA 05", "1 BB"}));
  EXPECT_EQ(lists["home"], std::vector<std::string>{"refused"});
  EXPECT_EQ(lists.count("pan-right-start"), 0u);  // an empty list has no record

  ProgramRun json =
      RunTavixctl("ptz-check --json --dir '" + folder.Path() + "' --protocol TEST --address 5");
  EXPECT_EQ(json.m_exit, 0);
  // The whole JSON result is one line, so a caller can read it as a single record.
  EXPECT_EQ(Lines(json.m_out).size(), 1u);
  EXPECT_EQ(json.m_out.rfind("{\"load\":\"succeeded\",\"path\":", 0), 0u);
  // The two records stand side by side in the same order as in the plain output, each repeating
  // its list name.
  EXPECT_NE(json.m_out.find("{\"list\":\"pan-left-start\",\"tag\":1,\"bytes\":\"AA 05\"},"
                            "{\"list\":\"pan-left-start\",\"tag\":1,\"bytes\":\"BB\"}"),
            std::string::npos);
  EXPECT_NE(json.m_out.find("{\"list\":\"home\",\"refused\":true}"), std::string::npos);
  EXPECT_EQ(json.m_out.substr(json.m_out.size() - 3), "]}\n");
}

struct FileKindCase {
  const char* m_name;
  int m_exit;
  const char* m_message;  // on standard error; null: none
};

// The name of a case also selects which kind of file is built at Test.ini, so a renamed or new
// case needs its branch below; without one the folder would have no definition file.
TEST(PtzCheck, ADefinitionThatIsNoDefinitionFailsWithItsReason) {
  const std::string good = ptz_test::CommonSections();
  const FileKindCase cases[] = {
      {"empty", 1, "the definition file holds none of the sections of a definition"},
      {"garbage", 1, "the definition file holds none of the sections of a definition"},
      {"folder", 1, "the definition file is not a regular file"},
      {"fifo", 1, "the definition file is not a regular file"},
      {"link", 0, nullptr},
  };
  for (const FileKindCase& c : cases) {
    SCOPED_TRACE(c.m_name);
    ptz_test::TempFolder folder;
    folder.Write("Info.ini", ptz_test::kTestIndex);
    const std::string definition = folder.Path() + "/Test.ini";
    const std::string kind = c.m_name;
    if (kind == "empty") folder.Write("Test.ini", "");
    // The bytes include a key line and a complete section, but under a name no definition uses, so
    // "PAN=1" there must not count.
    if (kind == "garbage") folder.Write("Test.ini", "\x89PNG\r\n\x1a\nIHDR=\x01\n[Other]\nPAN=1\n");
    if (kind == "folder") std::filesystem::create_directory(definition);
    if (kind == "fifo") {
      // Opening a FIFO for reading normally waits for a writer. A program that did so would be
      // ended with 124 and fail the check for exit code 1.
      ASSERT_EQ(::mkfifo(definition.c_str(), 0600), 0);
    }
    if (kind == "link") {
      folder.Write("elsewhere/Real.ini", good);
      // A relative target is resolved from the folder of the link, so this points at the file just
      // written beneath it.
      std::filesystem::create_symlink("elsewhere/Real.ini", definition);
    }
    // Load line and reason go to different streams but arrive in one pipe, so the failure cases
    // search the whole text instead of relying on an order.
    ProgramRun run = RunTavixctl(
        "ptz-check --dir '" + folder.Path() + "' --protocol TEST --address 1", Stderr::kKept);
    EXPECT_EQ(run.m_exit, c.m_exit);
    if (c.m_message != nullptr) {
      EXPECT_NE(run.m_out.find("load failed " + definition + "\n"), std::string::npos);
      EXPECT_NE(run.m_out.find("tavixctl ptz-check: " + definition + ": " + c.m_message + "\n"),
                std::string::npos)
          << run.m_out;
    } else {
      // The path reported is that of the link, not of the file it leads to.
      EXPECT_EQ(run.m_out.rfind("load succeeded " + definition + "\n", 0), 0u) << run.m_out;
    }
  }

  // The index is refused the same way, and the message names it.
  ptz_test::TempFolder folder;
  ASSERT_EQ(::mkfifo((folder.Path() + "/Info.ini").c_str(), 0600), 0);
  ProgramRun run = RunTavixctl(
      "ptz-check --json --dir '" + folder.Path() + "' --protocol TEST --address 1", Stderr::kKept);
  EXPECT_EQ(run.m_exit, 1);
  EXPECT_NE(run.m_out.find("tavixctl ptz-check: " + folder.Path() +
                           "/Info.ini: the index is not a regular file\n"),
            std::string::npos)
      << run.m_out;
  // With --json the reason appears twice, as a message on standard error and as a field of the
  // result.
  EXPECT_NE(run.m_out.find(",\"reason\":\"the index is not a regular file\""), std::string::npos)
      << run.m_out;
}

}  // namespace
