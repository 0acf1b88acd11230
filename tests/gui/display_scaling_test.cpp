// The live and playback windows on a real X server: the picture scaled by the display lands
// where, and as, the program's own stretch would put it, with what the program drew over it
// and around it exactly as drawn.
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPalette>
#include <QPixmap>
#include <QScreen>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>

#include "platform/qt/qt_window.h"
#include "platform/window/painter.h"
#include "platform/window/planar_pixels.h"
#include "platform/window/window.h"
#include "tests/support/virtual_display.h"

namespace {

using platform::Bitmap;
using platform::Rect;
using platform::Rgb;
using platform::ScreenImage;

constexpr int kWindowW = 320, kWindowH = 240;
// How far the display's bilinear filter may differ from the program's on the steps below.
constexpr int kFilterTolerance = 3;

// A picture whose every channel climbs steeply and falls back every few pixels (a pixel out of
// place is far from the reference), with a top row, as shown, unlike its bottom one.
Bitmap Steps(int w, int h) {
  Bitmap b;
  b.Resize(w, h);
  for (int m = 0; m < h; ++m)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = b.Row(m) + x * 3;
      p[0] = static_cast<uint8_t>((x % 8) * 32);
      p[1] = static_cast<uint8_t>((m % 6) * 48);
      p[2] = static_cast<uint8_t>(m * 255 / (h - 1));
    }
  return b;
}

struct Drawing {
  const char* name;
  int pictureW, pictureH;
  Rect destination;
  Rect overlay;  // shaded over the picture
};

constexpr Drawing kDrawings[] = {
    {"larger, a name over it", 176, 144, {40, 10, 280, 206}, {44, 14, 150, 40}},
    {"smaller", 352, 288, {100, 60, 276, 204}, {100, 190, 276, 204}},
    {"off the left and top", 176, 144, {-30, -20, 300, 250}, {0, 0, 60, 30}},
    // Farther than an X request reaches: the program draws it.
    {"far off the left", 176, 144, {-40000, 10, 300, 230}, {0, 14, 100, 40}},
};

// What the drawing makes: margins filled, the picture placed, the overlay shaded over it.
void Draw(platform::ScreenLock& screen, const Drawing& d, const Bitmap& picture) {
  const Rect& p = d.destination;
  platform::FillRect(screen.CanvasAround(p), {0, 0, kWindowW, kWindowH}, Rgb{20, 40, 60});
  screen.PlacePicture(picture, p.left, p.top, p.Width(), p.Height());
  platform::ShadeRect(screen.CanvasOver(d.overlay), d.overlay, Rgb{255, 255, 255}, 100);
}

ScreenImage Reference(const Drawing& d, const Bitmap& picture) {
  ScreenImage image;
  image.Resize({kWindowW, kWindowH});
  std::recursive_mutex mutex;
  platform::ScreenLock screen(image, std::unique_lock(mutex), nullptr);
  Draw(screen, d, picture);
  return image;
}

bool Inside(const Rect& r, int x, int y) {
  return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

class DisplayScaling : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string why;
    s_display = testing_support::VirtualDisplay::Start(640, 480, std::chrono::seconds(20), &why);
    ASSERT_TRUE(s_display) << why;
    setenv("DISPLAY", s_display->Name().c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    static int argc = 1;
    static char name[] = "display_scaling_tests";
    static char* argv[] = {name, nullptr};
    s_app = std::make_unique<QApplication>(argc, argv);
  }
  static void TearDownTestSuite() {
    s_app.reset();
    s_display.reset();
  }

  // Lets the GUI thread work until the window has shown itself again, at most 5 s.
  static bool ShownAgain(const platform::QtWindow& window, uint64_t before) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (window.Shows() == before) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    QApplication::processEvents();
    return true;
  }

  // The picture window inside a dialog-like top level, as the live view and playback have
  // it; the top level owns it.
  struct Shown {
    std::unique_ptr<QWidget> top;
    platform::QtWindow* window;
    platform::QtWindow* operator->() const { return window; }
    platform::QtWindow& operator*() const { return *window; }
  };
  static Shown ShownWindow() {
    Shown shown{std::make_unique<QWidget>(), nullptr};
    shown.window = new platform::QtWindow(shown.top.get(), platform::PictureScaling::kOnDisplay);
    shown.top->resize(kWindowW, kWindowH);
    shown.window->setGeometry(0, 0, kWindowW, kWindowH);
    const uint64_t before = shown.window->Shows();
    shown.top->show();
    EXPECT_TRUE(ShownAgain(*shown.window, before)) << "the window was never exposed";
    return shown;
  }

  // The window's pixels as the X server holds them.
  static QImage OnScreen(const platform::QtWindow& window) {
    return QGuiApplication::primaryScreen()
        ->grabWindow(window.winId())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
  }

  // The largest difference of a channel inside the picture (outside `exact`) and the count of
  // pixels elsewhere that are not exactly as drawn.
  struct Comparison {
    int worstInPicture = 0;
    int wrongElsewhere = 0;
  };
  static Comparison Compare(const QImage& shown, const ScreenImage& expected, const Drawing& d) {
    Comparison c;
    for (int y = 0; y < kWindowH; ++y)
      for (int x = 0; x < kWindowW; ++x) {
        const QRgb got = shown.pixel(x, y);
        const uint8_t* want = expected.Row(y) + x * 3;
        const int diff = std::max({std::abs(qBlue(got) - want[0]), std::abs(qGreen(got) - want[1]),
                                   std::abs(qRed(got) - want[2])});
        if (Inside(d.destination, x, y) && !Inside(d.overlay, x, y)) {
          c.worstInPicture = std::max(c.worstInPicture, diff);
        } else if (diff != 0) {
          ++c.wrongElsewhere;
        }
      }
    return c;
  }

  // The window as the X server holds it is the drawing as the program makes it: the picture
  // within `tolerance` (two bilinear filters, weights in 128ths there and 256ths here), the
  // rest exact.
  static void ExpectShownAsDrawn(const platform::QtWindow& window, const Drawing& d,
                                 const Bitmap& picture, int tolerance = kFilterTolerance) {
    const Comparison c = Compare(OnScreen(window), Reference(d, picture), d);
    EXPECT_LE(c.worstInPicture, tolerance);
    EXPECT_EQ(c.wrongElsewhere, 0);
  }

  static std::unique_ptr<testing_support::VirtualDisplay> s_display;
  static std::unique_ptr<QApplication> s_app;
};

std::unique_ptr<testing_support::VirtualDisplay> DisplayScaling::s_display;
std::unique_ptr<QApplication> DisplayScaling::s_app;

TEST_F(DisplayScaling, PictureLandsAsTheProgramWouldDrawIt) {
  auto window = ShownWindow();
  ASSERT_TRUE(window->ScaledByDisplay()) << "this display should scale the pictures";
  for (const Drawing& d : kDrawings) {
    SCOPED_TRACE(d.name);
    const Bitmap picture = Steps(d.pictureW, d.pictureH);
    const uint64_t before = window->Shows();
    {
      platform::ScreenLock screen = window->LockScreen();
      Draw(screen, d, picture);
    }
    ASSERT_TRUE(ShownAgain(*window, before));
    ASSERT_TRUE(window->ScaledByDisplay());
    ExpectShownAsDrawn(*window, d, picture);
  }
}

// The decoder's planes of a picture as steep as Steps: luma climbing and falling back every 8
// pixels across, chroma every 6 rows down, the rows repeated as `repeat` says.
platform::PlanarFrame StepPlanes(int w, int h, platform::RowRepeat repeat) {
  platform::PlanarFrame f;
  f.Resize(w, h, repeat);
  for (int m = 0; m < h; ++m)
    for (int x = 0; x < w; ++x)
      f.Y()[m * f.YStride() + x] = static_cast<uint8_t>(16 + (x % 8) * 30);
  for (int m = 0; m < (h + 1) / 2; ++m)
    for (int x = 0; x < (w + 1) / 2; ++x) {
      f.Cb()[m * f.ChromaStride() + x] = static_cast<uint8_t>(40 + (m % 3) * 80);
      f.Cr()[m * f.ChromaStride() + x] = static_cast<uint8_t>(200 - (m % 4) * 50);
    }
  return f;
}

// Planes placed go to the display as they are; it shows them as the program would show the
// picture made from them.
TEST_F(DisplayScaling, PlanesLandAsTheirPictureWould) {
  auto window = ShownWindow();
  ASSERT_TRUE(window->ScaledByDisplay());
  for (platform::RowRepeat repeat :
       {platform::RowRepeat::kNone, platform::RowRepeat::kEvenOverOdd}) {
    for (const Drawing& d : {kDrawings[0], kDrawings[1]}) {
      SCOPED_TRACE(std::string(d.name) +
                   (repeat == platform::RowRepeat::kNone ? "" : ", rows repeated"));
      const platform::PlanarFrame planes = StepPlanes(d.pictureW, d.pictureH, repeat);
      Bitmap picture;
      picture.Resize(d.pictureW, d.pictureH);
      platform::PlanarToBgr(planes.View(), {0, 0, d.pictureW, d.pictureH}, picture);
      const uint64_t before = window->Shows();
      {
        platform::ScreenLock screen = window->LockScreen();
        const Rect& p = d.destination;
        platform::FillRect(screen.CanvasAround(p), {0, 0, kWindowW, kWindowH}, Rgb{20, 40, 60});
        ASSERT_TRUE(screen.PlacePlanes(planes.View(), p.left, p.top, p.Width(), p.Height()));
        platform::ShadeRect(screen.CanvasOver(d.overlay), d.overlay, Rgb{255, 255, 255}, 100);
      }
      ASSERT_TRUE(ShownAgain(*window, before));
      ASSERT_TRUE(window->ScaledByDisplay());
      ExpectShownAsDrawn(*window, d, picture);
    }
  }
}

TEST_F(DisplayScaling, ExposedAgainTheWindowShowsTheSame) {
  auto window = ShownWindow();
  const Drawing& d = kDrawings[0];
  const Bitmap picture = Steps(d.pictureW, d.pictureH);
  uint64_t before = window->Shows();
  {
    platform::ScreenLock screen = window->LockScreen();
    Draw(screen, d, picture);
  }
  ASSERT_TRUE(ShownAgain(*window, before));
  // Unmapped, an X window keeps no pixels; mapped again, all of it is exposed.
  window.top->hide();
  QApplication::processEvents();
  before = window->Shows();
  window.top->show();
  ASSERT_TRUE(ShownAgain(*window, before));
  ExpectShownAsDrawn(*window, d, picture);
}

// The live view's bars and the playback slider are child widgets lying over the picture's
// window: the display must not draw over them, and shows the picture again where one goes.
TEST_F(DisplayScaling, ChildWidgetsOverTheAreaStayOnTop) {
  auto window = ShownWindow();
  auto* bar = new QWidget(window.window);
  bar->setAutoFillBackground(true);
  QPalette palette = bar->palette();
  palette.setColor(QPalette::Window, QColor(250, 0, 250));
  bar->setPalette(palette);
  const Rect under{0, 100, kWindowW, 140};
  bar->setGeometry(under.left, under.top, under.Width(), under.Height());
  bar->show();
  // The toolkit has drawn the bar...
  const auto drawn = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (OnScreen(*window).pixel(160, 120) != qRgb(250, 0, 250)) {
    ASSERT_LT(std::chrono::steady_clock::now(), drawn) << "the bar was never drawn";
    QApplication::processEvents(QEventLoop::AllEvents, 10);
  }

  // ...when a picture comes, drawn and shown by this thread at once, as a decoding thread
  // shows its pictures.
  const Drawing& d = kDrawings[0];
  const Bitmap picture = Steps(d.pictureW, d.pictureH);
  uint64_t before = window->Shows();
  {
    platform::ScreenLock screen = window->LockScreen();
    Draw(screen, d, picture);
  }
  ASSERT_EQ(window->Shows(), before + 1);
  QImage shown = OnScreen(*window);
  int notBar = 0;
  for (int y = under.top; y < under.bottom; ++y)
    for (int x = 0; x < kWindowW; ++x) notBar += shown.pixel(x, y) != qRgb(250, 0, 250);
  EXPECT_EQ(notBar, 0) << "pixels of the bar drawn over";

  before = window->Shows();
  bar->hide();
  ASSERT_TRUE(ShownAgain(*window, before));
  ExpectShownAsDrawn(*window, d, picture);
}

TEST_F(DisplayScaling, SeeThroughChildWidgetsGetABackground) {
  auto window = ShownWindow();
  auto* label = new QLabel(window.window);  // no text, no background of its own
  label->setGeometry(10, 10, 100, 30);
  label->show();
  const uint64_t before = window->Shows();
  {
    platform::ScreenLock screen = window->LockScreen();
    platform::FillRect(screen.GetCanvas(), {0, 0, kWindowW, kWindowH}, Rgb{20, 40, 60});
  }
  ASSERT_EQ(window->Shows(), before + 1);
  QApplication::processEvents();
  const QImage shown = OnScreen(*window);
  const QRgb background = label->palette().color(QPalette::Window).rgb();
  EXPECT_EQ(shown.pixel(60, 25), background) << "the label shows black through";
  EXPECT_EQ(shown.pixel(200, 100), qRgb(20, 40, 60));
}

TEST_F(DisplayScaling, AskedToScaleInTheProgramTheWindowDoes) {
  setenv("TAVIX_PICTURE_SCALING", "program", 1);
  auto window = ShownWindow();
  unsetenv("TAVIX_PICTURE_SCALING");
  EXPECT_FALSE(window->ScaledByDisplay());
  const Drawing& d = kDrawings[1];
  const Bitmap picture = Steps(d.pictureW, d.pictureH);
  const uint64_t before = window->Shows();
  {
    platform::ScreenLock screen = window->LockScreen();
    Draw(screen, d, picture);
  }
  ASSERT_TRUE(ShownAgain(*window, before));
  ExpectShownAsDrawn(*window, d, picture, 0);
}

}  // namespace
