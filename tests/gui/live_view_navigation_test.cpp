// Moving about split views through the live view dialog: the direction keys' highlight, the
// split views known by the view each entry stands for, and taps on usable and unusable cells.
#include <gtest/gtest.h>

#include <QKeyEvent>

#include <optional>
#include <vector>

#include "liveview/presentation/geometry.h"
#include "tests/gui/live_view_fixture.h"

namespace {

struct LiveView : gui_test::LiveViewFixture {
  using LiveViewFixture::LiveViewFixture;

  live::LiveSession& Session() { return dialog->Core().Session(); }
  // Chooses box entry `entry` and waits for its frames, whose active-channel bits are `bits`.
  bool Show(int entry, uint32_t bits) {
    if (Box().currentIndex() != entry) dialog->ChooseCamera(entry);
    return Box().currentIndex() == entry &&
           gui_test::RunUntil([&] { return Session().activeChannelBits.load() == bits; }) &&
           Connected(2);
  }
};

// The share of the pixels on the outline of `cell` (client coordinates) that are the
// highlight's red.
double RedOutline(const QImage& image, const liveview::Rect& cell) {
  int red = 0, all = 0;
  auto count = [&](int x, int y) {
    if (x < 0 || y < 0 || x >= image.width() || y >= image.height()) return;
    const QColor c = image.pixelColor(x, y);
    red += c.red() > 180 && c.green() < 70 && c.blue() < 70;
    ++all;
  };
  for (int x = cell.left + 2; x < cell.right - 2; ++x) {
    count(x, cell.top);
    count(x, cell.bottom - 1);
  }
  for (int y = cell.top + 2; y < cell.bottom - 2; ++y) {
    count(cell.left, y);
    count(cell.right - 1, y);
  }
  return all == 0 ? 0.0 : static_cast<double>(red) / all;
}

// A plain recorder of four cameras offering the split views of `multiview_flags`, whose
// split views have the active channels `split_bits` (unset: its present cameras).
sim::RecorderConfig Plain(uint32_t multiview_flags, std::optional<uint32_t> split_bits) {
  sim::RecorderConfig config;
  config.generation = sim::Generation::kPlain;
  config.multiviewFlags = multiview_flags;
  config.splitViewActiveBits = split_bits;
  return config;
}

// Channels 0, 3 and 4 active: cameras 1 and 4, and a fifth the recorder does not have.
constexpr uint32_t kSplitBits = 0x19;

struct HighlightCase {
  const char* name;
  int entry;      // box entry shown
  uint32_t bits;  // its active channels, as the client keeps them
  int start;      // selected sub-picture before the key
  int key;
  int expected;
};

struct HighlightRecorder {
  const char* name;
  sim::RecorderConfig config;
  std::vector<HighlightCase> cases;
};

TEST(LiveViewKeys, DirectionKeysWalkTheSplitViewTheEntryStandsFor) {
  const HighlightRecorder recorders[] = {
      {"every split view",
       Plain(7, kSplitBits),
       {
           // "9 Channel" at N + 1: the 3x3 view walks its columns 0, 3, 6, 1, 4, ...
           {"3x3 down", 5, 0x19, 0, Qt::Key_Down, 3},
           {"3x3 up wraps to the last usable", 5, 0x19, 0, Qt::Key_Up, 4},
           {"3x3 right wraps to the lowest", 5, 0x19, 4, Qt::Key_Right, 0},
           {"3x3 left wraps to the highest", 5, 0x19, 0, Qt::Key_Left, 4},
           {"3x3 right to the next usable", 5, 0x19, 0, Qt::Key_Right, 3},
           // "16 Channel" at N + 2: columns 0, 4, 8, 12, 1, ...
           {"4x4 down", 6, 0x19, 0, Qt::Key_Down, 4},
           {"4x4 up", 6, 0x19, 0, Qt::Key_Up, 3},
           // "4 Channel" at N keeps only the first four channels: 0 and 3.
           {"2x2 down", 4, 0x09, 0, Qt::Key_Down, 3},
           {"2x2 up", 4, 0x09, 3, Qt::Key_Up, 0},
           {"2x2 left", 4, 0x09, 0, Qt::Key_Left, 3},
           {"single camera forgets the highlight", 0, 0x01, 2, Qt::Key_Right, -1},
       }},
      {"only 9 and 16 channel",
       Plain(6, kSplitBits),
       {
           // "9 Channel" sits at N and is the 3x3 view (all nine channels kept, not four).
           {"9 Channel at N down", 4, 0x19, 0, Qt::Key_Down, 3},
           {"9 Channel at N up", 4, 0x19, 0, Qt::Key_Up, 4},
           // "16 Channel" sits at N + 1 and is walked as the 4x4 view.
           {"16 Channel at N + 1 down", 5, 0x19, 0, Qt::Key_Down, 4},
           {"16 Channel at N + 1 up", 5, 0x19, 0, Qt::Key_Up, 3},
       }},
      {"no usable channel",
       Plain(7, 0),
       {
           {"up stays", 6, 0, 2, Qt::Key_Up, 2},
           {"down stays", 6, 0, 2, Qt::Key_Down, 2},
           {"left stays", 6, 0, 2, Qt::Key_Left, 2},
           {"right stays", 6, 0, 2, Qt::Key_Right, 2},
           {"none selected becomes 0", 4, 0, -1, Qt::Key_Right, 0},
       }},
  };
  for (const HighlightRecorder& r : recorders) {
    SCOPED_TRACE(r.name);
    LiveView view(r.config);
    ASSERT_TRUE(view.Connected());
    for (const HighlightCase& c : r.cases) {
      SCOPED_TRACE(c.name);
      ASSERT_TRUE(view.Show(c.entry, c.bits)) << view.Session().activeChannelBits.load();
      view.Session().selectedSubPicture = c.start;
      view.Key(QEvent::KeyPress, c.key);
      EXPECT_EQ(view.Session().selectedSubPicture.load(), c.expected);
      view.Key(QEvent::KeyRelease, c.key);
    }
  }
}

TEST(LiveViewKeys, TaggedSessionHasNoSplitViewToHighlight) {
  sim::RecorderConfig config;
  config.generation = sim::Generation::kTagged;
  LiveView view(config);
  ASSERT_TRUE(view.Connected());
  view.Session().selectedSubPicture = 2;
  view.Key(QEvent::KeyPress, Qt::Key_Right);
  EXPECT_EQ(view.Session().selectedSubPicture.load(), -1);
  EXPECT_EQ(view.dialog->KeyMoveMask(), 256) << "camera control still hears the key";
  view.Key(QEvent::KeyRelease, Qt::Key_Right);
}

TEST(LiveViewDialog, NineAndSixteenChannelAtTheFirstTwoPlacesKeepTheirViews) {
  LiveView view(Plain(6, std::nullopt));
  ASSERT_TRUE(view.Connected());
  EXPECT_EQ(view.Entries(), QStringList({"Camera 1", "Camera 2", "Camera 3", "Camera 4",
                                         "9 Channel", "16 Channel"}));
  // The largest view offered is asked for and remembered at its own entry, which the box
  // shows.
  const auto views = view.Requests(live::plain::kSelectView);
  ASSERT_FALSE(views.empty());
  EXPECT_EQ(views.front(), std::vector<uint8_t>({18, 0, 0, 0}));
  EXPECT_EQ(view.dialog->Core().Logic().RequestedView(), 5);
  EXPECT_EQ(view.Box().currentIndex(), 5);
  EXPECT_EQ(view.Box().currentText(), "16 Channel");

  // "16 Channel" at N + 1 is drawn as the 4x4 view: channel 4's highlight frames the second
  // row's first of sixteen cells, not the centre of nine.
  ASSERT_TRUE(view.Show(5, 0x0F));
  view.Session().selectedSubPicture = 4;
  ASSERT_TRUE(view.Connected(3));
  const QImage picture = view.dialog->PictureArea().grab().toImage();
  const liveview::CellRects cells = view.dialog->Core().Presentation().LastClientCells();
  EXPECT_GT(RedOutline(picture, cells.grid4[4]), 0.8);
  EXPECT_LT(RedOutline(picture, cells.grid3[4]), 0.5);

  // Choosing "9 Channel" at N asks for the 3x3 view, which this recorder offers, and its
  // pictures come.
  view.dialog->ChooseCamera(4);
  ASSERT_TRUE(gui_test::RunUntil([&] {
    return view.Requests(live::plain::kSelectView).back() == std::vector<uint8_t>({17, 0, 0, 0});
  }));
  EXPECT_TRUE(view.Connected(3)) << "pictures of the 3x3 view";
}

struct TapCase {
  const char* name;
  int entry;        // split view shown
  int cells;        // the view it stands for: 4, 9 or 16 cells
  uint32_t bits;    // its active channels
  int position;     // row-major cell tapped
  bool fullScreen;  // full screen after the tap
  int openedEntry;  // box entry after the tap
};

struct TapRecorder {
  const char* name;
  sim::RecorderConfig config;
  std::vector<TapCase> cases;
};

TEST(LiveViewTaps, UnusableCellsKeepFullScreenOnlyInTheLargerViews) {
  // Channels 0, 3 and 4 are active; with four cameras channel 4 is not below N either.
  const TapRecorder recorders[] = {
      {"only 9 and 16 channel",
       Plain(6, kSplitBits),
       {
           // "16 Channel" at N + 1 is tapped as the 4x4 view, "9 Channel" at N as the 3x3.
           {"4x4 inactive channel", 5, 16, 0x19, 1, true, 5},
           {"4x4 channel past the cameras", 5, 16, 0x19, 4, true, 5},
           {"4x4 usable channel", 5, 16, 0x19, 3, false, 3},
           {"3x3 at N, inactive channel", 4, 9, 0x19, 2, true, 4},
           {"3x3 at N, usable channel", 4, 9, 0x19, 3, false, 3},
       }},
      {"every split view",
       Plain(7, kSplitBits),
       {
           {"3x3 inactive channel", 5, 9, 0x19, 1, true, 5},
           {"2x2 inactive channel", 4, 4, 0x09, 1, false, 4},
           {"2x2 usable channel", 4, 4, 0x09, 3, false, 3},
       }},
  };
  for (const TapRecorder& r : recorders) {
    SCOPED_TRACE(r.name);
    LiveView view(r.config);
    ASSERT_TRUE(view.Connected());
    for (const TapCase& c : r.cases) {
      SCOPED_TRACE(c.name);
      ASSERT_TRUE(view.Show(c.entry, c.bits));
      ASSERT_FALSE(view.dialog->FullScreen());
      const liveview::CellRects cells = view.dialog->Core().Presentation().LastClientCells();
      const liveview::Rect cell = c.cells == 16  ? cells.grid4[c.position]
                                  : c.cells == 9 ? cells.grid3[c.position]
                                                 : cells.grid2[c.position];
      ASSERT_FALSE(cell.IsEmpty());
      const QPoint centre((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2);
      view.Tap(centre);
      EXPECT_EQ(view.dialog->FullScreen(), c.fullScreen);
      EXPECT_EQ(view.dialog->isFullScreen(), c.fullScreen);
      EXPECT_EQ(view.Box().currentIndex(), c.openedEntry);
      // The next tap leaves full screen or goes back to the split view.
      view.Tap(centre);
      EXPECT_FALSE(view.dialog->FullScreen());
      EXPECT_FALSE(view.dialog->isFullScreen());
      EXPECT_EQ(view.Box().currentIndex(), c.entry);
    }
  }
}

}  // namespace
