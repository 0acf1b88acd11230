// tavixctl snapshot and watch.
#include "cli/live_pictures.h"

#include <atomic>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "cli/json_text.h"
#include "cli/live_connection.h"
#include "cli/subcommands.h"
#include "cli/view_options.h"
#include "media/jpeg/jpeg_encoder.h"
#include "platform/files/file_io.h"
#include "platform/tick.h"

namespace cli {

namespace {

// Fetches live pictures without a window: RunSnapshot saves one as a JPEG file and RunWatch
// decodes a number of them and prints rates. Both go through Parse, which makes the connection and
// hands it the first view, and Connect, which logs in and checks that view. RunSnapshot hangs an
// observer on the presenter before connecting and waits for the flag it sets. RunWatch instead
// notes the presenter's counters after connecting and reports the differences. WaitFailed turns a
// wait that ended early into a message and an exit code.
const char kSnapshotHelp[] =
    "Usage: tavixctl snapshot --host H --port P -o FILE.jpg [--camera N | --view 4|9|16]\n"
    "                         [--size 176x144|320x240] [--quality high|mid|low] [--rotate] [--still]\n"
    "\n"
    "Connects, logs in, selects the view (once, with its size, quality and rotation) and\n"
    "writes the first picture decoded after the selection as a JPEG file (quality 100).\n"
    "--still (plain protocol) uses the still-picture exchange and writes the recorder's first\n"
    "still picture as received.\n"
    "\n";

const char kWatchHelp[] =
    "Usage: tavixctl watch --host H --port P --frames K [--camera N | --view 4|9|16]\n"
    "                      [--size 176x144|320x240] [--quality high|mid|low] [--rotate]\n"
    "\n"
    "As snapshot, but decodes K pictures and prints, once a second and at the end, the pictures\n"
    "decoded, pictures per second, bytes received and the mean decode time per picture.\n"
    "\n";

// Looks at every argument before any parsing, so --help works beside incomplete or wrong options.
bool WantsHelp(std::span<char* const> arguments) {
  for (char* const a : arguments) {
    if (std::string(a) == "--help") return true;
  }
  return false;
}

// Parses the options and makes the connection with its first view requested; connects with
// Connect().
int Parse(std::span<char* const> arguments, bool snapshot, CommonOptions* common, ViewOptions* view,
          std::unique_ptr<LiveConnection>* connection) {
  std::vector<std::string> rest;
  std::string error;
  if (!ParseCommonOptions(arguments, common, &rest, &error) ||
      !ParseViewOptions(rest, snapshot ? ViewCommand::kSnapshot : ViewCommand::kWatch, view,
                        &error)) {
    std::fprintf(stderr, "tavixctl %s: %s\n", snapshot ? "snapshot" : "watch", error.c_str());
    return kExitUsage;
  }
  *connection = std::make_unique<LiveConnection>(*common);
  (*connection)->Logic().RequestFirstView(FirstViewOf(*view));
  return kExitOk;
}

// Connects, logs in and has the first view selected. Returns kExitOk or the exit code to end
// with.
int Connect(LiveConnection& c, const ViewOptions& view) {
  // ConnectAndReport returns the exit code to end with; no message is added here.
  if (const int code = c.ConnectAndReport(); code != kExitOk) return code;
  // Can be tested only now, since the protocol is asked of the connection after the login.
  if (view.still && c.Tagged()) {
    std::fprintf(stderr, "tavixctl snapshot: --still needs a recorder of the plain protocol\n");
    return kExitUsage;
  }
  std::string error;
  const int checked = CheckFirstView(c, view, &error);
  if (checked != kExitOk) std::fprintf(stderr, "tavixctl: %s\n", error.c_str());
  return checked;
}

// Reports why the wait for pictures ended without them: `what` did not come, because the
// session ended or because its deadline passed first.
int WaitFailed(LiveConnection& c, const std::string& what) {
  std::fprintf(stderr, "tavixctl: %s\n", what.c_str());
  if (c.Core().Closed() && !c.TimedOut()) {
    std::fprintf(stderr, "%s\n", c.FailureText().c_str());
    return c.FailureCode();
  }
  return ReportTimedOut();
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
  if (const int code = Parse(arguments, true, &common, &view, &c)) return code;

  std::mutex lock;
  std::vector<uint8_t> file;
  std::atomic<bool> captured{false};
  media::JpegEncoder encoder;
  encoder.Init(100);
  // Armed before connecting: the recorder's first selection comes with the login (tagged) or
  // with the connected handler, before any picture, so the first picture decoded (or still
  // picture received) is of the view asked for, and a recorder that sends its pictures in one
  // burst right after the login still gives one. A still picture is written as the recorder
  // sent it: in still mode nothing decoded is ever encoded.
  if (view.still) {
    c->Core().Presentation().SetStillObserver([&](const uint8_t* jpeg, size_t length) {
      if (captured.load()) return;
      std::lock_guard<std::mutex> guard(lock);
      file.assign(jpeg, jpeg + length);
      captured = true;
    });
  } else {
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
  }
  const int connected = Connect(*c, view);
  if (connected != kExitOk) {
    c->Core().Presentation().SetPictureObserver(nullptr);
    c->Core().Presentation().SetStillObserver(nullptr);
    return connected;
  }
  const bool got = c->RunUntil([&] { return captured.load(); }, std::max<uint32_t>(c->RemainingMs(), 1));
  c->Core().Presentation().SetPictureObserver(nullptr);
  c->Core().Presentation().SetStillObserver(nullptr);
  if (!got)
    return WaitFailed(
        *c, view.still ? "the recorder sent no still picture" : "the recorder sent no picture");

  std::lock_guard<std::mutex> guard(lock);
  if (!platform::WriteWholeFile(view.output, file.data(), file.size())) {
    std::fprintf(stderr, "tavixctl snapshot: cannot write %s\n", view.output.c_str());
    return kExitFailed;
  }
  if (common.json) {
    std::printf("{\"file\":%s,\"bytes\":%zu}\n", JsonString(view.output).c_str(), file.size());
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
  if (const int code = Parse(arguments, false, &common, &view, &c)) return code;
  liveview::Presenter& presenter = c->Core().Presentation();
  // Only counted and timed, never shown: the pictures are decoded without their pixels.
  presenter.SetPicturesUnseen(true);
  if (const int code = Connect(*c, view)) return code;

  const uint32_t firstDecoded = presenter.PicturesDecoded();
  // Woken by the last picture, and by the clock a quarter of a second apart before it (for
  // the report each second and a recorder that fell silent).
  c->WakeAtPicture(firstDecoded + static_cast<uint32_t>(view.frames), 250);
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
  uint32_t seen = 0;
  // The first picture is due within the connect's deadline, every later one within a deadline
  // of its own from the one before: a recorder that falls silent halfway ends the watch too.
  const bool done = c->RunUntil(
      [&] {
        const uint32_t pictures = presenter.PicturesDecoded() - firstDecoded;
        if (pictures != seen) {
          seen = pictures;
          c->RestartDeadline();
        }
        if (platform::TicksSince(lastReport) >= 1000) {
          lastReport = platform::TickCount();
          report();
        }
        return pictures >= static_cast<uint32_t>(view.frames) || c->TimedOut();
      },
      0xFFFFFFFFu);
  if (done && seen >= static_cast<uint32_t>(view.frames)) {
    report();
    return kExitOk;
  }
  if (seen > 0 || c->Core().Closed()) report();
  return WaitFailed(*c, seen == 0
                            ? std::string("the recorder sent no picture")
                            : "the recorder sent no picture after picture " + std::to_string(seen));
}

}  // namespace cli
