// Function bars: capabilities, transitions and preset pages.
#include <gtest/gtest.h>

#include "liveview/session/function_bars.h"

namespace {

using liveview::Bar;
using liveview::FunctionBars;
namespace cmd = liveview::command;

std::vector<int> ShownPresets(const FunctionBars& bars) {
  std::vector<int> shown;
  for (int n = 1; n <= 16; ++n) {
    if (!bars.Hidden(cmd::GoPreset(n))) shown.push_back(n);
  }
  return shown;
}

TEST(FunctionBars, EveryBarHasItsButtonsInOrder) {
  size_t total = 0;
  for (const auto& layout : liveview::BarLayouts()) total += layout.buttons.size();
  EXPECT_EQ(total, 8u + 6 + 7 + 22 + 8 + 9 + 3 + 17 + 22 + 5);
  EXPECT_EQ(cmd::GoPreset(8), 32802u);
  EXPECT_EQ(cmd::GoPreset(9), 32882u);
  EXPECT_EQ(cmd::GoPreset(16), 32891u);
}

TEST(FunctionBars, CapabilityBitsZeroHideEveryCameraButton) {
  FunctionBars bars;
  bars.ApplyCapabilities(0, true, 0);
  EXPECT_EQ(bars.ShownBars(), (std::vector<Bar>{Bar::kMain}));
  for (uint32_t id : {cmd::kMoveLeft, cmd::kMoveUp, cmd::kMoveDown, cmd::kMoveRight, cmd::kMoveHome, cmd::kAutoMove,
                      cmd::kAutoFocus, cmd::kFocusFar, cmd::kFocusNear, cmd::kZoomIn, cmd::kZoomOut,
                      cmd::kPresetFunction, cmd::kIoFunction, cmd::kMonitoringFunction}) {
    EXPECT_TRUE(bars.Hidden(id)) << id;
  }
  EXPECT_FALSE(bars.Hidden(32803)) << "the focus bar's Back";
  EXPECT_FALSE(bars.Hidden(32804)) << "the move bar's Back";
  EXPECT_FALSE(bars.Hidden(cmd::kSnapshot)) << "never hidden";
  EXPECT_FALSE(bars.Hidden(cmd::kFocusFunction));
}

TEST(FunctionBars, EveryCapabilityBitShowsItsButtons) {
  FunctionBars bars;
  bars.ApplyCapabilities(0xFFFFFFFF, true, 3);
  for (uint32_t id : {cmd::kMoveLeft, cmd::kMoveUp, cmd::kMoveDown, cmd::kMoveRight, cmd::kMoveHome, cmd::kAutoMove,
                      cmd::kAutoFocus, cmd::kFocusFar, cmd::kFocusNear, cmd::kZoomIn, cmd::kZoomOut,
                      cmd::kPresetFunction, cmd::kIoFunction, cmd::kMonitoringFunction, cmd::kCurrentMonitoring,
                      cmd::kStopCurrentMonitoring, cmd::kStartAllMonitoring, cmd::kStopAllMonitoring}) {
    EXPECT_FALSE(bars.Hidden(id)) << id;
  }
  // Three modules: module buttons 1-3 only.
  for (uint32_t k = 0; k < 8; ++k) EXPECT_EQ(bars.Hidden(cmd::kFirstModule + k), k >= 3) << k;
  // The preset bar as the capabilities lay it out: presets 1-7 and the first Next.
  EXPECT_EQ(ShownPresets(bars), (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
  EXPECT_FALSE(bars.Hidden(cmd::kNextPage1));
  EXPECT_TRUE(bars.Hidden(cmd::kNextPage2));
}

TEST(FunctionBars, PresetPages) {
  FunctionBars bars;
  bars.ApplyCapabilities(0xFFFF, true, 0);
  bars.EnterPreset(true, 7);
  EXPECT_EQ(ShownPresets(bars), (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
  EXPECT_TRUE(bars.Hidden(cmd::kNextPage1)) << "K = 7: no Next on page 1";

  bars.PresetPage(1, 10);
  EXPECT_FALSE(bars.Hidden(cmd::kNextPage1));
  bars.PresetPage(2, 10);
  EXPECT_EQ(ShownPresets(bars), (std::vector<int>{8, 9, 10}));
  EXPECT_FALSE(bars.Hidden(cmd::kNextPage2));
  bars.PresetPage(3, 10);  // "Next" 32892 with fewer than 15 presets leads back to page 1
  EXPECT_EQ(ShownPresets(bars).size(), 10u);
  EXPECT_TRUE(bars.Hidden(cmd::kNextPage3));

  bars.PresetPage(3, 16);
  EXPECT_EQ(ShownPresets(bars), (std::vector<int>{15, 16}));
  EXPECT_FALSE(bars.Hidden(cmd::kPreviousPage3));
  bars.PresetPage(1, 16);
  EXPECT_FALSE(bars.Hidden(cmd::kNextPage3));
}

TEST(FunctionBars, Transitions) {
  FunctionBars bars;
  bars.ApplyCapabilities(0x80, false, 0);
  EXPECT_FALSE(bars.Hidden(cmd::kPresetFunction)) << "bit 7 shows it even without pan/tilt/zoom";
  EXPECT_TRUE(bars.EnterPreset(false, 16));
  EXPECT_TRUE(bars.ShownBars().empty()) << "no camera control: nothing is shown";
  bars.ApplyCapabilities(0x80, false, 0);
  EXPECT_EQ(bars.ShownBars(), (std::vector<Bar>{Bar::kMain}));

  bars.EnterModule();
  EXPECT_TRUE(bars.IoMode());
  EXPECT_EQ(bars.ShownBars(), (std::vector<Bar>{Bar::kModule}));
  EXPECT_TRUE(bars.BackToCamera());
  EXPECT_FALSE(bars.IoMode());
  EXPECT_EQ(bars.ShownBars(), (std::vector<Bar>{Bar::kMain}));

  bars.EnterMonitoring();
  bars.BackFromMonitoring();
  EXPECT_EQ(bars.ShownBars(), (std::vector<Bar>{Bar::kMain}));
  EXPECT_TRUE(bars.EnterImage());
  EXPECT_EQ(bars.ShownBars(), (std::vector<Bar>{Bar::kImage}));
}

}  // namespace
