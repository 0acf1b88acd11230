// The live view's function bars without widgets: which bar is shown, which buttons are hidden,
// the transitions between bars, the capabilities the recorder reports and the preset pages.
// The Qt toolbars render this state.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <vector>

namespace liveview {

// Each bar is known by the resource number its toolbar and bitmap come from.
enum class Bar : uint32_t {
  kMain = 156,
  kFocus = 150,
  kMove = 142,
  kPreset = 154,
  kImage = 158,
  kModule = 162,
  kInOut = 168,
  kInput = 164,
  kOutput = 166,
  kMonitoring = 170,
};

// Command ids of the bars' buttons.
namespace command {
inline constexpr uint32_t kExit = 32809;
inline constexpr uint32_t kFocusFunction = 32806;
inline constexpr uint32_t kMoveFunction = 32807;
inline constexpr uint32_t kPresetFunction = 32808;
inline constexpr uint32_t kImageFunction = 32810;
inline constexpr uint32_t kIoFunction = 32820;
inline constexpr uint32_t kMonitoringFunction = 32873;
inline constexpr uint32_t kViewCameraStatus = 32773;
inline constexpr uint32_t kMoveLeft = 32784, kMoveUp = 32785, kMoveDown = 32786, kMoveRight = 32787;
inline constexpr uint32_t kMoveHome = 32788, kAutoMove = 32789;
inline constexpr uint32_t kAutoFocus = 32790, kFocusFar = 32791, kFocusNear = 32792;
inline constexpr uint32_t kZoomIn = 32793, kZoomOut = 32794;
inline constexpr uint32_t kNextPage1 = 32889, kNextPage2 = 32892, kNextPage3 = 32894;
inline constexpr uint32_t kPreviousPage2 = 65535, kPreviousPage3 = 32893;
inline constexpr uint32_t kHighQuality = 32812, kMidQuality = 32813, kLowQuality = 32814;
inline constexpr uint32_t kRotate = 32811, kSnapshot = 32815, kSize320 = 32871, kSize176 = 32872;
inline constexpr uint32_t kCurrentMonitoring = 32875, kStopCurrentMonitoring = 32876;
inline constexpr uint32_t kStartAllMonitoring = 32877, kStopAllMonitoring = 32878;
inline constexpr uint32_t kFirstModule = 32822;  // "IO Module 1" .. 32829 "IO Module 8"
inline constexpr uint32_t kGetInput = 32865, kForceOutput = 32866;
inline constexpr uint32_t kBackToModules = 32867, kBackToCameraFromModules = 32868;
inline constexpr uint32_t kFirstInput = 32831;  // input buttons 1..16: 32831..32846
inline constexpr uint32_t kBackFromInputs = 32847, kBackFromOutputs = 32864;
// The output bar's paging buttons, by the page they lead to.
inline constexpr uint32_t kOutputsSecondPage = 32895, kOutputsSecondPageBack = 32899;
inline constexpr uint32_t kOutputsThirdPage = 32896;
inline constexpr uint32_t kOutputsFirstPage = 32898, kOutputsFirstPageBack = 32897;
// "Force Output n", n = 1..16: 32847 + n.
inline uint32_t ForceOutput(int n) {
  return 32847 + static_cast<uint32_t>(n);
}
// The output n of a command of the output bar; 0 when it is none.
inline int OutputOf(uint32_t id) {
  return id >= 32848 && id <= 32863 ? static_cast<int>(id - 32847) : 0;
}
// The commands of the module, in/out, input and output bars (but the module bar's "Back to
// Camera Function", which is the main bar's business).
bool IsIoBarCommand(uint32_t id);
// "Go Preset n", n = 1..16.
uint32_t GoPreset(int n);
}  // namespace command

struct BarLayout {
  Bar bar;
  std::vector<uint32_t> buttons;  // in order
};

// Every bar with its buttons, in the order the dialog creates them.
const std::vector<BarLayout>& BarLayouts();

class FunctionBars {
 public:
  bool Shown(Bar bar) const { return m_shown.count(bar) != 0; }
  // The bars shown, as a list (at most one in normal use).
  std::vector<Bar> ShownBars() const { return {m_shown.begin(), m_shown.end()}; }
  bool Hidden(uint32_t command_id) const { return m_hidden.count(command_id) != 0; }
  bool IoMode() const { return m_ioMode; }
  // Controls 1032 and 1033 (output value) shown instead of 1030 and 1031 (camera value).
  bool IoValuesShown() const { return m_ioMode; }

  // Shows the main bar and sets which buttons exist from the capability bits B, the camera's
  // pan/tilt/zoom flag P and the I/O module count M.
  void ApplyCapabilities(uint32_t bits, bool has_ptz, uint32_t modules);
  // A tagged recorder has no request for the picture's quality, size or turn, nor for the
  // camera status: those buttons are hidden, after ApplyCapabilities, rather than offered
  // without an effect on the recorder. (Turning only the drawing of the name and the cells
  // would turn them against an upright picture.)
  void WithdrawUnsentCommands();

  // The "Back" button of the sub-bar shown (the first button of every sub-bar); 0 while the
  // main bar or no bar is shown.
  uint32_t BackCommand() const;

  // The main bar's transitions. Each returns true when the camera status view is to be
  // switched off.
  bool EnterFocus(bool has_ptz);
  bool EnterMove(bool has_ptz);
  bool EnterPreset(bool has_ptz, uint32_t preset_count);
  bool EnterImage();
  bool EnterModule();
  bool EnterMonitoring();
  // "Back to Camera Function" from the focus, move, preset, image and module bars.
  bool BackToCamera();
  // "Back to Camera Function" from the monitoring bar (the status view stays).
  void BackFromMonitoring();

  // Preset pages 1, 2, 3 for a camera with `preset_count` presets.
  void PresetPage(int page, uint32_t preset_count);

  // The I/O bars. The module chosen on the module bar (1..8; 0 until one is chosen) stays
  // until another is chosen.
  uint16_t SelectedModule() const { return m_selectedModule; }
  // "IO Module n": the module is chosen and the in/out bar replaces the module bar.
  bool SelectModule(uint16_t module);
  // "Back to Module Function".
  bool BackToModules();
  // "Get Input": the input bar with every input button hidden.
  bool ShowInputs();
  // "Back to In/Out Function" from `from` (the input or the output bar).
  bool BackToInOut(Bar from);
  // Output pages 1, 2, 3 for a module with `output_count` outputs; page 1 comes with "Force
  // Output" and replaces the in/out bar. Page 3 of a module with fewer than 15 outputs is page 1.
  void OutputPage(int page, uint32_t output_count);

 private:
  void Show(Bar bar) { m_shown.insert(bar); }
  void Hide(Bar bar) { m_shown.erase(bar); }
  void SetHidden(uint32_t id, bool hidden);
  void HideAllOf(Bar bar);

  std::set<Bar> m_shown;
  std::set<uint32_t> m_hidden;
  bool m_ioMode = false;
  uint16_t m_selectedModule = 0;
};

}  // namespace liveview
