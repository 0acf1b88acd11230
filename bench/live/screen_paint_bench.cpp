// The desktop program's road from a decoded picture to the screen, piece by piece, against the
// stream decoder alone: a 352 x 288 picture fitted into a 1000 x 700 window (855 x 700 at
// x = 72, smoothly scaled), then the window's paint of its whole area.
//
// Every side runs once per round on the same thread, pinned to one processor, in an order
// that turns from round to round; figures are medians over the rounds with the lowest and
// highest round. "paint" is the window's own paint event (QtWindow rendered into an image of
// the display's 32-bit words); "paint as 3-byte pixels" is Qt drawing the window image as
// blue-green-red pixels directly, as the window did before it widened them itself.
#include <QApplication>
#include <QImage>
#include <QPainter>

#include <chrono>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "bench/live/camera_pictures.h"
#include "bench/support/cpu_pinning.h"
#include "bench/support/rounds.h"
#include "platform/qt/qt_window.h"
#include "platform/window/stretch.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRounds = 9;
constexpr int kWidth = 352, kHeight = 288;
constexpr int kWindowWidth = 1000, kWindowHeight = 700;
// The picture fitted into the window, aspect kept: 700 * 352 / 288 = 855.6.
constexpr int kFittedWidth = 855, kFittedX = (kWindowWidth - kFittedWidth) / 2;
constexpr double kSideSeconds = 0.3;

// Milliseconds per call of `work`, called until `kSideSeconds` have passed.
template <typename Work>
double MsPerCall(Work work) {
  const auto start = Clock::now();
  const auto end = start + std::chrono::duration_cast<Clock::duration>(
                               std::chrono::duration<double>(kSideSeconds));
  int calls = 0;
  do {
    for (int i = 0; i < 10; ++i) work();
    calls += 10;
  } while (Clock::now() < end);
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count() / calls;
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const std::vector<int> allowed = bench::AllowedCpus();
  if (allowed.empty() || !bench::PinCallingThread(allowed.front())) {
    std::fprintf(stderr, "screen_paint_bench: cannot pin to a processor\n");
    return 1;
  }

  // The simulator's camera, decoded once for a picture to paint and in a loop for the
  // decoder's figure.
  bench::CameraPictures camera;
  std::string cameraWhy;
  if (!camera.Begin(kWidth, kHeight, &cameraWhy)) {
    std::fprintf(stderr, "screen_paint_bench: %s\n", cameraWhy.c_str());
    return 1;
  }
  const platform::Bitmap& picture = camera.Picture();
  const auto decodeOne = [&] { camera.DecodeNext(); };

  platform::QtWindow window;
  window.resize(kWindowWidth, kWindowHeight);
  window.show();  // offscreen: sized and painted as a shown window, on no display
  app.processEvents();
  if (window.ClientSize() != platform::Size{kWindowWidth, kWindowHeight}) {
    std::fprintf(stderr, "screen_paint_bench: the window did not take its size\n");
    return 1;
  }
  const auto stretchWith = [&](const platform::StretchRowLoops& loops) {
    platform::ScreenLock screen = window.LockScreen();
    platform::SmoothStretchToScreenWith(loops, screen.Image(), picture, kFittedX, 0, kFittedWidth,
                                        kWindowHeight);
  };
  stretchWith(platform::BestRowLoops());
  QImage surface(kWindowWidth, kWindowHeight, QImage::Format_RGB32);
  const auto paint = [&] { window.render(&surface); };
  const auto paintAsBytes = [&] {
    platform::ScreenLock screen = window.LockScreen();
    const platform::ScreenImage& image = screen.Image();
    const QImage pixels(image.pixels.data(), image.width, image.height, image.Stride(),
                        QImage::Format_BGR888);
    QPainter painter(&surface);
    painter.drawImage(QPoint(0, 0), pixels);
  };

  struct Side {
    const char* name;
    std::function<void()> work;
  };
  std::vector<Side> sides = {
      {"decoder alone", decodeOne},
      {"stretch, plain loops", [&] { stretchWith(platform::PlainRowLoops()); }},
  };
  const platform::StretchRowLoops* avx2 = platform::Avx2RowLoops();
  if (avx2) sides.push_back({"stretch, AVX2 loops", [&] { stretchWith(*avx2); }});
  sides.push_back({"paint (32-bit words)", paint});
  sides.push_back({"paint as 3-byte pixels", paintAsBytes});
  std::vector<bench::Side> measured;
  for (const Side& s : sides)
    measured.push_back([&s](std::string*) -> std::optional<double> { return MsPerCall(s.work); });
  const bench::RoundsResult result = bench::RunInterleaved(kRounds, measured);
  if (!result.failure.empty() || !camera.AllDecoded()) {
    std::fprintf(stderr, "screen_paint_bench: %s\n",
                 !camera.AllDecoded() ? "StreamDecoder refused a picture" : result.failure.c_str());
    return 1;
  }

  std::printf(
      "the road to the screen: %dx%d fitted into a %dx%d window (%dx%d), processor %d;\n"
      "medians of %d interleaved rounds (lowest..highest round), ms per picture\n",
      kWidth, kHeight, kWindowWidth, kWindowHeight, kFittedWidth, kWindowHeight, allowed.front(),
      kRounds);
  if (!avx2) std::printf("(no AVX2 on this processor: the stretch runs its plain loops)\n");
  std::printf("%-24s %9s %20s %18s\n", "", "ms", "(range)", "of the decoder");
  for (size_t i = 0; i < sides.size(); ++i) {
    const bench::Spread ms = *bench::Summarise(result.measures[i]);
    const bench::Spread ratio = *bench::Summarise(bench::RatiosAgainst(result, i, 0));
    char range[48];
    std::snprintf(range, sizeof range, "(%.4f..%.4f)", ms.low, ms.high);
    std::printf("%-24s %9.4f %20s %8.0f%% (%.0f..%.0f)\n", sides[i].name, ms.median, range,
                ratio.median * 100, ratio.low * 100, ratio.high * 100);
  }
  // The road as the program takes it: the stretch with the fastest loops, then the paint.
  const size_t stretchSide = avx2 ? 2 : 1;
  const size_t paintSide = avx2 ? 3 : 2;
  std::vector<double> road;
  for (int r = 0; r < kRounds; ++r)
    road.push_back((result.measures[stretchSide][r] + result.measures[paintSide][r]) /
                   result.measures[0][r]);
  const bench::Spread roadRatio = *bench::Summarise(road);
  std::printf("stretch + paint adds %.0f%% (%.0f..%.0f) to the decoder\n", roadRatio.median * 100,
              roadRatio.low * 100, roadRatio.high * 100);
  return 0;
}
