// What tavixctl snapshot and watch send after the login, as the simulated recorder logged it:
// one selection with its size, quality and rotation before the first picture exchange, cameras
// named by their numbers, and still pictures written exactly as the recorder sent them.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <vector>

#include "sim/camera/synthetic_camera.h"
#include "sim/recorder.h"
#include "tests/support/run_command.h"

namespace {

using Result = testing_support::CommandResult;
using Bytes = std::vector<uint8_t>;

Result RunTavixctl(const std::string& arguments) {
  Result r = testing_support::RunCommand("TAVIX_PASSWORD=1234 " TAVIXCTL " " + arguments);
  r.out += r.err;
  return r;
}

std::string Target(const sim::Recorder& recorder) {
  return "--host 127.0.0.1 --port " + std::to_string(recorder.Port()) +
         " --user admin --timeout 10";
}

std::string TempFile(const char* stem) {
  return std::filesystem::temp_directory_path() /
         (std::string(stem) + "-" + std::to_string(::getpid()) + ".jpg");
}

Bytes ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The synthetic camera, keeping a copy of every still picture it hands to the recorder.
class RecordingStills : public sim::PictureSource {
 public:
  RecordingStills() : m_camera(sim::MakeSyntheticCamera()) {}
  Bytes NextFrame(int camera, int width, int height) override {
    return m_camera->NextFrame(camera, width, height);
  }
  void StartStream(int camera, int width, int height) override {
    m_camera->StartStream(camera, width, height);
  }
  Bytes StillPicture(int camera, int width, int height) override {
    Bytes still = m_camera->StillPicture(camera, width, height);
    std::lock_guard<std::mutex> guard(m_lock);
    m_stills.push_back(still);
    return still;
  }
  std::vector<Bytes> Stills() {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_stills;
  }

 private:
  std::unique_ptr<sim::PictureSource> m_camera;
  std::mutex m_lock;
  std::vector<Bytes> m_stills;
};

struct Sent {
  uint32_t code;
  Bytes payload;
  bool operator==(const Sent&) const = default;
};

void PrintTo(const Sent& sent, std::ostream* out) {
  *out << "code " << sent.code << " [";
  for (uint8_t b : sent.payload) *out << " " << static_cast<int>(b);
  *out << " ]";
}

// What the client sent on the plain main connection after its login, which ends with the
// client check (code 37).
std::vector<Sent> AfterLogin(const std::vector<sim::ClientMessage>& log) {
  std::vector<Sent> sent;
  bool loggedIn = false;
  for (const sim::ClientMessage& m : log) {
    if (m.connection != sim::Connection::kMain) continue;
    if (loggedIn) sent.push_back({m.code, m.payload});
    if (m.code == 37) loggedIn = true;
  }
  return sent;
}

// Payloads of the selection requests.
const Bytes kNone{};
Bytes Word(uint8_t value) {
  return {value, 0, 0, 0};
}
const Bytes kSize320{0, 0, 0, 0};
const Bytes kSize176{1, 0, 0, 0};
const Bytes kHigh{75, 0, 0, 0, 1, 0, 0, 0};
const Bytes kMid{50, 0, 0, 0, 2, 0, 0, 0};

struct SequenceCase {
  const char* name;
  void (*configure)(sim::RecorderConfig&);
  std::string arguments;  // after the subcommand's target
  int exitCode;
  const char* message;  // in the output; null: not checked
  // What follows the login, request by request.
  std::vector<Sent> first;
  // What may follow that, any number of times: the picture exchange that keeps running until
  // tavixctl has what it came for.
  std::vector<uint32_t> then;
};

void NoCameraThree(sim::RecorderConfig& c) {
  c.cameras[2].present = false;
}

TEST(TavixctlSequence, OneSelectionWithItsSettingsBeforeTheFirstPictureExchange) {
  const std::string snapshot = "snapshot -o " + TempFile("tavix-seq");
  const SequenceCase cases[] = {
      {"camera 2, 320x240, high, rotated",
       [](sim::RecorderConfig&) {},
       snapshot + " --camera 2 --size 320x240 --quality high --rotate",
       0,
       nullptr,
       {{5, kNone}, {14, Word(1)}, {26, kSize320}, {22, kHigh}, {27, Word(1)}, {36, kNone}},
       {}},
      {"still pictures: transfer mode 0 from the start",
       [](sim::RecorderConfig&) {},
       snapshot + " --still",
       0,
       nullptr,
       {{5, kNone}, {14, Word(0)}, {26, kSize176}, {22, kMid}, {10, kNone}},
       {10, 11, 12}},
      {"a split view",
       [](sim::RecorderConfig&) {},
       "watch --frames 3 --view 4",
       0,
       nullptr,
       {{5, kNone}, {14, Word(16)}, {26, kSize176}, {22, kMid}, {36, kNone}},
       {}},
      {"a split view not offered is refused before anything is selected",
       [](sim::RecorderConfig& c) { c.multiviewFlags = 3; },
       snapshot + " --view 16",
       2,
       "the recorder does not offer \"16 Channel\"",
       {{5, kNone}},
       {}},
      {"camera 4 is slot 3 while slot 2 is empty",
       NoCameraThree,
       snapshot + " --camera 4",
       0,
       nullptr,
       {{5, kNone}, {14, Word(3)}, {26, kSize176}, {22, kMid}, {36, kNone}},
       {}},
      {"a camera the recorder does not have",
       NoCameraThree,
       snapshot + " --camera 3",
       2,
       "camera 3 is not offered by this recorder",
       {{5, kNone}},
       {}},
      {"the first camera by default, whatever its number",
       [](sim::RecorderConfig& c) { c.cameras[0].present = false; },
       snapshot,
       0,
       nullptr,
       {{5, kNone}, {14, Word(1)}, {26, kSize176}, {22, kMid}, {36, kNone}},
       {}},
  };
  for (const SequenceCase& c : cases) {
    SCOPED_TRACE(c.name);
    sim::RecorderConfig config;
    config.generation = sim::Generation::kPlain;
    c.configure(config);
    auto recorder = sim::Recorder::Start(config, sim::MakeSyntheticCamera());
    ASSERT_TRUE(recorder);
    const std::string subcommand = c.arguments.substr(0, c.arguments.find(' '));
    const std::string options = c.arguments.substr(subcommand.size());
    Result r = RunTavixctl(subcommand + " " + Target(*recorder) + options);
    EXPECT_EQ(r.exitCode, c.exitCode) << r.out;
    if (c.message) {
      EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out;
    }
    recorder->Stop();

    const std::vector<Sent> sent = AfterLogin(recorder->Received());
    ASSERT_GE(sent.size(), c.first.size());
    EXPECT_EQ(std::vector<Sent>(sent.begin(), sent.begin() + static_cast<long>(c.first.size())),
              c.first);
    std::vector<uint32_t> unexpected;
    for (size_t i = c.first.size(); i < sent.size(); ++i) {
      if (std::count(c.then.begin(), c.then.end(), sent[i].code) == 0)
        unexpected.push_back(sent[i].code);
    }
    EXPECT_EQ(unexpected, std::vector<uint32_t>{}) << "codes sent after the first requests";
  }
  std::filesystem::remove(TempFile("tavix-seq"));
}

// The camera bits that the tagged client asked the recorder for (code 32), in order.
std::vector<Bytes> TaggedSelections(const std::vector<sim::ClientMessage>& log) {
  std::vector<Bytes> selections;
  for (const sim::ClientMessage& m : log) {
    if (m.connection == sim::Connection::kMain && m.code == 32) selections.push_back(m.payload);
  }
  return selections;
}

struct TaggedCase {
  const char* name;
  std::string options;
  int exitCode;
  const char* message;
  Bytes selection;  // the login's one code 32
};

TEST(TavixctlSequence, TaggedCamerasAreNamedByTheirNumbersAndSelectedByTheLogin) {
  const std::string file = TempFile("tavix-tagged");
  const TaggedCase cases[] = {
      {"the first camera by default", "", 0, nullptr, Word(0x1)},
      {"camera 4 is bit 3", " --camera 4", 0, nullptr, Word(0x8)},
      {"camera 2 is bit 1", " --camera 2", 0, nullptr, Word(0x2)},
      {"camera 3 is not in mask 0b1011", " --camera 3", 2,
       "camera 3 is not offered by this recorder", Word(0x1)},
  };
  for (const TaggedCase& c : cases) {
    SCOPED_TRACE(c.name);
    sim::RecorderConfig config;
    config.generation = sim::Generation::kTagged;
    NoCameraThree(config);
    auto recorder = sim::Recorder::Start(config, sim::MakeSyntheticCamera());
    ASSERT_TRUE(recorder);
    Result r = RunTavixctl("snapshot " + Target(*recorder) + " -o " + file + c.options);
    EXPECT_EQ(r.exitCode, c.exitCode) << r.out;
    if (c.message) {
      EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out;
    }
    recorder->Stop();
    EXPECT_EQ(TaggedSelections(recorder->Received()), std::vector<Bytes>{c.selection});
  }
  std::filesystem::remove(file);
}

// A recorder that sends a few pictures right after the login and then nothing more: the
// snapshot is one of them, so it was armed before the login's selection.
TEST(TavixctlSequence, TaggedSnapshotOfARecorderThatSendsOneBurstAfterTheLogin) {
  const std::string file = TempFile("tavix-burst");
  for (const char* options : {"", " --camera 2"}) {
    SCOPED_TRACE(options);
    sim::RecorderConfig config;
    config.generation = sim::Generation::kTagged;
    config.framesPerSecond = 0;  // as fast as the client reads
    config.faults.push_back(
        {sim::FaultAction::kStall, sim::FaultTrigger::kAfterPictures, sim::Connection::kMedia, 2});
    auto recorder = sim::Recorder::Start(config, sim::MakeSyntheticCamera());
    ASSERT_TRUE(recorder);
    Result r = RunTavixctl("snapshot " + Target(*recorder) + " -o " + file + options);
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_EQ(recorder->Counters().picturesSent, 2u);
    EXPECT_FALSE(ReadFile(file).empty());
    std::filesystem::remove(file);
  }
}

// Still pictures in pieces of every size: the file holds the bytes of the first still picture
// the recorder sent, never a picture decoded and encoded again.
TEST(TavixctlSequence, StillSnapshotIsTheRecordersFirstStillPictureByteForByte) {
  const std::string file = TempFile("tavix-still");
  const std::vector<uint32_t> patterns[] = {{1000, 3, 4096, 777}, {1, 40951}, {333}, {}};
  for (const std::vector<uint32_t>& pieces : patterns) {
    SCOPED_TRACE(testing::PrintToString(pieces));
    sim::RecorderConfig config;
    config.generation = sim::Generation::kPlain;
    config.stillPieceSizes = pieces;
    auto stills = std::make_unique<RecordingStills>();
    RecordingStills* recorded = stills.get();
    auto recorder = sim::Recorder::Start(config, std::move(stills));
    ASSERT_TRUE(recorder);
    Result r = RunTavixctl("snapshot " + Target(*recorder) + " -o " + file + " --still");
    ASSERT_EQ(r.exitCode, 0) << r.out;
    recorder->Stop();
    const std::vector<Bytes> sent = recorded->Stills();
    ASSERT_FALSE(sent.empty());
    const Bytes written = ReadFile(file);
    EXPECT_EQ(written.size(), sent.front().size());
    EXPECT_TRUE(written == sent.front()) << "the file is not the recorder's first still picture";
    std::filesystem::remove(file);
  }
}

struct LostCase {
  const char* name;
  sim::Generation generation;
  sim::Fault fault;
  const char* message;
  const char* options = "";
};

// A session lost after a complete login ends with 1, whether the live view had come up, the
// media connection dropped while its connected message was still on its way, or a command of
// the first view could not be given to a recorder that stopped answering.
TEST(TavixctlSequence, ASessionLostAfterTheLoginExitsWith1) {
  const std::string file = TempFile("tavix-lost");
  const LostCase cases[] = {
      {"tagged media connection closed before its first picture",
       sim::Generation::kTagged,
       {sim::FaultAction::kDisconnect, sim::FaultTrigger::kAfterPictures, sim::Connection::kMedia,
        0},
       "Disconnect"},
      {"plain main connection closed in the stream",
       sim::Generation::kPlain,
       {sim::FaultAction::kDisconnect, sim::FaultTrigger::kInStream, sim::Connection::kMain, 0},
       "Disconnected"},
      // No camera list, no camera to select: the session failed, it is no usage error.
      {"plain camera list lost",
       sim::Generation::kPlain,
       {sim::FaultAction::kDisconnect, sim::FaultTrigger::kAtCode, sim::Connection::kMain, 0, 5},
       "did not send its camera list"},
      // The quality request stays unanswered, so the rotation after it cannot be placed.
      {"plain recorder silent from the quality request on",
       sim::Generation::kPlain,
       {sim::FaultAction::kStall, sim::FaultTrigger::kAtCode, sim::Connection::kMain, 0, 22},
       "Ui Send Command Error", " --rotate --timeout 30"},
  };
  for (const LostCase& c : cases) {
    SCOPED_TRACE(c.name);
    sim::RecorderConfig config;
    config.generation = c.generation;
    config.faults.push_back(c.fault);
    auto recorder = sim::Recorder::Start(config, sim::MakeSyntheticCamera());
    ASSERT_TRUE(recorder);
    Result r = RunTavixctl("snapshot " + Target(*recorder) + c.options + " -o " + file);
    EXPECT_EQ(r.exitCode, 1) << r.out;
    EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out;
    EXPECT_FALSE(std::filesystem::exists(file));
  }
}

}  // namespace
