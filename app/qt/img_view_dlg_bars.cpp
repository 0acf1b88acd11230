// ImgViewDlg's function bars: the capabilities that decide their buttons, the recorder's grant
// of control, and the commands of every bar.
#include "app/qt/img_view_dlg.h"

#include <QLabel>
#include <QLineEdit>

#include <optional>

#include "app/qt/text.h"
#include "live/hello_kind.h"
#include "live/session_messages.h"
#include "live/wire_formats.h"
#include "liveview/session/view_commands.h"
#include "resources/string_ids.h"

namespace app {

namespace {

// The buttons that need the recorder's grant of camera control: move, focus and zoom, the
// presets, and the main bar's ways into those bars.
constexpr uint32_t kCameraControlButtons[] = {
    32784, 32785, 32786, 32787, 32788, 32789,                // move bar
    32790, 32791, 32792, 32793, 32794,                       // focus bar
    32795, 32796, 32797, 32798, 32799, 32800, 32801, 32802,  // presets 1-8
    32882, 32883, 32884, 32885, 32886, 32887, 32890, 32891,  // presets 9-16
    32806, 32807, 32808,                                     // main bar
};

}  // namespace

ImgViewDlg::Capabilities ImgViewDlg::SessionCapabilities() {
  live::LiveSession& session = m_core->Session();
  return {session.capabilityBits.load(), session.cameraHasPtz.load() != 0, session.moduleCount};
}

void ImgViewDlg::ApplySessionCapabilities() {
  const Capabilities now = SessionCapabilities();
  ApplyCapabilities(now.bits, now.hasPtz, now.modules);
}

// The recorder answers a view change after the request has gone out, so the capabilities read
// at the change may still be the previous view's. While the user is on the main bar, a later
// answer that differs sets the buttons again; a sub-bar in use is left alone.
void ImgViewDlg::RefreshCapabilities() {
  if (!m_core->Connected() || m_core->Closed() || !m_bars.Shown(liveview::Bar::kMain)) return;
  if (SessionCapabilities() != m_applied) ApplySessionCapabilities();
}

void ImgViewDlg::ApplyCapabilities(uint32_t bits, bool has_ptz, uint32_t modules) {
  m_bars.ApplyCapabilities(bits, has_ptz, modules);
  // A tagged recorder has no request for these; their buttons would only pretend.
  if (live::ClassifyHello(m_core->Session().hello) == live::HelloKind::kTagged)
    m_bars.WithdrawUnsentCommands();
  m_applied = {bits, has_ptz, modules};
  // A camera without pan/tilt/zoom and a recorder without modules have no control value.
  live::LiveSession& session = m_core->Session();
  if (!has_ptz) session.cameraControlValue = 0;
  if (modules == 0) session.ioControlValue = 0;
  if (!has_ptz) m_timeEdit->setText(QStringLiteral("0"));
  if (modules == 0) m_ioEdit->setText(QStringLiteral("0"));
  SyncBars();
  // Camera control hears that its buttons may have changed.
  m_picture->Post(live::kMsgControlStateChanged);
}

void ImgViewDlg::SyncBars() {
  m_barWidgets->Sync(m_bars);
  // The buttons of what is in force show checked: the quality and size the recorder was
  // given, the turned picture, the status view.
  namespace cmd = liveview::command;
  const liveview::LiveViewLogic& logic = m_core->Logic();
  const std::optional<liveview::Quality> quality = logic.ActiveQuality();
  const std::optional<liveview::PictureSize> size = logic.ActivePictureSize();
  m_barWidgets->SetChecked(cmd::kHighQuality, quality == liveview::Quality::kHigh);
  m_barWidgets->SetChecked(cmd::kMidQuality, quality == liveview::Quality::kMid);
  m_barWidgets->SetChecked(cmd::kLowQuality, quality == liveview::Quality::kLow);
  m_barWidgets->SetChecked(cmd::kSize320, size == liveview::PictureSize::k320x240);
  m_barWidgets->SetChecked(cmd::kSize176, size == liveview::PictureSize::k176x144);
  m_barWidgets->SetChecked(cmd::kRotate, m_core->Session().rotated.load() != 0);
  m_barWidgets->SetChecked(cmd::kViewCameraStatus, m_core->Session().cameraStatusView.load() != 0);
  if (!m_fullScreen) ShowValueControls(true);
  // Camera control's worker reads the I/O mode and the module from its own thread. On the way
  // into I/O mode the output buttons take the module's present grant at once, before the
  // worker's next report.
  live::LiveSession& session = m_core->Session();
  const uint32_t ioMode = m_bars.IoMode() ? 1 : 0;
  const bool entered = ioMode && !session.ioMode.load();
  session.selectedModule = m_bars.SelectedModule();
  session.ioMode = ioMode;
  if (!entered) return;
  if (session.hello.Word(0) == live::kPlainHello) {
    ControlStateChanged();
  } else {
    // A tagged recorder forces its outputs without a grant of control.
    for (uint32_t id = 32848; id <= 32863; ++id) m_barWidgets->SetEnabled(id, true);
    m_barWidgets->SetEnabled(liveview::command::kForceOutput, true);
  }
}

// The value pair in use: the output value in I/O mode, the camera's otherwise.
void ImgViewDlg::ShowValueControls(bool shown) {
  const bool io = m_bars.IoValuesShown();
  m_timeLabel->setVisible(shown && !io);
  m_timeEdit->setVisible(shown && !io);
  m_ioLabel->setVisible(shown && io);
  m_ioEdit->setVisible(shown && io);
}

// Camera control tells the dialog that the recorder granted or withdrew control. Only the
// plain protocol has a control channel; a tagged session leaves the buttons as they are.
void ImgViewDlg::ControlStateChanged() {
  live::LiveSession& session = m_core->Session();
  if (session.closing.load() || session.hello.Word(0) != live::kPlainHello) return;
  const bool granted = session.controlStatus.load() != 0;
  if (m_bars.IoMode()) {
    for (uint32_t id = 32848; id <= 32863; ++id) m_barWidgets->SetEnabled(id, granted);
    m_barWidgets->SetEnabled(liveview::command::kForceOutput, granted);
    ShowControlLabel(m_ioLabel, true, granted);
  } else {
    for (uint32_t id : kCameraControlButtons) m_barWidgets->SetEnabled(id, granted);
    ShowControlLabel(m_timeLabel, false, granted);
  }
  m_timeEdit->setText(QString::number(session.cameraControlValue.load()));
  m_ioEdit->setText(QString::number(session.ioControlValue.load()));
}

void ImgViewDlg::Command(uint32_t id) {
  namespace cmd = liveview::command;
  live::LiveSession& session = m_core->Session();
  if (id == cmd::kExit || id == 32818) {
    done(QDialog::Accepted);  // teardown first, then the dialog ends
    return;
  }
  if (m_core->Closed() || session.closing.load()) return;
  // Pan/tilt/zoom, focus, home, auto and the presets are camera control's.
  if (m_core->RunCameraCommand(id)) {
    AfterSessionEvent();
    return;
  }
  if (liveview::command::IsIoBarCommand(id)) {
    IoCommand(id);
    return;
  }
  const bool ptz = session.cameraHasPtz.load() != 0;
  bool statusOff = false;
  // The commands the recorder is given: how the hand-off went is shown in the status bar.
  std::optional<live::CommandHandOff> outcome;
  liveview::LiveViewLogic& logic = m_core->Logic();
  switch (id) {
    case cmd::kFocusFunction:
      statusOff = m_bars.EnterFocus(ptz);
      break;
    case cmd::kMoveFunction:
      statusOff = m_bars.EnterMove(ptz);
      break;
    case cmd::kPresetFunction:
      statusOff = m_bars.EnterPreset(ptz, session.presetCount.load());
      break;
    case cmd::kImageFunction:
    case 32817:
      statusOff = m_bars.EnterImage();
      break;
    case cmd::kIoFunction:
    case 32821:
      statusOff = m_bars.EnterModule();
      break;
    case cmd::kMonitoringFunction:
    case 32874:
      statusOff = m_bars.EnterMonitoring();
      break;
    case 32803:
    case 32804:
    case 32805:
    case 32816:
    case 32868:
      statusOff = m_bars.BackToCamera();
      break;
    case 32879:
      m_bars.BackFromMonitoring();
      break;
    case cmd::kNextPage1:
    case cmd::kPreviousPage3:
      m_bars.PresetPage(2, session.presetCount.load());
      break;
    case cmd::kNextPage2:
      m_bars.PresetPage(3, session.presetCount.load());
      break;
    case cmd::kNextPage3:
    case cmd::kPreviousPage2:
      m_bars.PresetPage(1, session.presetCount.load());
      break;
    case cmd::kViewCameraStatus:
    case 32880:
      outcome = liveview::ToggleCameraStatusView(session);
      m_picture->Post(platform::kWmPaint);
      break;
    case cmd::kHighQuality:
      outcome = logic.SetQuality(liveview::Quality::kHigh);
      break;
    case cmd::kMidQuality:
      outcome = logic.SetQuality(liveview::Quality::kMid);
      break;
    case cmd::kLowQuality:
      outcome = logic.SetQuality(liveview::Quality::kLow);
      break;
    case cmd::kRotate:
      outcome = liveview::QueueRotate(session);
      break;
    case cmd::kSnapshot:
      m_core->RequestSnapshot();
      break;
    case cmd::kSize320:
      outcome = logic.SetPictureSize(liveview::PictureSize::k320x240);
      break;
    case cmd::kSize176:
      outcome = logic.SetPictureSize(liveview::PictureSize::k176x144);
      break;
    case cmd::kCurrentMonitoring:
      outcome = liveview::QueueMonitoring(session, liveview::Monitoring::kStartCurrent);
      break;
    case cmd::kStopCurrentMonitoring:
      outcome = liveview::QueueMonitoring(session, liveview::Monitoring::kStopCurrent);
      break;
    case cmd::kStartAllMonitoring:
      outcome = liveview::QueueMonitoring(session, liveview::Monitoring::kStartAll);
      break;
    case cmd::kStopAllMonitoring:
      outcome = liveview::QueueMonitoring(session, liveview::Monitoring::kStopAll);
      break;
    default:
      // Every command of the bars has its handler above; other ids are no command.
      return;
  }
  FinishBarCommand(statusOff);
  if (outcome) ShowOutcome(id, *outcome);
  // A command the recorder could not be given is reported now, not at the next tick.
  AfterSessionEvent();
}

void ImgViewDlg::FinishBarCommand(bool status_off) {
  live::LiveSession& session = m_core->Session();
  if (status_off && session.cameraStatusView.load() != 0) {
    session.cameraStatusView = 0;
    m_picture->Post(platform::kWmPaint);
  }
  SyncBars();
}

}  // namespace app
