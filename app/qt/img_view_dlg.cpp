// ImgViewDlg: the picture area, the bottom row, the camera box, the session's events and the
// closing reports. The function bars' commands, the keys and taps, and the title, status bar
// and remembered place have files of their own.
#include "app/qt/img_view_dlg.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QResizeEvent>
#include <QShowEvent>
#include <QStatusBar>
#include <QTimer>

#include "app/qt/connecting_panel.h"
#include "app/qt/io_control_dlg.h"
#include "app/qt/message_box.h"
#include "app/qt/text.h"
#include "live/session_messages.h"
#include "liveview/session/live_view_memory.h"
#include "liveview/session/live_view_status.h"
#include "platform/qt/dialog_builder.h"
#include "platform/settings/registry.h"
#include "platform/tick.h"
#include "ptz/control_channel.h"
#include "resources/dialog_templates.h"
#include "resources/string_ids.h"

namespace app {

namespace {

// The status bar follows the session twice a second: often enough for the picture rate and
// a snapshot's file, rarely enough to cost nothing.
constexpr int kStatusPeriodMs = 500;

liveview::PresenterSettings PresenterSettingsFor(const ConnectSettings& settings) {
  liveview::PresenterSettings presenter;
  presenter.snapshotPath = QString::fromStdU16String(settings.snapshot_path).toStdString();
  return presenter;
}

}  // namespace

ImgViewDlg::ImgViewDlg(const ConnectSettings& settings, QWidget* parent)
    : QDialog(parent), m_picture(new platform::QtWindow(this, platform::PictureScaling::kOnDisplay)) {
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
  m_core->SetLoginTimeout(kLoginTimeoutSeconds);
  m_connecting = new ConnectingPanel(m_picture, [this] { done(QDialog::Rejected); });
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
      m_core->Session().keyMoveMask = liveview::ActionKey::kLongPressMask;
    AfterSessionEvent();
  });
  // Created after the picture area, so they lie over its top edge.
  m_barWidgets = std::make_unique<FunctionBarWidgets>(this, [this](uint32_t id) { Command(id); });
  m_statusBar = new QStatusBar(this);
  m_statusBar->setSizeGripEnabled(false);
  m_statusFields = new QLabel(m_statusBar);
  m_statusFields->setContentsMargins(4, 0, 8, 0);
  m_statusBar->addPermanentWidget(m_statusFields);
  m_statusTimer = new QTimer(this);
  m_statusTimer->setInterval(kStatusPeriodMs);
  QObject::connect(m_statusTimer, &QTimer::timeout, this, [this] { RefreshStatus(); });
  m_recorder = liveview::RecorderName(settings.host, settings.port);
  // Camera control's worker repeats the buttons held down; the bars outlive its session.
  m_core->SetHeldButtons([this](uint32_t id) { return m_barWidgets->IsPressed(id); });
  // Keys and taps reach the dialog whichever of its controls has the focus.
  for (QObject* watched :
       std::initializer_list<QObject*>{this, m_picture, m_cameraBox, m_timeEdit, m_ioEdit})
    watched->installEventFilter(this);
  // Placed only now: laying out the bottom row tells the core the row's height. The camera or
  // view last watched on this recorder is the first one asked for.
  {
    platform::Registry registry;
    m_core->Logic().PreferEntry(liveview::LoadLastView(registry, m_recorder));
    PlaceWindow(registry);
  }
  UpdateTitle();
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
  ShowControlLabel(m_timeLabel, false, true);
  ShowControlLabel(m_ioLabel, true, true);
  // A failed start has closed the core with its message; the report shows it and ends.
  m_core->Start();
  m_statusTimer->start();
  RefreshStatus();
  AfterSessionEvent();
}

void ImgViewDlg::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  Relayout();
}

void ImgViewDlg::Relayout() {
  const int status = m_statusBar->isHidden() ? 0 : m_statusBar->sizeHint().height();
  m_picture->setGeometry(0, 0, width(), height() - status);
  m_statusBar->setGeometry(0, height() - status, width(), status);
  m_barWidgets->Layout(width());
  m_core->SetBarHeight(m_barWidgets->Height());
  LayoutBottomRow();
  m_connecting->Place(m_picture->size());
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
  UpdateTitle();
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
  m_connecting->Show(m_core->Connecting(), m_core->LoginTimeoutSeconds());
  if (!m_boxFilled && m_core->Connected()) {
    m_boxFilled = true;
    SyncCameraBox();
    ApplySessionCapabilities();
    RefreshStatus();
    if (m_onConnected) QTimer::singleShot(0, this, m_onConnected);
  }
  RefreshCapabilities();
  ShowSnapshotOutcome();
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
    QString shown = Text(text);
    if (text == res::kTextNoAnswer) shown = shown.arg(m_core->LoginTimeoutSeconds());
    ShowMessage(this, Text(res::kTextTavixLive), shown);
  }
  m_reporting = false;
  if (m_core->Closed()) done(QDialog::Rejected);
}

void ImgViewDlg::SetLoginTimeout(uint32_t seconds) {
  m_core->SetLoginTimeout(seconds);
}

void ImgViewDlg::done(int result) {
  if (m_ending) return;
  m_ending = true;
  // An open alarm dialog ends with the live view; its modal loop returns after this one.
  if (m_alarmDialog) m_alarmDialog->reject();
  m_statusTimer->stop();
  m_core->TearDown();
  Remember();
  RefreshStatus();
  QDialog::done(result);
}

}  // namespace app
