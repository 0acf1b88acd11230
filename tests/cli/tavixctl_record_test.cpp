// tavixctl record against the simulated recorder of both generations, read back by ffprobe
// and ffmpeg: the seconds asked for at the recorder's picture rate, every picture decoded
// without an error, upright in both formats; Ctrl+C part-way leaving a complete file; and the
// refusals of a name that is no container and of a file that exists.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "sim/camera/synthetic_camera.h"
#include "sim/recorder.h"
#include "tests/playback_export/picture_check.h"
#include "tests/support/container_probe.h"
#include "tests/support/run_command.h"

// The tests start a simulated recorder, run tavixctl as a child process against its port, and hold
// the picture count it prints against what ffprobe and ffmpeg find in the file. Runs that end by
// themselves go through RunTavixctl, which returns the finished result; the one that needs a
// signal goes through RunningTavixctl, which spawns the program and polls for its end. The
// recorder must stay alive for the whole run, since the arguments carry its port. Each recording
// starts from a path cleared of earlier files, because tavixctl refuses to write over one.
extern char** environ;

namespace {

using testing_support::CommandResult;

// TAVIXCTL must be a macro expanding to a string literal, because it is joined to its neighbours
// at compile time.
CommandResult RunTavixctl(const std::string& arguments) {
  return testing_support::RunCommand("TAVIX_PASSWORD=1234 " TAVIXCTL " " + arguments);
}

std::unique_ptr<sim::Recorder> Start(sim::Generation generation) {
  sim::RecorderConfig config;
  config.generation = generation;
  return sim::Recorder::Start(config, sim::MakeSyntheticCamera());
}

std::string Target(const sim::Recorder& recorder) {
  return "--host 127.0.0.1 --port " + std::to_string(recorder.Port()) + " --user admin";
}

std::string FreshFile(const std::string& name) {
  // The process id keeps test processes running side by side apart; within one process the same
  // name gives the same path again.
  const std::string path =
      testing::TempDir() + "/tavixctl_record_" + std::to_string(::getpid()) + "_" + name;
  // Removing a file that is not there is no error, so a first run passes here too.
  std::filesystem::remove(path);
  // A leftover temporary file would make Appears succeed before the new recording has begun.
  std::filesystem::remove(path + ".part");
  return path;
}

// The number N of "FILE: N pictures, ..." on standard output; -1 when it is not there.
int PicturesReported(const std::string& out) {
  // The first ": " must be the one after the file name, so the path itself may not contain it. In
  // "/tmp/a.mkv: 50 pictures" it is found at 10, and atoi reads from 12 up to the space, giving
  // 50. Text that is no number gives 0.
  const size_t colon = out.find(": ");
  if (colon == std::string::npos) return -1;
  return std::atoi(out.c_str() + colon + 2);
}

const char* Name(sim::Generation generation) {
  return generation == sim::Generation::kPlain ? "plain" : "tagged";
}

TEST(TavixctlRecord, BothGenerationsGiveTheSecondsAskedForDecodableAndUpright) {
  for (sim::Generation generation : {sim::Generation::kPlain, sim::Generation::kTagged}) {
    // One recorder serves both formats in turn, so the second recording also shows that it accepts
    // a new client after the first has left.
    auto recorder = Start(generation);
    ASSERT_TRUE(recorder);
    for (const char* format : {"mkv", "mp4"}) {
      SCOPED_TRACE(std::string(Name(generation)) + " " + format);
      const std::string file = FreshFile(std::string("camera2.") + format);
      const CommandResult r =
          RunTavixctl("record " + Target(*recorder) + " --camera 2 --duration 2 -o " + file);
      ASSERT_EQ(r.exitCode, 0) << r.err;
      const int pictures = PicturesReported(r.out);
      // 25 pictures a second: about 50, give or take the time the first key picture took.
      EXPECT_GE(pictures, 45) << r.out;
      EXPECT_LE(pictures, 55) << r.out;
      const testing_support::ContainerFacts facts = testing_support::ProbeContainer(file);
      ASSERT_TRUE(facts.read) << facts.errors;
      EXPECT_EQ(facts.codec, "mpeg4");
      EXPECT_EQ(facts.width, 176);
      EXPECT_EQ(facts.height, 144);
      EXPECT_EQ(facts.frames, pictures);
      // At 25 pictures a second each lasts 0.04 s, so the lower bound forgives about one missing
      // picture and the upper one about five extra.
      EXPECT_GE(facts.duration, 1.95);
      EXPECT_LE(facts.duration, 2.2);
      const testing_support::FullDecode decode = testing_support::DecodeWithFfmpeg(file);
      EXPECT_EQ(decode.exitCode, 0);
      EXPECT_EQ(decode.errors, "");
      EXPECT_EQ(decode.frames, pictures);
      const std::vector<testing_support::PacketFact> packets = testing_support::PacketTimes(file);
      ASSERT_FALSE(packets.empty());
      EXPECT_TRUE(packets.front().key) << "the file begins with a key picture";
      {
        // Both formats: the pictures themselves are upright, whatever a player honours.
        const std::string jpeg = file + ".jpg";
        ASSERT_TRUE(testing_support::FirstPictureAsJpeg(file, jpeg));
        tavix_test::DecodedJpeg picture;
        ASSERT_TRUE(tavix_test::DecodeJpegFile(jpeg, &picture));
        // Camera 2 is the pattern of camera index 1.
        EXPECT_LT(tavix_test::NumberBoxDifference(picture, 176, 144, 1, 1, false), 20.0);
        std::filesystem::remove(jpeg);
      }
      EXPECT_FALSE(std::filesystem::exists(file + ".part"));
      std::filesystem::remove(file);
    }
  }
}

// A tavixctl run of its own, so that it can be sent a signal; both outputs go to files.
class RunningTavixctl {
 public:
  RunningTavixctl(const std::string& arguments, const std::string& outputs)
      : m_out(outputs + ".out"), m_err(outputs + ".err") {
    // The shell's exec and then env each replace themselves with the next program, so the spawned
    // process id ends up being tavixctl's own and a signal reaches it, not a shell waiting in
    // front. The arguments are not quoted, so paths in them must hold no spaces.
    const std::string command = "exec env TAVIX_PASSWORD=1234 " TAVIXCTL " " + arguments + " >'" +
                                m_out + "' 2>'" + m_err + "' </dev/null";
    const char* argv[] = {"/bin/sh", "-c", command.c_str(), nullptr};
    // posix_spawn returns the error instead of setting errno, and the process id is not to be
    // relied on after a failure, hence the reset to -1.
    if (posix_spawn(&m_pid, "/bin/sh", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) {
      m_pid = -1;
    }
  }
  ~RunningTavixctl() {
    // Reached with the program still running when an assertion leaves the test early. Once it has
    // been reaped, its id may belong to another process, so m_ended must prevent the kill.
    if (m_pid > 0 && !m_ended) {
      ::kill(m_pid, SIGKILL);
      ::waitpid(m_pid, nullptr, 0);
    }
    std::filesystem::remove(m_out);
    std::filesystem::remove(m_err);
  }

  bool Started() const { return m_pid > 0; }
  // Call only after Started() is true: kill with -1 would signal every process this one may
  // signal.
  void Signal(int signal) const { ::kill(m_pid, signal); }
  // Waits at most `limit` for the program to end; true with its exit code when it did.
  bool EndsWithin(std::chrono::milliseconds limit, int* exitCode) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < until) {
      int status = 0;
      // WNOHANG makes waitpid return 0 while the program runs. When it has ended, this call reaps
      // it; death by a signal is then reported as -1, which no normal exit code can be.
      if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
        m_ended = true;
        *exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // On a timeout exitCode is left untouched and the destructor still has the process to kill.
    return false;
  }
  std::string Out() const { return Read(m_out); }
  std::string Err() const { return Read(m_err); }

 private:
  // A file that cannot be opened reads as an empty string; while the program runs, the text is
  // whatever it has written so far.
  static std::string Read(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  std::string m_out;
  std::string m_err;
  pid_t m_pid = -1;
  bool m_ended = false;
};

// True once `path` exists, waiting at most 20 s.
bool Appears(const std::string& path) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < until) {
    if (std::filesystem::exists(path)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

TEST(TavixctlRecord, CtrlCPartWayLeavesAFileThatPlays) {
  for (sim::Generation generation : {sim::Generation::kPlain, sim::Generation::kTagged}) {
    for (const char* format : {"mkv", "mp4"}) {
      SCOPED_TRACE(std::string(Name(generation)) + " " + format);
      auto recorder = Start(generation);
      ASSERT_TRUE(recorder);
      const std::string file = FreshFile(std::string("interrupted.") + format);
      // Ten minutes are far beyond the 20 s waited below, so only the signal can end the run in
      // time. Declared after the recorder, the run is destroyed before it.
      RunningTavixctl run("record " + Target(*recorder) + " --duration 600 -o " + file, file);
      ASSERT_TRUE(run.Started());
      // The file begins, under its temporary name, with the first key picture; a second and a
      // half of pictures follow before Ctrl+C comes.
      ASSERT_TRUE(Appears(file + ".part")) << run.Err();
      std::this_thread::sleep_for(std::chrono::milliseconds(1500));
      run.Signal(SIGINT);
      int exitCode = -1;
      ASSERT_TRUE(run.EndsWithin(std::chrono::seconds(20), &exitCode)) << "Ctrl+C ends it";
      // A zero here shows that tavixctl handled SIGINT itself; being killed by it would give -1.
      EXPECT_EQ(exitCode, 0) << run.Err();
      EXPECT_NE(run.Out().find("stopped by Ctrl+C"), std::string::npos) << run.Out();
      EXPECT_FALSE(std::filesystem::exists(file + ".part"));
      const int pictures = PicturesReported(run.Out());
      // Without this, an empty recording could pass the comparisons below as 0 equal to 0.
      EXPECT_GT(pictures, 0) << run.Out();
      const testing_support::ContainerFacts facts = testing_support::ProbeContainer(file);
      ASSERT_TRUE(facts.read) << facts.errors;
      EXPECT_EQ(facts.codec, "mpeg4");
      EXPECT_EQ(facts.frames, pictures);
      const testing_support::FullDecode decode = testing_support::DecodeWithFfmpeg(file);
      EXPECT_EQ(decode.errors, "");
      EXPECT_EQ(decode.frames, pictures);
      std::filesystem::remove(file);
    }
  }
}

struct SilentCase {
  const char* name;
  sim::Generation generation;
  sim::Fault fault;
};

// A recorder that stops sending part-way ends the recording once --timeout passes without a
// picture; the file is complete with the pictures before.
TEST(TavixctlRecord, ARecorderThatFallsSilentEndsTheRecordingWithTheFileComplete) {
  // The two generations need different triggers for the same silence: the plain fault keeps the
  // default connection, the tagged one names the media connection.
  sim::Fault plain;
  plain.action = sim::FaultAction::kStall;
  plain.trigger = sim::FaultTrigger::kInStream;
  plain.count = 60;
  sim::Fault tagged;
  tagged.action = sim::FaultAction::kStall;
  tagged.trigger = sim::FaultTrigger::kAfterPictures;
  tagged.connection = sim::Connection::kMedia;
  tagged.count = 60;
  const SilentCase cases[] = {{"plain", sim::Generation::kPlain, plain},
                              {"tagged", sim::Generation::kTagged, tagged}};
  for (const SilentCase& c : cases) {
    SCOPED_TRACE(c.name);
    sim::RecorderConfig config;
    config.generation = c.generation;
    config.faults.push_back(c.fault);
    auto recorder = sim::Recorder::Start(config, sim::MakeSyntheticCamera());
    ASSERT_TRUE(recorder);
    const std::string file = FreshFile("silent.mp4");
    const auto start = std::chrono::steady_clock::now();
    const CommandResult r =
        RunTavixctl("record " + Target(*recorder) + " --duration 600 --timeout 2 -o " + file);
    const auto took = std::chrono::steady_clock::now() - start;
    // Code 7 tells this ending from a finished or interrupted recording, which gives 0, and from a
    // refusal, which gives 2.
    EXPECT_EQ(r.exitCode, 7) << r.err;
    EXPECT_NE(r.err.find("the recorder sent no picture after picture"), std::string::npos) << r.err;
    // In the tagged case 60 pictures take about 2.4 s and the timeout 2 s more, so 30 s leaves
    // ample room yet stays far below the 600 s asked for.
    EXPECT_LT(took, std::chrono::seconds(30)) << "ended by the timeout, not the duration";
    const int pictures = PicturesReported(r.out);
    EXPECT_GT(pictures, 0) << r.out;
    EXPECT_LE(pictures, 60) << r.out;
    const testing_support::FullDecode decode = testing_support::DecodeWithFfmpeg(file);
    EXPECT_EQ(decode.errors, "");
    EXPECT_EQ(decode.frames, pictures);
    std::filesystem::remove(file);
  }
}

TEST(TavixctlRecord, RefusesANameThatIsNoContainerAndAFileThatExists) {
  auto recorder = Start(sim::Generation::kTagged);
  ASSERT_TRUE(recorder);
  const CommandResult avi =
      RunTavixctl("record " + Target(*recorder) + " --duration 1 -o " + FreshFile("x.avi"));
  EXPECT_EQ(avi.exitCode, 2);
  EXPECT_NE(avi.err.find(".mkv or .mp4"), std::string::npos) << avi.err;
  // The name is a valid container here, so the missing --duration is what gets refused.
  const CommandResult noDuration =
      RunTavixctl("record " + Target(*recorder) + " -o " + FreshFile("x.mkv"));
  EXPECT_EQ(noDuration.exitCode, 2);

  // The braces below close the stream, so the text is on disk before tavixctl looks at the file.
  const std::string file = FreshFile("taken.mkv");
  { std::ofstream(file) << "earlier"; }
  const CommandResult taken =
      RunTavixctl("record " + Target(*recorder) + " --duration 1 -o " + file);
  EXPECT_EQ(taken.exitCode, 2);
  EXPECT_NE(taken.err.find("exists (--force replaces it)"), std::string::npos) << taken.err;
  // "earlier" is 7 bytes long, so an unchanged size shows that the refusal did not truncate the
  // file.
  EXPECT_EQ(std::filesystem::file_size(file), 7u);
  const CommandResult forced =
      RunTavixctl("record " + Target(*recorder) + " --duration 1 --force -o " + file);
  EXPECT_EQ(forced.exitCode, 0) << forced.err;
  // The earlier text is no container, so a readable one proves that --force replaced it.
  EXPECT_TRUE(testing_support::ProbeContainer(file).read);
  std::filesystem::remove(file);
}

}  // namespace
