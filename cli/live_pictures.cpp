// tavixctl snapshot and watch.
#include "cli/live_pictures.h"

#include <atomic>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "cli/live_connection.h"
#include "cli/subcommands.h"
#include "cli/view_options.h"
#include "media/jpeg/jpeg_encoder.h"
#include "platform/files/file_io.h"
#include "platform/tick.h"
#include "resources/string_ids.h"

namespace cli {

namespace {

const char kSnapshotHelp[] =
    "Usage: tavixctl snapshot --host H --port P -o FILE.jpg [--camera N | --view 4|9|16]\n"
    "                         [--size 176x144|320x240] [--quality high|mid|low] [--rotate] [--still]\n"
    "\n"
    "Connects, logs in, selects the view and writes the first picture decoded after the\n"
    "selection as a JPEG file (quality 100). --still (plain protocol) uses the still-picture\n"
    "exchange and writes the recorder's JPEG bytes as received.\n"
    "\n";

const char kWatchHelp[] =
    "Usage: tavixctl watch --host H --port P --frames K [--camera N | --view 4|9|16]\n"
    "                      [--size 176x144|320x240] [--quality high|mid|low] [--rotate]\n"
    "\n"
    "As snapshot, but decodes K pictures and prints, once a second and at the end, the pictures\n"
    "decoded, pictures per second, bytes received and the mean decode time per picture.\n"
    "\n";

bool WantsHelp(std::span<char* const> arguments) {
  for (char* const a : arguments) {
    if (std::string(a) == "--help") return true;
  }
  return false;
}

// Parses, connects and selects the view. Returns kExitOk or the exit code to end with.
int Prepare(std::span<char* const> arguments, bool snapshot, CommonOptions* common, ViewOptions* view,
            std::unique_ptr<LiveConnection>* connection) {
  std::vector<std::string> rest;
  std::string error;
  if (!ParseCommonOptions(arguments, common, &rest, &error) || !ParseViewOptions(rest, snapshot, view, &error)) {
    std::fprintf(stderr, "tavixctl %s: %s\n", snapshot ? "snapshot" : "watch", error.c_str());
    return kExitUsage;
  }
  *connection = std::make_unique<LiveConnection>(*common);
  const int code = (*connection)->Connect();
  if (code != kExitOk) {
    std::fprintf(stderr, "%s\n",
                 code == kExitTimedOut ? TextOf(res::kTextTimedOut).c_str() : (*connection)->FailureText().c_str());
    return code;
  }
  if (view->still && (*connection)->Tagged()) {
    std::fprintf(stderr, "tavixctl snapshot: --still needs a recorder of the plain protocol\n");
    return kExitUsage;
  }
  const int selected = SelectView(**connection, *view, &error);
  if (selected != kExitOk) std::fprintf(stderr, "tavixctl: %s\n", error.c_str());
  return selected;
}

// Reports why the wait for pictures ended without them.
int WaitFailed(LiveConnection& c) {
  if (c.Core().Closed()) {
    std::fprintf(stderr, "%s\n", c.FailureText().c_str());
    return kExitFailed;
  }
  std::fprintf(stderr, "%s\n", TextOf(res::kTextTimedOut).c_str());
  return kExitTimedOut;
}

}  // namespace

int RunSnapshot(std::span<char* const> arguments) {
  if (WantsHelp(arguments)) {
    std::printf("%s%s%s", kSnapshotHelp, ViewOptionsHelp(), CommonOptionsHelp());
    return kExitOk;
  }
  CommonOptions common;
  ViewOptions view;
  std::unique_ptr<LiveConnection> c;
  if (const int code = Prepare(arguments, true, &common, &view, &c)) return code;

  std::mutex lock;
  std::vector<uint8_t> file;
  std::atomic<bool> captured{false};
  media::JpegEncoder encoder;
  encoder.Init(100);
  // Armed only now: the first picture decoded after the selection is the one saved.
  c->Core().Presentation().SetPictureObserver([&](const platform::Bitmap& picture, bool decoded) {
    if (!decoded || captured.load()) return;
    std::vector<uint8_t> out(static_cast<size_t>(picture.width) * picture.height * 3 + 4096);
    size_t length = 0;
    if (!encoder.Encode(picture, out.data(), out.size(), &length)) return;
    out.resize(length);
    std::lock_guard<std::mutex> guard(lock);
    file = std::move(out);
    captured = true;
  });
  c->Core().Presentation().SetStillObserver([&](const uint8_t* jpeg, size_t length) {
    if (!view.still || captured.load()) return;
    std::lock_guard<std::mutex> guard(lock);
    file.assign(jpeg, jpeg + length);
    captured = true;
  });
  const bool got = c->RunUntil([&] { return captured.load(); }, std::max<uint32_t>(c->RemainingMs(), 1));
  c->Core().Presentation().SetPictureObserver(nullptr);
  c->Core().Presentation().SetStillObserver(nullptr);
  if (!got) return WaitFailed(*c);

  std::lock_guard<std::mutex> guard(lock);
  if (!platform::WriteWholeFile(view.output, file.data(), file.size())) {
    std::fprintf(stderr, "tavixctl snapshot: cannot write %s\n", view.output.c_str());
    return kExitFailed;
  }
  if (common.json) {
    std::printf("{\"file\":\"%s\",\"bytes\":%zu}\n", view.output.c_str(), file.size());
  } else {
    std::printf("%s: %zu bytes\n", view.output.c_str(), file.size());
  }
  return kExitOk;
}

int RunWatch(std::span<char* const> arguments) {
  if (WantsHelp(arguments)) {
    std::printf("%s%s%s", kWatchHelp, ViewOptionsHelp(), CommonOptionsHelp());
    return kExitOk;
  }
  CommonOptions common;
  ViewOptions view;
  std::unique_ptr<LiveConnection> c;
  if (const int code = Prepare(arguments, false, &common, &view, &c)) return code;

  liveview::Presenter& presenter = c->Core().Presentation();
  const uint32_t firstDecoded = presenter.PicturesDecoded();
  const uint64_t firstBytes = presenter.BytesDecoded();
  const uint64_t firstMicros = presenter.DecodeMicroseconds();
  const uint32_t start = platform::TickCount();
  auto report = [&] {
    const uint32_t pictures = presenter.PicturesDecoded() - firstDecoded;
    const double seconds = std::max(1u, platform::TicksSince(start)) / 1000.0;
    const double meanMs = pictures ? (presenter.DecodeMicroseconds() - firstMicros) / 1000.0 / pictures : 0.0;
    const unsigned long long bytes = presenter.BytesDecoded() - firstBytes;
    if (common.json) {
      std::printf("{\"pictures\":%u,\"picturesPerSecond\":%.2f,\"bytes\":%llu,\"meanDecodeMs\":%.3f}\n", pictures,
                  pictures / seconds, bytes, meanMs);
    } else {
      std::printf("pictures %u  %.2f/s  bytes %llu  decode %.3f ms/picture\n", pictures, pictures / seconds, bytes,
                  meanMs);
    }
    std::fflush(stdout);
  };
  uint32_t lastReport = start;
  bool firstSeen = false;
  const bool done = c->RunUntil(
      [&] {
        const uint32_t pictures = presenter.PicturesDecoded() - firstDecoded;
        if (pictures > 0) firstSeen = true;
        if (platform::TicksSince(lastReport) >= 1000) {
          lastReport = platform::TickCount();
          report();
        }
        return pictures >= static_cast<uint32_t>(view.frames) || (!firstSeen && c->RemainingMs() == 0);
      },
      0xFFFFFFFFu);
  if (!done || !firstSeen) {
    if (!c->Core().Closed() && !firstSeen) {
      std::fprintf(stderr, "%s\n", TextOf(res::kTextTimedOut).c_str());
      return kExitTimedOut;
    }
    report();
    return WaitFailed(*c);
  }
  report();
  return kExitOk;
}

}  // namespace cli
