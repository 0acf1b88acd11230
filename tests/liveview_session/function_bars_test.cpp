// Function bars: capabilities, transitions and preset pages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "liveview/session/function_bars.h"

namespace {

using liveview::Bar;
using liveview::FunctionBars;
namespace cmd = liveview::command;

// Collects the presets not hidden, in ascending order, by asking about each of the 16 preset ids
// through GoPreset. The loop has to go through GoPreset because the ids do not run on evenly:
// preset 9 is 32882 but preset 16 is 32891, two more than counting up would give.
std::vector<int> ShownPresets(const FunctionBars& bars) {
  std::vector<int> shown;
  for (int n = 1; n <= 16; ++n) {
    if (!bars.Hidden(cmd::GoPreset(n))) shown.push_back(n);
  }
  return shown;
}

// The ten terms add up to 107 buttons, one term for each bar. Only the total is compared, so a
// button added to a bar must be added to its term here. The 8u makes the sum unsigned, like the
// size_t it is compared with.
TEST(FunctionBars, EveryBarHasItsButtonsInOrder) {
  size_t total = 0;
  for (const auto& layout : liveview::BarLayouts()) total += layout.buttons.size();
  EXPECT_EQ(total, 8u + 6 + 7 + 22 + 8 + 9 + 3 + 17 + 22 + 5);
  EXPECT_EQ(cmd::GoPreset(8), 32802u);
  EXPECT_EQ(cmd::GoPreset(9), 32882u);
  EXPECT_EQ(cmd::GoPreset(16), 32891u);
}

// With no capability bit set and no module, the main bar is still the one shown, and buttons that
// do not depend on a bit stay available on every bar.
TEST(FunctionBars, CapabilityBitsZeroHideEveryCameraButton) {
  FunctionBars bars;
  bars.ApplyCapabilities(0, true, 0);
  EXPECT_EQ(bars.ShownBars(), (std::vector<Bar>{Bar::kMain}));
  for (uint32_t id : {cmd::kMoveLeft, cmd::kMoveUp, cmd::kMoveDown, cmd::kMoveRight, cmd::kMoveHome, cmd::kAutoMove,
                      cmd::kAutoFocus, cmd::kFocusFar, cmd::kFocusNear, cmd::kZoomIn, cmd::kZoomOut,
                      cmd::kPresetFunction, cmd::kIoFunction, cmd::kMonitoringFunction}) {
    EXPECT_TRUE(bars.Hidden(id)) << id;
  }
  // The Back buttons have to survive even when the rest of their bar is hidden, or the user could
  // not leave the bar.
  EXPECT_FALSE(bars.Hidden(32803)) << "the focus bar's Back";
  EXPECT_FALSE(bars.Hidden(32804)) << "the move bar's Back";
  EXPECT_FALSE(bars.Hidden(cmd::kSnapshot)) << "never hidden";
  EXPECT_FALSE(bars.Hidden(cmd::kFocusFunction));
}

// The opposite extreme of the test before: all 32 bits set and three modules. The module count is
// a separate argument, so the bits alone do not bring up all eight module buttons.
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

// Presets are laid out seven to a page: 1-7, 8-14 and 15-16. The second argument of PresetPage is
// the number of presets, which decides both the buttons on a page and whether a further page
// exists.
TEST(FunctionBars, PresetPages) {
  FunctionBars bars;
  bars.ApplyCapabilities(0xFFFF, true, 0);
  bars.EnterPreset(true, 7);
  EXPECT_EQ(ShownPresets(bars), (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
  EXPECT_TRUE(bars.Hidden(cmd::kNextPage1)) << "K = 7: no Next on page 1";

  // Ten presets are more than the seven of page 1, so Next appears, where seven left it hidden.
  bars.PresetPage(1, 10);
  EXPECT_FALSE(bars.Hidden(cmd::kNextPage1));
  bars.PresetPage(2, 10);
  EXPECT_EQ(ShownPresets(bars), (std::vector<int>{8, 9, 10}));
  EXPECT_FALSE(bars.Hidden(cmd::kNextPage2));
  bars.PresetPage(3, 10);  // "Next" 32892 with fewer than 15 presets leads back to page 1
  // Ten and not seven: page 1 hides only presets above the count, so 8 to 10 stay unhidden behind
  // the first seven. Page 2, by contrast, hides 1 to 7, as the list above shows.
  EXPECT_EQ(ShownPresets(bars).size(), 10u);
  EXPECT_TRUE(bars.Hidden(cmd::kNextPage3));

  // Page 3 exists from 15 presets on. With 16 it holds the two left over after 2 * 7 = 14.
  bars.PresetPage(3, 16);
  EXPECT_EQ(ShownPresets(bars), (std::vector<int>{15, 16}));
  EXPECT_FALSE(bars.Hidden(cmd::kPreviousPage3));
  bars.PresetPage(1, 16);
  // Page 1 leaves the later pages' buttons unhidden when those pages exist. With ten presets the
  // same button was hidden, because there was no page 3.
  EXPECT_FALSE(bars.Hidden(cmd::kNextPage3));
}

// Walks one object through the bars in sequence, so each step starts from the bar the step before
// it left; reordering the steps changes what is checked.
TEST(FunctionBars, Transitions) {
  FunctionBars bars;
  bars.ApplyCapabilities(0x80, false, 0);
  EXPECT_FALSE(bars.Hidden(cmd::kPresetFunction)) << "bit 7 shows it even without pan/tilt/zoom";
  EXPECT_TRUE(bars.EnterPreset(false, 16));
  EXPECT_TRUE(bars.ShownBars().empty()) << "no camera control: nothing is shown";
  // Applying the capabilities again brings the main bar back after the refused control left no bar
  // shown. The steps below need that starting point.
  bars.ApplyCapabilities(0x80, false, 0);
  EXPECT_EQ(bars.ShownBars(), (std::vector<Bar>{Bar::kMain}));

  // Entering the module bar also turns the in/out mode on, and BackToCamera must turn it off again
  // as well as change the bar.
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

// A tagged recorder takes no quality, size, turn or status request: those buttons go, the
// rest of the image bar and the main bar stay as the capabilities left them.
TEST(FunctionBars, ATaggedRecordersBarsOfferNoCommandItCannotTake) {
  FunctionBars bars;
  bars.ApplyCapabilities(1u << 11, false, 1);
  // Withdrawing works on top of the hidden state the capabilities set, so it has to come after
  // ApplyCapabilities; a later ApplyCapabilities undoes it.
  bars.WithdrawUnsentCommands();
  for (uint32_t id : {cmd::kHighQuality, cmd::kMidQuality, cmd::kLowQuality, cmd::kRotate,
                      cmd::kSize320, cmd::kSize176, cmd::kViewCameraStatus})
    EXPECT_TRUE(bars.Hidden(id)) << id;
  // 32816 is the image bar's Back button. The literal needs the explicit uint32_t because all
  // elements of the braced list must have the same type.
  for (uint32_t id :
       {cmd::kSnapshot, cmd::kImageFunction, cmd::kIoFunction, cmd::kExit, uint32_t{32816}})
    EXPECT_FALSE(bars.Hidden(id)) << id;
  EXPECT_EQ(bars.ShownBars(), (std::vector<Bar>{Bar::kMain}));
  // A later application of the capabilities (a plain recorder's camera change) offers them
  // again; a tagged session withdraws them after each.
  bars.ApplyCapabilities(0, false, 0);
  EXPECT_FALSE(bars.Hidden(cmd::kRotate));
}

// BackCommand depends on the bar shown at the moment, so the test returns to the main bar before
// entering the next one. It gives 0 both when no bar is shown and on the main bar, so 0 must not
// be sent as a command.
TEST(FunctionBars, BackIsTheFirstButtonOfTheSubBarShown) {
  FunctionBars bars;
  EXPECT_EQ(bars.BackCommand(), 0u) << "no bar shown";
  bars.ApplyCapabilities(0xFFFFFFFF, true, 2);
  EXPECT_EQ(bars.BackCommand(), 0u) << "the main bar has none";
  bars.EnterImage();
  EXPECT_EQ(bars.BackCommand(), 32816u);
  bars.BackToCamera();
  bars.EnterMove(true);
  EXPECT_EQ(bars.BackCommand(), 32804u);
  bars.BackToCamera();
  bars.EnterMonitoring();
  EXPECT_EQ(bars.BackCommand(), 32879u);
  bars.BackFromMonitoring();
  bars.EnterModule();
  bars.SelectModule(1);
  EXPECT_EQ(bars.BackCommand(), cmd::kBackToModules) << "the in/out bar's way back";
}

// The buttons of the output bar that are shown, as outputs ("1".."16") and paging ids.
std::vector<std::string> ShownOutputButtons(const FunctionBars& bars) {
  std::vector<std::string> shown;
  for (const auto& layout : liveview::BarLayouts()) {
    if (layout.bar != Bar::kOutput) continue;
    for (uint32_t id : layout.buttons) {
      if (bars.Hidden(id)) continue;
      // OutputOf gives 0 for an id that is not an output, which tells paging and Back buttons
      // apart: 32863 becomes "16", 32864 becomes "#32864". The result keeps the order of the bar's
      // layout, so the expected lists depend on that order.
      const int n = cmd::OutputOf(id);
      shown.push_back(n ? std::to_string(n) : "#" + std::to_string(id));
    }
  }
  return shown;
}

struct OutputPageCase {
  const char* name;
  // The number of outputs of the module, passed unchanged to each OutputPage call of the case.
  uint32_t outputs;
  std::vector<int> pages;  // pages laid out in turn; the last one is checked
  std::vector<std::string> shown;
};

// Outputs page like presets, seven to a page, with a third page only from 15 outputs on. A first
// page with further pages leaves their buttons unhidden too, hence 8 to 10 in its list. Asking for
// page 3 with 10 outputs must give exactly the list of page 1, whatever page was laid out before.
TEST(FunctionBars, OutputPagesOfferTheModulesOutputs) {
  const OutputPageCase cases[] = {
      {"7 outputs: no paging", 7, {1}, {"#32864", "1", "2", "3", "4", "5", "6", "7"}},
      {"10 outputs: the first page offers the next pages",
       10,
       {1},
       {"#32864", "#32895", "1", "2", "3", "4", "5", "6", "7", "#32898", "#32896", "8", "9", "10"}},
      {"10 outputs: the second page shows outputs 8 to 10",
       10,
       {1, 2},
       {"#32898", "#32896", "8", "9", "10"}},
      {"10 outputs: no third page, the first instead",
       10,
       {1, 2, 3},
       {"#32864", "#32895", "1", "2", "3", "4", "5", "6", "7", "#32898", "#32896", "8", "9", "10"}},
      {"16 outputs: the third page shows outputs 15 and 16",
       16,
       {1, 2, 3},
       {"#32899", "#32897", "15", "16"}},
      {"15 outputs: the third page shows output 15", 15, {1, 3}, {"#32899", "#32897", "15"}},
      {"16 outputs: the second page stops at 14",
       16,
       {1, 2},
       {"#32898", "#32896", "8", "9", "10", "11", "12", "13", "14"}},
  };
  for (const OutputPageCase& c : cases) {
    SCOPED_TRACE(c.name);
    FunctionBars bars;
    bars.ApplyCapabilities(0xFFF, true, 1);
    bars.EnterModule();
    bars.SelectModule(1);
    // OutputPage also switches from the in/out bar, where SelectModule led, to the output bar; the
    // check below relies on it.
    for (int page : c.pages) bars.OutputPage(page, c.outputs);
    EXPECT_EQ(bars.ShownBars(), (std::vector<Bar>{Bar::kOutput}));
    EXPECT_EQ(ShownOutputButtons(bars), c.shown);
  }
}

struct IoTransitionCase {
  const char* name;
  // A plain function pointer is enough because the lambdas capture nothing; one that captured a
  // variable would not convert to it.
  void (*act)(FunctionBars&);
  std::vector<Bar> shown;
};

// Each case starts on the module bar of a fresh object with eight modules, and its action makes
// the remaining steps. BackToInOut is told which bar is being left, so the same way back serves
// inputs and outputs.
TEST(FunctionBars, IoBarTransitions) {
  const IoTransitionCase cases[] = {
      {"a module leads to the in/out bar",
       [](FunctionBars& b) { b.SelectModule(3); },
       {Bar::kInOut}},
      {"back to the modules",
       [](FunctionBars& b) {
         b.SelectModule(3);
         b.BackToModules();
       },
       {Bar::kModule}},
      {"Get Input shows the input bar",
       [](FunctionBars& b) {
         b.SelectModule(3);
         b.ShowInputs();
       },
       {Bar::kInput}},
      {"back from the inputs",
       [](FunctionBars& b) {
         b.SelectModule(3);
         b.ShowInputs();
         b.BackToInOut(Bar::kInput);
       },
       {Bar::kInOut}},
      {"back from the outputs",
       [](FunctionBars& b) {
         b.SelectModule(3);
         // Pages twice first, so that the way back is checked from a later output page: it leads
         // straight to the in/out bar, not to page 1.
         b.OutputPage(1, 16);
         b.OutputPage(2, 16);
         b.BackToInOut(Bar::kOutput);
       },
       {Bar::kInOut}},
      {"back to the camera from the module bar",
       [](FunctionBars& b) { b.BackToCamera(); },
       {Bar::kMain}},
  };
  for (const IoTransitionCase& c : cases) {
    SCOPED_TRACE(c.name);
    FunctionBars bars;
    bars.ApplyCapabilities(0xFFF, true, 8);
    bars.EnterModule();
    c.act(bars);
    EXPECT_EQ(bars.ShownBars(), c.shown);
  }
}

// The module number counts from 1, with 0 for none chosen. Going back to the module bar keeps both
// the choice and the in/out mode; only BackToCamera ends the mode.
TEST(FunctionBars, TheChosenModuleStaysAndTheInputButtonsStayHidden) {
  FunctionBars bars;
  bars.ApplyCapabilities(0xFFF, true, 8);
  EXPECT_EQ(bars.SelectedModule(), 0) << "none at the start";
  bars.EnterModule();
  bars.SelectModule(5);
  bars.ShowInputs();
  // All 16 input buttons stay hidden on the input bar itself, while its Back button is shown.
  for (int n = 0; n < 16; ++n) EXPECT_TRUE(bars.Hidden(cmd::kFirstInput + n)) << n;
  EXPECT_FALSE(bars.Hidden(cmd::kBackFromInputs));
  bars.BackToInOut(Bar::kInput);
  bars.BackToModules();
  EXPECT_EQ(bars.SelectedModule(), 5);
  EXPECT_TRUE(bars.IoMode());
  bars.BackToCamera();
  EXPECT_FALSE(bars.IoMode());
}

// The in/out commands form three separate id ranges. The ids just outside them are checked too:
// 32830 lies in the gap between the first two, and 32821, 32868, 32894 and 32900 border the
// ranges.
TEST(FunctionBars, IoBarCommandsAreKnownByTheirIds) {
  for (uint32_t id = 32822; id <= 32829; ++id) EXPECT_TRUE(cmd::IsIoBarCommand(id)) << id;
  for (uint32_t id = 32831; id <= 32867; ++id) EXPECT_TRUE(cmd::IsIoBarCommand(id)) << id;
  for (uint32_t id = 32895; id <= 32899; ++id) EXPECT_TRUE(cmd::IsIoBarCommand(id)) << id;
  for (uint32_t id : {32820u, 32821u, 32830u, 32868u, 32893u, 32894u, 32900u})
    EXPECT_FALSE(cmd::IsIoBarCommand(id)) << id;
  // Outputs run from 32848 for output 1 to 32863 for output 16, so an output is its id less 32847:
  // 32850 gives 3. 32864 would give 17, which is no output, hence 0.
  EXPECT_EQ(cmd::ForceOutput(3), 32850u);
  EXPECT_EQ(cmd::OutputOf(32863), 16);
  EXPECT_EQ(cmd::OutputOf(32864), 0);
}

}  // namespace
