// ImgViewDlg: the picture area, the bottom row, the camera box, the function bars, keys and
// taps, and the closing reports.
#include "app/qt/img_view_dlg.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QShowEvent>
#include <QTimer>

#include "app/qt/text.h"
#include "live/session_messages.h"
#include "live/wire_formats.h"
#include "liveview/session/view_commands.h"
#include "platform/qt/dialog_builder.h"
#include "platform/tick.h"
#include "ptz/control_channel.h"
#include "resources/dialog_templates.h"
#include "resources/string_ids.h"

namespace app {

namespace {

// The dialog's size when nothing else asks for one: the handheld's portrait screen, doubled.
constexpr int kDefaultWidth = 480;
constexpr int kDefaultHeight = 640;

liveview::PresenterSettings PresenterSettingsFor(const ConnectSettings& settings) {
  liveview::PresenterSettings presenter;
  presenter.snapshotPath = QString::fromStdU16String(settings.snapshot_path).toStdString();
  return presenter;
}

// The buttons that need the recorder's grant of camera control: move, focus and zoom, the
// presets, and the main bar's ways into those bars.
constexpr uint32_t kCameraControlButtons[] = {
    32784, 32785, 32786, 32787, 32788, 32789,                // move bar
    32790, 32791, 32792, 32793, 32794,                       // focus bar
    32795, 32796, 32797, 32798, 32799, 32800, 32801, 32802,  // presets 1-8
    32882, 32883, 32884, 32885, 32886, 32887, 32890, 32891,  // presets 9-16
    32806, 32807, 32808,                                     // main bar
};

// Enter, and the handheld's action button, which Qt knows as Select.
bool IsActionKey(int key) {
  return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Select;
}

}  // namespace

ImgViewDlg::ImgViewDlg(const ConnectSettings& settings, QWidget* parent)
    : QDialog(parent), m_picture(new platform::QtWindow(this)) {
  // The template has no title; the main window's says "Tavix Live" meanwhile. Its controls
  // lie on the picture area, which fills the dialog.
  platform::BuildDialog(*res::FindDialogTemplate(res::kLiveViewTemplate), *this, m_picture);
  setModal(true);
  m_cameraBox = dynamic_cast<platform::DropDownBox*>(platform::FindControl(*this, kCameraBox));
  m_cameraLabel = qobject_cast<QLabel*>(platform::FindControl(*this, kCameraLabel));
  m_timeLabel = qobject_cast<QLabel*>(platform::FindControl(*this, kTimeLabel));
  m_timeEdit = qobject_cast<QLineEdit*>(platform::FindControl(*this, kTimeEdit));
  m_ioLabel = qobject_cast<QLabel*>(platform::FindControl(*this, kIoLabel));
  m_ioEdit = qobject_cast<QLineEdit*>(platform::FindControl(*this, kIoEdit));
  // Both control values start at 0 and the edits show them.
  m_timeEdit->setText(QStringLiteral("0"));
  m_ioEdit->setText(QStringLiteral("0"));
  // The labels sit on the picture area, which is black below the picture; they carry the
  // dialog's own background so that their text stays readable.
  for (QLabel* label : {m_cameraLabel, m_timeLabel, m_ioLabel}) {
    label->setAutoFillBackground(true);
    label->setAlignment(Qt::AlignCenter);
  }
  for (QLineEdit* edit : {m_timeEdit, m_ioEdit}) edit->setAlignment(Qt::AlignCenter);
  m_ioLabel->hide();
  m_ioEdit->hide();
  m_cameraBox->setEnabled(false);

  m_core = std::make_unique<liveview::LiveViewCore>(
      *m_picture,
      live::LoginSettings{settings.host, settings.port, settings.user, settings.password},
      PresenterSettingsFor(settings), ptz::MakeControlChannelFactory());
  // The core installed its handlers; these run them and then look at what they changed.
  m_picture->SetMessageHandler([this](uint32_t message, uintptr_t, intptr_t) {
    m_core->OnMessage(message);
    if (message == live::kMsgControlStateChanged) ControlStateChanged();
    AfterSessionEvent();
  });
  m_picture->SetTimerHandler([this](uint32_t id) {
    m_core->OnTimer(id);
    // Camera control reads a held action key as its own direction: the long press.
    if (m_actionKey.Held() && m_actionKey.Tick(platform::TickCount()))
      m_keyMoveMask = liveview::ActionKey::kLongPressMask;
    AfterSessionEvent();
  });
  // Created after the picture area, so they lie over its top edge.
  m_barWidgets = std::make_unique<FunctionBarWidgets>(this, [this](uint32_t id) { Command(id); });
  // Keys and taps reach the dialog whichever of its controls has the focus.
  for (QObject* watched :
       std::initializer_list<QObject*>{this, m_picture, m_cameraBox, m_timeEdit, m_ioEdit})
    watched->installEventFilter(this);
  // Sized only now: laying out the bottom row tells the core the row's height.
  resize(kDefaultWidth, kDefaultHeight);
  QObject::connect(m_cameraBox, &QComboBox::activated, this,
                   [this](int index) { ChooseCamera(index); });
  m_cameraBox->SetOpenHandler([this] { CameraListOpening(); });
}

ImgViewDlg::~ImgViewDlg() {
  // The session's threads paint into the picture area; they end here, while it still exists.
  m_core.reset();
}

QWidget* ImgViewDlg::Control(int id) const {
  switch (id) {
    case kCameraBox:
    case kCameraLabel:
    case kTimeLabel:
    case kTimeEdit:
    case kIoLabel:
    case kIoEdit:
      return platform::FindControl(*this, id);
    default:
      return nullptr;
  }
}

void ImgViewDlg::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (m_started) return;
  m_started = true;
  LayoutBottomRow();
  m_timeLabel->setText(Text(res::kTextTime));
  m_ioLabel->setText(Text(res::kTextIoTime));
  // A failed start has closed the core with its message; the report shows it and ends.
  m_core->Start();
  AfterSessionEvent();
}

void ImgViewDlg::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  m_picture->setGeometry(rect());
  m_barWidgets->Layout(width());
  LayoutBottomRow();
  // The picture area's pixels turned black with the new size; the next frame redraws it.
  m_picture->Post(platform::kWmPaint);
}

// Five columns across the client width: the value label, the value, the camera label, and the
// camera box over the last two, in one row at the bottom as high as the camera box.
void ImgViewDlg::LayoutBottomRow() {
  const int cw = m_picture->width();
  const int h = m_cameraBox->sizeHint().height();
  const int f = cw / 5;
  const int y = m_picture->height() - h;
  m_timeLabel->setGeometry(0, y, f, h);
  m_ioLabel->setGeometry(0, y, f, h);
  m_timeEdit->setGeometry(f, y, f, h);
  m_ioEdit->setGeometry(f, y, f, h);
  m_cameraLabel->setGeometry(2 * f, y, f, h);
  m_cameraBox->setGeometry(3 * f, y, cw - 3 * f, h);
  m_core->SetBoxHeight(h);
}

void ImgViewDlg::SyncCameraBox() {
  const liveview::CameraBox& box = m_core->Logic().Box();
  const QSignalBlocker blocker(m_cameraBox);
  m_cameraBox->clear();
  // Camera names come from the recorder as 8-bit text, one character per byte.
  for (const std::string& entry : box.entries)
    m_cameraBox->addItem(QString::fromLatin1(entry.data(), static_cast<qsizetype>(entry.size())));
  m_cameraBox->setCurrentIndex(box.HasSelection() ? box.selection : -1);
  m_cameraBox->setEnabled(!box.entries.empty());
}

void ImgViewDlg::CameraListOpening() {
  if (!m_core->Connected() || m_core->Closed()) return;
  // The recorder may have gained cameras since a connect that found none; the core refills
  // only a box without a selection, and only for the plain protocol.
  liveview::LiveViewLogic& logic = m_core->Logic();
  if (logic.Box().HasSelection()) return;
  logic.FillCameraBox();
  m_core->RefreshViewFacts();
  SyncCameraBox();
}

void ImgViewDlg::ChooseCamera(int index) {
  if (!m_core->Connected() || m_core->Closed()) return;
  liveview::LiveViewLogic& logic = m_core->Logic();
  if (index < 0 || index >= static_cast<int>(logic.Box().entries.size())) return;
  logic.Box().selection = index;
  logic.ApplyCameraSelection();
  m_core->RefreshViewFacts();
  SyncCameraBox();
  ApplySessionCapabilities();
}

// Runs after every message and tick the core handled: fills the camera box once connected,
// and leaves the message boxes and the closing to a fresh turn of the event loop, so that no
// message box opens inside the core's own handler.
void ImgViewDlg::AfterSessionEvent() {
  if (!m_boxFilled && m_core->Connected()) {
    m_boxFilled = true;
    SyncCameraBox();
    ApplySessionCapabilities();
  }
  RefreshCapabilities();
  const bool report = m_core->Closed() || m_core->Messages().size() > m_messagesShown;
  if (!report || m_reportScheduled || m_ending) return;
  m_reportScheduled = true;
  QTimer::singleShot(0, this, [this] { ShowReportsAndMaybeClose(); });
}

void ImgViewDlg::ShowReportsAndMaybeClose() {
  m_reportScheduled = false;
  if (m_reporting || m_ending) return;
  m_reporting = true;
  // The message boxes are modal with OK only; the session keeps running behind them.
  for (;;) {
    const std::vector<uint32_t> messages = m_core->Messages();
    if (m_messagesShown >= messages.size()) break;
    const uint32_t text = messages[m_messagesShown++];
    QMessageBox box(QMessageBox::NoIcon, Text(res::kTextTavixLive), Text(text), QMessageBox::Ok,
                    this);
    box.exec();
  }
  m_reporting = false;
  if (m_core->Closed()) done(QDialog::Rejected);
}

void ImgViewDlg::done(int result) {
  if (m_ending) return;
  m_ending = true;
  m_core->TearDown();
  QDialog::done(result);
}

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
  if (!m_fullScreen) ShowValueControls(true);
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
    m_ioLabel->setText(Text(granted ? res::kTextIoTime : res::kTextIoWait));
  } else {
    for (uint32_t id : kCameraControlButtons) m_barWidgets->SetEnabled(id, granted);
    m_timeLabel->setText(Text(granted ? res::kTextTime : res::kTextWait));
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
  const bool ptz = session.cameraHasPtz.load() != 0;
  bool statusOff = false;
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
      liveview::ToggleCameraStatusView(session);
      m_picture->Post(platform::kWmPaint);
      break;
    case cmd::kHighQuality:
      liveview::QueueQuality(session, liveview::Quality::kHigh);
      break;
    case cmd::kMidQuality:
      liveview::QueueQuality(session, liveview::Quality::kMid);
      break;
    case cmd::kLowQuality:
      liveview::QueueQuality(session, liveview::Quality::kLow);
      break;
    case cmd::kRotate:
      liveview::QueueRotate(session);
      break;
    case cmd::kSnapshot:
      m_core->Presentation().Snapshot().Request();
      break;
    case cmd::kSize320:
      liveview::QueuePictureSize(session, liveview::PictureSize::k320x240);
      break;
    case cmd::kSize176:
      liveview::QueuePictureSize(session, liveview::PictureSize::k176x144);
      break;
    case cmd::kCurrentMonitoring:
      liveview::QueueMonitoring(session, liveview::Monitoring::kStartCurrent);
      break;
    case cmd::kStopCurrentMonitoring:
      liveview::QueueMonitoring(session, liveview::Monitoring::kStopCurrent);
      break;
    case cmd::kStartAllMonitoring:
      liveview::QueueMonitoring(session, liveview::Monitoring::kStartAll);
      break;
    case cmd::kStopAllMonitoring:
      liveview::QueueMonitoring(session, liveview::Monitoring::kStopAll);
      break;
    default:
      // Pan/tilt/zoom, presets and the I/O modules are camera control's; it takes them over.
      return;
  }
  if (statusOff && session.cameraStatusView.load() != 0) {
    session.cameraStatusView = 0;
    m_picture->Post(platform::kWmPaint);
  }
  SyncBars();
}

bool ImgViewDlg::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress: {
      auto* key = static_cast<QKeyEvent*>(event);
      // A held action key repeats; its press counts from the first key-down.
      if (key->isAutoRepeat() && IsActionKey(key->key())) return true;
      return KeyDown(key->key());
    }
    case QEvent::KeyRelease: {
      auto* key = static_cast<QKeyEvent*>(event);
      if (key->isAutoRepeat()) return IsActionKey(key->key());
      return KeyUp(key->key());
    }
    case QEvent::MouseButtonPress: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (watched != m_picture || mouse->button() != Qt::LeftButton) break;
      Tap(mouse->globalPosition().toPoint(), mouse->position().toPoint());
      return true;
    }
    default:
      break;
  }
  return QDialog::eventFilter(watched, event);
}

// Returns true when the key is eaten.
bool ImgViewDlg::KeyDown(int key) {
  switch (key) {
    case Qt::Key_Down:
      m_keyMoveMask = 32;
      MoveHighlight(liveview::Direction::kDown);
      return true;
    case Qt::Key_Up:
      m_keyMoveMask = 16;
      MoveHighlight(liveview::Direction::kUp);
      return true;
    case Qt::Key_Left:
      m_keyMoveMask = 128;
      MoveHighlight(liveview::Direction::kLeft);
      return true;
    case Qt::Key_Right:
      m_keyMoveMask = 256;
      MoveHighlight(liveview::Direction::kRight);
      return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Select:
      m_actionKey.Down(platform::TickCount());
      return true;
    default:
      m_actionKey.OtherKey();
      return false;
  }
}

bool ImgViewDlg::KeyUp(int key) {
  if (!IsActionKey(key)) {
    m_keyMoveMask = 0;
    m_actionKey.OtherKey();
    return false;
  }
  if (!m_actionKey.Up(platform::TickCount())) return true;
  if (!m_core->Connected()) return true;
  const liveview::CameraBox& box = m_core->Logic().Box();
  const int entry = liveview::ToggleView(box.Views(), box.selection,
                                         m_core->Session().selectedSubPicture.load(), &m_keyReturn);
  if (entry >= 0) ChooseCamera(entry);
  return true;
}

void ImgViewDlg::MoveHighlight(liveview::Direction direction) {
  m_actionKey.OtherKey();
  live::LiveSession& session = m_core->Session();
  const liveview::CameraBox& box = m_core->Logic().Box();
  const int cells = box.Views().CellsOf(box.selection);
  if (cells == 0) {
    session.selectedSubPicture = -1;
    return;
  }
  session.selectedSubPicture = liveview::MoveHighlight(cells, session.selectedSubPicture.load(),
                                                       session.activeChannelBits.load(), direction);
}

// A tap on the picture: taps above the bottom row switch full screen and may open a cell. The
// limit is taken in screen coordinates against the window's height, as the handheld did, so a
// dialog placed lower on the screen moves it up by its top offset.
void ImgViewDlg::Tap(QPoint global, QPoint client) {
  const int limit = frameGeometry().height() - m_cameraBox->frameGeometry().height();
  if (global.y() > limit) return;
  if (m_fullScreen) {
    LeaveFullScreen();
    TapCell(client);
    return;
  }
  EnterFullScreen();
  if (TapCell(client)) LeaveFullScreen();
}

bool ImgViewDlg::TapCell(QPoint client) {
  if (!m_core->Connected() || m_core->Closed()) return false;
  live::LiveSession& session = m_core->Session();
  const liveview::CameraBox& box = m_core->Logic().Box();
  if (box.cameraCount < 0) return false;
  const liveview::TapResult result = liveview::TapCell(
      client.x(), client.y(), box.Views(), box.selection, m_core->Presentation().LastClientCells(),
      session.rotated.load() != 0, session.activeChannelBits.load(), &m_tapReturn);
  if (result.selectEntry >= 0) ChooseCamera(result.selectEntry);
  return result.handled;
}

void ImgViewDlg::EnterFullScreen() {
  m_cameraBox->hide();
  m_cameraLabel->hide();
  ShowValueControls(false);
  m_fullScreen = true;
  // The desktop's own full screen stands in for the handheld's shell call.
  window()->showFullScreen();
  m_core->SetFullScreen(true);
  m_picture->Post(platform::kWmPaint);
}

void ImgViewDlg::LeaveFullScreen() {
  m_cameraBox->show();
  m_cameraLabel->show();
  ShowValueControls(true);
  m_fullScreen = false;
  window()->showNormal();
  m_core->SetFullScreen(false);
  m_picture->Post(platform::kWmPaint);
}

}  // namespace app
