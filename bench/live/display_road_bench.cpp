// The desktop program's road from a decoded picture to a real X display, against the stream
// decoder alone: a 352 x 288 picture fitted into a 1000 x 700 window (855 x 700 at x = 72) with
// a camera name's shaded box over it, shown on an X server of the benchmark's own (Xvfb).
//
// Two windows take the same pictures: one where the X server scales the picture (RENDER, the
// picture handed over in shared memory) and one where the program scales it and the toolkit
// puts the whole area on the display (TAVIX_PICTURE_SCALING=program). The X server's window
// takes the decoder's planes, the program making the display's words from them (what tavix
// does on an X display), and, for comparison, the decoder's 24-bit picture widened to words.
// Each picture is decoded, drawn into the window and shown before the next is decoded, all on
// one thread; the program's processor time counts all its threads (the toolkit's event reader
// too). The X server runs on a processor of its own, and its processor time per picture is
// given beside the program's: on a desktop with a graphics driver that work is the graphics
// processor's. Beside the decoder alone (its 24-bit picture, the reference of every "over"),
// the decoder into its planes alone, and the floor of any road to an X display: the decoder
// and one empty request.
//
// Every side runs once per round, in an order that turns from round to round; figures are
// medians over the rounds with the lowest and highest round. Unthrottled, then at the
// recorder's 25 pictures/s.
#include <xcb/xcb.h>
#include <QApplication>
#include <QPixmap>
#include <QScreen>

#include <sched.h>
#include <time.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "bench/live/camera_pictures.h"
#include "bench/support/cpu_pinning.h"
#include "bench/support/rounds.h"
#include "platform/qt/qt_window.h"
#include "platform/window/painter.h"
#include "tests/support/virtual_display.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRounds = 9;  // unthrottled
constexpr int kWidth = 352, kHeight = 288;
constexpr int kWindowWidth = 1000, kWindowHeight = 700;
constexpr int kFittedWidth = 855, kFittedX = (kWindowWidth - kFittedWidth) / 2;
// Where a camera name's box lies over the picture, about as large as the live view draws it.
constexpr platform::Rect kNameBox{kFittedX + 6, 6, kFittedX + 186, 36};
constexpr double kSideSeconds = 0.5;  // unthrottled

double ProcessCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// Nanoseconds another process has run, from the scheduler's own count.
std::optional<double> OtherProcessCpuSeconds(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/schedstat");
  double ns = 0;
  if (!(in >> ns)) return std::nullopt;
  return ns / 1e9;
}

struct Figures {
  double programMs = 0;  // per picture
  double serverMs = 0;   // per picture
};

}  // namespace

int main(int argc, char** argv) {
  const std::vector<int> allowed = bench::AllowedCpus();
  if (allowed.size() < 2) {
    std::fprintf(stderr, "display_road_bench: needs two processors (the X server has one)\n");
    return 1;
  }
  std::string why;
  auto display = testing_support::VirtualDisplay::Start(2 * kWindowWidth + 40, kWindowHeight + 40,
                                                        std::chrono::seconds(20), &why);
  if (!display) {
    std::fprintf(stderr, "display_road_bench: %s\n", why.c_str());
    return 1;
  }
  cpu_set_t serverCpu;
  CPU_ZERO(&serverCpu);
  CPU_SET(allowed.back(), &serverCpu);
  if (sched_setaffinity(display->Pid(), sizeof serverCpu, &serverCpu) != 0 ||
      !bench::PinCallingThread(allowed[0])) {
    std::fprintf(stderr, "display_road_bench: cannot pin to processors\n");
    return 1;
  }
  setenv("DISPLAY", display->Name().c_str(), 1);
  setenv("QT_QPA_PLATFORM", "xcb", 1);
  QApplication app(argc, argv);

  bench::CameraPictures camera;
  std::string cameraWhy;
  if (!camera.Begin(kWidth, kHeight, &cameraWhy)) {
    std::fprintf(stderr, "display_road_bench: %s\n", cameraWhy.c_str());
    return 1;
  }
  const platform::Bitmap& picture = camera.Picture();
  const auto decodeOne = [&] { camera.DecodeNext(); };
  const auto decodePlanes = [&] { camera.DecodeNextPlanes(); };

  platform::QtWindow onDisplay(nullptr, platform::PictureScaling::kOnDisplay);
  setenv("TAVIX_PICTURE_SCALING", "program", 1);
  platform::QtWindow inProgram(nullptr, platform::PictureScaling::kOnDisplay);
  unsetenv("TAVIX_PICTURE_SCALING");
  // Side by side, so that neither covers the other and each is drawn whole.
  onDisplay.setGeometry(0, 0, kWindowWidth, kWindowHeight);
  inProgram.setGeometry(kWindowWidth + 20, 0, kWindowWidth, kWindowHeight);
  onDisplay.show();
  inProgram.show();
  const auto deadline = Clock::now() + std::chrono::seconds(10);
  while ((onDisplay.Shows() == 0 || inProgram.Shows() == 0) && Clock::now() < deadline)
    app.processEvents(QEventLoop::AllEvents, 10);
  if (onDisplay.Shows() == 0 || inProgram.Shows() == 0 || !onDisplay.ScaledByDisplay() ||
      inProgram.ScaledByDisplay() ||
      onDisplay.ClientSize() != platform::Size{kWindowWidth, kWindowHeight}) {
    std::fprintf(stderr, "display_road_bench: the windows were not shown as asked\n");
    return 1;
  }

  // One picture on its way to `window`, as the live view draws it: the margins once, the
  // picture, the name's box over it; then the window shows it before the next.
  bool late = false;
  enum class Form { kPicture, kPlanes };
  const auto showOne = [&](platform::QtWindow& window, bool margins, Form form) {
    if (form == Form::kPlanes) {
      decodePlanes();
    } else {
      decodeOne();
    }
    const uint64_t before = window.Shows();
    {
      platform::ScreenLock screen = window.LockScreen();
      const platform::Rect place{kFittedX, 0, kFittedX + kFittedWidth, kWindowHeight};
      if (margins)
        platform::FillRect(screen.CanvasAround(place), {0, 0, kWindowWidth, kWindowHeight},
                           platform::Rgb{0, 0, 0});
      if (form == Form::kPlanes) {
        screen.PlacePlanes(camera.Planes().View(), kFittedX, 0, kFittedWidth, kWindowHeight);
      } else {
        screen.PlacePicture(picture, kFittedX, 0, kFittedWidth, kWindowHeight);
      }
      platform::ShadeRect(screen.CanvasOver(kNameBox), kNameBox, platform::Rgb{255, 255, 255}, 96);
    }
    const auto giveUp = Clock::now() + std::chrono::seconds(2);
    while (window.Shows() == before) {
      if (Clock::now() > giveUp) {
        late = true;
        return;
      }
      app.processEvents();
    }
  };
  showOne(onDisplay, true, Form::kPicture);
  showOne(inProgram, true, Form::kPicture);

  // A round trip to the X server: everything asked of it before is done.
  const auto serverDone = [] { QGuiApplication::primaryScreen()->grabWindow(0, 0, 0, 1, 1); };
  const char* names[] = {"decoder alone",           "decoder into planes alone",
                         "X server scales, planes", "X server scales, 24-bit",
                         "scaled in the program",   "one empty X request"};
  // The least any road to the display costs: the decoder, then one request that the X server
  // is woken for and does nothing with.
  xcb_connection_t* connection =
      qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
  const auto emptyRequest = [&] {
    decodeOne();
    xcb_no_operation(connection);
    xcb_flush(connection);
  };
  // Unthrottled, each picture follows the last as soon as it is shown, and the X server's
  // scaling is what limits the rate; at the recorder's 25 pictures/s every side sleeps between
  // pictures as the live view does, and pays for waking up.
  for (const int rate : {0, 25}) {
    const double seconds = rate == 0 ? kSideSeconds : 4.0;
    const int rounds = rate == 0 ? kRounds : 5;
    std::vector<std::vector<Figures>> perRound(std::size(names));
    const auto measure = [&](size_t side, auto work) -> std::optional<double> {
      serverDone();
      const std::optional<double> server0 = OtherProcessCpuSeconds(display->Pid());
      const double cpu0 = ProcessCpuSeconds();
      const auto start = Clock::now();
      const auto end = start + std::chrono::duration_cast<Clock::duration>(
                                   std::chrono::duration<double>(seconds));
      int pictures = 0;
      do {
        if (rate > 0)
          std::this_thread::sleep_until(start + pictures * std::chrono::seconds(1) / rate);
        work();
        ++pictures;
      } while (Clock::now() < end && !late);
      serverDone();
      const double cpu = ProcessCpuSeconds() - cpu0;
      const std::optional<double> server1 = OtherProcessCpuSeconds(display->Pid());
      if (late || !camera.AllDecoded() || !server0 || !server1) return std::nullopt;
      perRound[side].push_back({cpu * 1000 / pictures, (*server1 - *server0) * 1000 / pictures});
      return cpu / pictures;
    };
    std::vector<bench::Side> sides = {
        [&](std::string*) { return measure(0, decodeOne); },
        [&](std::string*) { return measure(1, decodePlanes); },
        [&](std::string*) { return measure(2, [&] { showOne(onDisplay, false, Form::kPlanes); }); },
        [&](std::string*) {
          return measure(3, [&] { showOne(onDisplay, false, Form::kPicture); });
        },
        [&](std::string*) {
          return measure(4, [&] { showOne(inProgram, false, Form::kPicture); });
        },
        [&](std::string*) { return measure(5, emptyRequest); },
    };
    const bench::RoundsResult result = bench::RunInterleaved(rounds, sides);
    if (!result.failure.empty() || late || !camera.AllDecoded()) {
      std::fprintf(stderr, "display_road_bench: %s\n",
                   !camera.AllDecoded() ? "StreamDecoder refused a picture"
                   : late               ? "a window did not show a picture within 2 s"
                                        : "could not read the X server's processor time");
      return 1;
    }
    if (rate == 0) {
      std::printf(
          "the road to an X display: %dx%d fitted into a %dx%d window (%dx%d), program on "
          "processor %d, X server on %d;\nmedians of interleaved rounds (lowest..highest round), "
          "processor ms per picture, each picture shown before the next is decoded\n",
          kWidth, kHeight, kWindowWidth, kWindowHeight, kFittedWidth, kWindowHeight, allowed[0],
          allowed.back());
    }
    std::printf("\n%s, %d rounds of %.1f s\n", rate == 0 ? "unthrottled" : "25 pictures/s", rounds,
                seconds);
    std::printf("%-26s %22s %22s %22s\n", "", "program ms", "over the decoder", "X server ms");
    for (size_t i = 0; i < sides.size(); ++i) {
      std::vector<double> program, server;
      for (const Figures& f : perRound[i]) {
        program.push_back(f.programMs);
        server.push_back(f.serverMs);
      }
      const bench::Spread p = *bench::Summarise(program);
      const bench::Spread sv = *bench::Summarise(server);
      std::vector<double> over;
      for (double ratio : bench::RatiosAgainst(result, i, 0)) over.push_back((ratio - 1) * 100);
      const bench::Spread o = *bench::Summarise(over);
      char a[64], b[64], c[64];
      std::snprintf(a, sizeof a, "%.4f (%.4f..%.4f)", p.median, p.low, p.high);
      std::snprintf(b, sizeof b, "%+.1f%% (%+.1f..%+.1f)", o.median, o.low, o.high);
      std::snprintf(c, sizeof c, "%.4f (%.4f..%.4f)", sv.median, sv.low, sv.high);
      std::printf("%-26s %22s %22s %22s\n", names[i], a, i == 0 ? "" : b, c);
    }
    std::fflush(stdout);
  }
  return 0;
}
