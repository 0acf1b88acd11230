// Function bar state, transitions, capabilities and preset pages.
#include "liveview/session/function_bars.h"

#include <algorithm>

#include "ptz/dispatch/ptz_commands.h"
#include "resources/toolbars.h"

namespace liveview {

// The ids come from the PTZ command table, so the bar and the command dispatch share one
// numbering. The range of n is not checked here.
uint32_t command::GoPreset(int n) {
  return ptz::PresetCommandId(n);
}

// Three closed ranges: 32822..32829 for the modules, 32831..32867 from the first input to "Back to
// Module Function", and 32895..32899 for output paging. Their ends matter: 32868 and the preset
// paging id 32894 lie just outside.
bool command::IsIoBarCommand(uint32_t id) {
  return (id >= kFirstModule && id <= kFirstModule + 7) || (id >= 32831 && id <= 32867) ||
         (id >= 32895 && id <= 32899);
}

// Built once, on the first call; the returned reference stays valid afterwards.
const std::vector<BarLayout>& BarLayouts() {
  // The dialog creates the bars in this order, each from its toolbar resource.
  static const std::vector<BarLayout> layouts = [] {
    std::vector<BarLayout> all;
    for (Bar bar : {Bar::kMain, Bar::kFocus, Bar::kMove, Bar::kPreset, Bar::kImage, Bar::kModule,
                    Bar::kInOut, Bar::kInput, Bar::kOutput, Bar::kMonitoring}) {
      const res::ToolbarTemplate* toolbar = res::FindToolbar(static_cast<int>(bar));
      BarLayout layout{bar, {}};
      // A bar whose toolbar resource is not found stays in the list with no buttons, so callers
      // must not assume a first button.
      if (toolbar) layout.buttons.assign(toolbar->commands.begin(), toolbar->commands.end());
      all.push_back(std::move(layout));
    }
    return all;
  }();
  return layouts;
}

// m_hidden holds only the hidden ids: an id never mentioned counts as visible, and repeating a
// call changes nothing.
void FunctionBars::SetHidden(uint32_t id, bool hidden) {
  if (hidden) {
    m_hidden.insert(id);
  } else {
    m_hidden.erase(id);
  }
}

void FunctionBars::HideAllOf(Bar bar) {
  for (const BarLayout& layout : BarLayouts()) {
    if (layout.bar != bar) continue;
    for (uint32_t id : layout.buttons) SetHidden(id, true);
  }
}

// ApplyCapabilities makes these seven buttons visible again, so this has to follow every call of
// it.
void FunctionBars::WithdrawUnsentCommands() {
  for (uint32_t id : {command::kViewCameraStatus, command::kHighQuality, command::kMidQuality,
                      command::kLowQuality, command::kRotate, command::kSize320, command::kSize176})
    SetHidden(id, true);
}

// Takes the button from the layout without consulting m_hidden. If several sub-bars were shown,
// the first in BarLayouts order would win.
uint32_t FunctionBars::BackCommand() const {
  for (const BarLayout& layout : BarLayouts())
    if (layout.bar != Bar::kMain && Shown(layout.bar) && !layout.buttons.empty())
      return layout.buttons.front();
  return 0;
}

// Bits count from 0, so bit 11 is the value 2048. Buttons not named here keep the state they had.
void FunctionBars::ApplyCapabilities(uint32_t b, bool p, uint32_t m) {
  auto bit = [b](int n) { return ((b >> n) & 1) != 0; };
  // Whatever sub-bar was open is closed, leaving the main bar alone.
  m_shown.clear();
  Show(Bar::kMain);
  SetHidden(command::kFocusFunction, !p);
  SetHidden(command::kMoveFunction, !p);
  SetHidden(command::kAutoMove, !bit(6));
  SetHidden(command::kMoveLeft, !bit(3));
  SetHidden(command::kMoveRight, !bit(3));
  SetHidden(command::kMoveUp, !bit(2));
  SetHidden(command::kMoveDown, !bit(2));
  SetHidden(command::kMoveHome, !bit(0));
  SetHidden(command::kZoomIn, !bit(4));
  SetHidden(command::kZoomOut, !bit(4));
  SetHidden(command::kFocusFar, !bit(5));
  SetHidden(command::kFocusNear, !bit(5));
  SetHidden(command::kAutoFocus, !bit(1));
  for (uint32_t id : {command::kViewCameraStatus, command::kHighQuality, command::kMidQuality,
                      command::kLowQuality, command::kRotate, command::kSize320, command::kSize176,
                      command::kGetInput}) {
    SetHidden(id, false);
  }
  if (bit(7)) {
    SetHidden(command::kPresetFunction, false);
    SetHidden(32805, false);
    // Starts with presets 1 to 7 whatever the camera's count, which is not known here; EnterPreset
    // lays the page out again from the real count.
    for (int n = 1; n <= 16; ++n) SetHidden(command::GoPreset(n), n > 7);
    SetHidden(command::kNextPage1, false);
    for (uint32_t id : {command::kNextPage2, command::kNextPage3, command::kPreviousPage2,
                        command::kPreviousPage3}) {
      SetHidden(id, true);
    }
  } else {
    SetHidden(command::kPresetFunction, true);
  }
  if (m != 0 && bit(11)) {
    SetHidden(command::kIoFunction, false);
    // With m = 3, ids 32822..32824 are visible and 32825..32829 hidden; more than eight modules
    // still give eight buttons.
    for (uint32_t k = 0; k < 8; ++k) SetHidden(command::kFirstModule + k, k >= m);
  } else {
    SetHidden(command::kIoFunction, true);
  }
  // Either right is enough to offer the bar; inside it, bit 8 governs the starting commands and
  // bit 9 the stopping ones.
  SetHidden(command::kMonitoringFunction, !(bit(8) || bit(9)));
  SetHidden(command::kCurrentMonitoring, !bit(8));
  SetHidden(command::kStartAllMonitoring, !bit(8));
  SetHidden(command::kStopCurrentMonitoring, !bit(9));
  SetHidden(command::kStopAllMonitoring, !bit(9));
}

bool FunctionBars::EnterFocus(bool has_ptz) {
  Hide(Bar::kMain);
  // Without pan/tilt/zoom no bar takes the main bar's place; ApplyCapabilities hides the focus and
  // move buttons for such a camera.
  if (has_ptz) Show(Bar::kFocus);
  return true;
}

bool FunctionBars::EnterMove(bool has_ptz) {
  Hide(Bar::kMain);
  if (has_ptz) Show(Bar::kMove);
  return true;
}

bool FunctionBars::EnterPreset(bool has_ptz, uint32_t preset_count) {
  Hide(Bar::kMain);
  if (has_ptz) {
    Show(Bar::kPreset);
    // Always reopens at page 1, so a page left over from an earlier visit does not reappear.
    PresetPage(1, preset_count);
  }
  return true;
}

bool FunctionBars::EnterImage() {
  Hide(Bar::kMain);
  Show(Bar::kImage);
  return true;
}

bool FunctionBars::EnterModule() {
  Hide(Bar::kMain);
  Show(Bar::kModule);
  // I/O mode lasts through the in/out, input and output bars until BackToCamera ends it, and
  // IoValuesShown follows it.
  m_ioMode = true;
  return true;
}

bool FunctionBars::EnterMonitoring() {
  Hide(Bar::kMain);
  Show(Bar::kMonitoring);
  return true;
}

bool FunctionBars::BackToCamera() {
  m_ioMode = false;
  // Hiding a bar that is not shown does nothing, so the caller need not say which one it leaves.
  // The monitoring bar is not among them; BackFromMonitoring closes it.
  for (Bar bar : {Bar::kFocus, Bar::kPreset, Bar::kImage, Bar::kMove, Bar::kModule, Bar::kInOut,
                  Bar::kInput, Bar::kOutput}) {
    Hide(bar);
  }
  Show(Bar::kMain);
  return true;
}

void FunctionBars::BackFromMonitoring() {
  Hide(Bar::kMonitoring);
  Show(Bar::kMain);
}

void FunctionBars::PresetPage(int page, uint32_t k) {
  if (page == 3 && k < 15) page = 1;
  // Everything is hidden first, so each case only has to name what its page shows.
  HideAllOf(Bar::kPreset);
  // Clamped while still unsigned, so a huge count cannot turn negative in the cast; there are 16
  // preset buttons at most.
  const int count = static_cast<int>(std::min<uint32_t>(k, 16));
  switch (page) {
    case 1:
      SetHidden(32805, false);
      if (k >= 8) {
        SetHidden(command::kPreviousPage2, false);
        SetHidden(command::kNextPage1, false);
        SetHidden(command::kNextPage2, false);
      }
      if (k >= 15) {
        SetHidden(command::kNextPage3, false);
        SetHidden(command::kPreviousPage3, false);
      }
      for (int n = 1; n <= count; ++n) SetHidden(command::GoPreset(n), false);
      break;
    case 2:
      // With 10 presets this shows 8 to 10, with 16 it shows 8 to 14, and with fewer than 8 the
      // loop does not run.
      for (int n = 8; n <= std::min(count, 14); ++n) SetHidden(command::GoPreset(n), false);
      SetHidden(command::kNextPage2, false);
      SetHidden(command::kPreviousPage2, false);
      break;
    default:
      // Page 3 gets here only with at least 15 presets, so just the sixteenth needs a test.
      SetHidden(command::GoPreset(15), false);
      if (k >= 16) SetHidden(command::GoPreset(16), false);
      SetHidden(command::kNextPage3, false);
      SetHidden(command::kPreviousPage3, false);
      break;
  }
}

bool FunctionBars::SelectModule(uint16_t module) {
  // Kept when going back to the module bar, so SelectedModule still names the last choice there.
  m_selectedModule = module;
  Hide(Bar::kModule);
  Show(Bar::kInOut);
  return true;
}

bool FunctionBars::BackToModules() {
  Show(Bar::kModule);
  Hide(Bar::kInOut);
  return true;
}

bool FunctionBars::ShowInputs() {
  Hide(Bar::kInOut);
  Show(Bar::kInput);
  // The inputs are watched in the alarm dialog; their buttons on the bar are never offered.
  for (int n = 0; n < 16; ++n) SetHidden(command::kFirstInput + n, true);
  return true;
}

bool FunctionBars::BackToInOut(Bar from) {
  Show(Bar::kInOut);
  Hide(from);
  return true;
}

// Works like PresetPage, with the output bar's buttons and the module's output count.
void FunctionBars::OutputPage(int page, uint32_t m) {
  if (page == 3 && m < 15) page = 1;
  HideAllOf(Bar::kOutput);
  const int count = static_cast<int>(std::min<uint32_t>(m, 16));
  switch (page) {
    case 1:
      // Only page 1 swaps the bars, including when page 3 fell back to it; page 2 and page 3
      // change buttons alone and rely on the output bar being shown already.
      Hide(Bar::kInOut);
      Show(Bar::kOutput);
      SetHidden(command::kBackFromOutputs, false);
      if (m >= 8) {
        SetHidden(command::kOutputsFirstPage, false);
        SetHidden(command::kOutputsSecondPage, false);
        SetHidden(command::kOutputsThirdPage, false);
      }
      if (m >= 15) {
        SetHidden(command::kOutputsSecondPageBack, false);
        SetHidden(command::kOutputsFirstPageBack, false);
      }
      for (int n = 1; n <= count; ++n) SetHidden(command::ForceOutput(n), false);
      break;
    case 2:
      for (int n = 8; n <= std::min(count, 14); ++n) SetHidden(command::ForceOutput(n), false);
      SetHidden(command::kOutputsThirdPage, false);
      SetHidden(command::kOutputsFirstPage, false);
      break;
    default:
      // With 15 outputs this shows the fifteenth alone; with 16 or more, both.
      for (int n = 15; n <= count; ++n) SetHidden(command::ForceOutput(n), false);
      SetHidden(command::kOutputsFirstPageBack, false);
      SetHidden(command::kOutputsSecondPageBack, false);
      break;
  }
}

}  // namespace liveview
