// tavix-recorder-sim: runs the simulated recorder until SIGINT or SIGTERM.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "sim/message_line.h"
#include "sim/opaque_picture_source.h"
#include "sim/program_options.h"
#include "sim/playback/playback_service.h"
#include "sim/recorder.h"
#ifdef TAVIX_HAVE_SYNTHETIC_CAMERA
#include "sim/camera/synthetic_camera.h"
#include "sim/playback/synthetic_recorded_pictures.h"
#endif

namespace {

std::unique_ptr<sim::PictureSource> MakePictures() {
#ifdef TAVIX_HAVE_SYNTHETIC_CAMERA
  return sim::MakeSyntheticCamera();
#else
  return sim::MakeOpaquePictureSource();
#endif
}

// Writes the port through a temporary file and a rename, so that a script waiting for the
// file never reads it half written.
bool WritePortFile(const std::string& path, uint16_t port) {
  // Sits next to the target, so the rename stays on one file system, where it replaces the old
  // file in one step.
  const std::string temporary = path + ".tmp";
  {
    std::ofstream out(temporary, std::ios::trunc);
    out << port << "\n";
    // Also catches a failed open, since the stream is then already in a failed state. The end of
    // the scope closes the file before the rename.
    if (!out.flush()) return false;
  }
  return std::rename(temporary.c_str(), path.c_str()) == 0;
}

std::shared_ptr<sim::playback::RecordedPictures> MakeRecordings() {
#ifdef TAVIX_HAVE_SYNTHETIC_CAMERA
  return sim::playback::MakeSyntheticRecordedPictures();
#else
  return {};
#endif
}

const char* GenerationName(sim::Generation generation) {
  switch (generation) {
    case sim::Generation::kTagged:
      return "tagged";
    case sim::Generation::kPlain:
      return "plain";
    case sim::Generation::kRefuse:
      return "refuse";
  }
  return "?";
}

}  // namespace

int main(int argc, char** argv) {
  sim::ProgramOptions options;
  std::string error;
  if (!sim::ParseProgramOptions(argc - 1, argv + 1, std::getenv("TAVIX_SIM_PASSWORD"), &options,
                                &error)) {
    std::fprintf(stderr, "tavix-recorder-sim: %s\n%s", error.c_str(), sim::ProgramUsage());
    // Status 2 marks bad options and 1 below a failure to start, so a script can tell them apart.
    return 2;
  }
  if (options.help) {
    std::fputs(sim::ProgramUsage(), stdout);
    return 0;
  }

  // The signals are taken by sigwait below; blocking them first keeps every recorder thread
  // (which inherits the mask) from being interrupted by them.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);

  // Copied now because options.config is moved into the recorder below, while both values are
  // still needed for the messages after that.
  const sim::Generation generation = options.config.generation;
  const std::string bind = options.config.bindAddress;
  std::unique_ptr<sim::playback::PlaybackService> playback;
  // A negative port means that no playback service is started; the pointer then stays null, which
  // the shutdown at the end checks.
  if (options.playbackPort >= 0) {
    sim::playback::PlaybackConfig config = sim::playback::DefaultPlaybackConfig();
    config.bindAddress = bind;
    config.port = static_cast<uint16_t>(options.playbackPort);
    config.user = options.config.user;
    config.password = options.config.password;
    playback = sim::playback::PlaybackService::Start(std::move(config), MakeRecordings());
    if (!playback) {
      std::fprintf(stderr, "tavix-recorder-sim: cannot serve playback on %s\n", bind.c_str());
      return 1;
    }
    if (!options.playbackPortFile.empty() && !WritePortFile(options.playbackPortFile, playback->Port())) {
      std::fprintf(stderr, "tavix-recorder-sim: cannot write %s\n", options.playbackPortFile.c_str());
      return 1;
    }
    std::printf("tavix-recorder-sim: playback service on %s:%u\n", bind.c_str(), playback->Port());
  }
  auto recorder = sim::Recorder::Start(std::move(options.config), MakePictures());
  if (!recorder) {
    std::fprintf(stderr, "tavix-recorder-sim: cannot listen on %s\n", bind.c_str());
    return 1;
  }
  FILE* log = nullptr;
  if (!options.logPath.empty()) {
    // Append mode keeps the lines of earlier runs; "-" selects stderr, which is left open at the
    // end.
    log = options.logPath == "-" ? stderr : std::fopen(options.logPath.c_str(), "a");
    if (log == nullptr) {
      std::fprintf(stderr, "tavix-recorder-sim: cannot write %s\n", options.logPath.c_str());
      return 1;
    }
    // Holds the bare FILE pointer, so the file has to stay open until the recorder has stopped.
    // Flushing after each message lets a reader follow the log live.
    recorder->SetMessageSink([log](const sim::ClientMessage& message) {
      std::fprintf(log, "%s\n", sim::MessageLine(message).c_str());
      std::fflush(log);
    });
  }
  // Comes after the sink is set, so a script that waits for this file connects only once logging
  // is in place.
  if (!options.portFile.empty() && !WritePortFile(options.portFile, recorder->Port())) {
    std::fprintf(stderr, "tavix-recorder-sim: cannot write %s\n", options.portFile.c_str());
    return 1;
  }
  std::printf("tavix-recorder-sim: %s recorder on %s:%u", GenerationName(generation), bind.c_str(),
              recorder->Port());
  if (generation == sim::Generation::kPlain) {
    std::printf(" (control channel %u, %u)", recorder->ControlFirstPort(),
                recorder->ControlSecondPort());
  }
  std::printf("\n");
  // Needed because stdout is usually buffered in blocks when it is a pipe or a file, and the
  // program now blocks until a signal comes.
  std::fflush(stdout);

  int received = 0;
  // A signal that came during startup has been pending since it was blocked above, so this call
  // then returns at once.
  sigwait(&signals, &received);
  // Stopped before the log is closed, since the sink writes to that file while clients are served.
  recorder->Stop();
  if (playback) playback->Stop();
  if (log != nullptr && log != stderr) std::fclose(log);
  std::printf("tavix-recorder-sim: stopped\n");
  return 0;
}
