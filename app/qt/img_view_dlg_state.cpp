// ImgViewDlg's account of itself: the title naming the recorder and the camera, the status
// bar, the meaning of the control labels, and the place and view it remembers.
#include "app/qt/img_view_dlg.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QScreen>
#include <QStatusBar>
#include <QStringList>

#include <optional>

#include "app/qt/text.h"
#include "live/hello_kind.h"
#include "liveview/session/live_view_memory.h"
#include "liveview/session/live_view_status.h"
#include "platform/files/device_path.h"
#include "platform/settings/registry.h"
#include "platform/tick.h"
#include "resources/string_ids.h"

namespace app {

namespace {

// How long a command's outcome or a snapshot's file stays in the status bar.
constexpr int kMessageMs = 6000;
// A remembered place is used when this much of it lies on a screen of this desktop.
constexpr int kVisibleSide = 100;

const QColor kGranted(0, 110, 0);
const QColor kWithheld(175, 90, 0);

// The recorder's names are 8-bit text, one character per byte.
std::string EntryUtf8(const std::string& entry) {
  return QString::fromLatin1(entry.data(), static_cast<qsizetype>(entry.size())).toStdString();
}

bool OnAScreen(const QRect& frame) {
  for (const QScreen* screen : QGuiApplication::screens()) {
    const QRect shared = screen->availableGeometry().intersected(frame);
    if (shared.width() >= kVisibleSide && shared.height() >= kVisibleSide) return true;
  }
  return false;
}

}  // namespace

QString ImgViewDlg::StatusFields() const {
  return m_statusFields->text();
}

QString ImgViewDlg::StatusMessage() const {
  return m_statusBar->currentMessage();
}

void ImgViewDlg::RefreshStatus() {
  live::LiveSession& session = m_core->Session();
  m_rate.Sample(platform::TickCount(), m_core->Presentation().PicturesShown());
  liveview::LiveStatus status;
  if (m_core->Closed() || session.closing.load()) {
    status.link = liveview::LinkState::kClosed;
  } else if (m_core->Connected()) {
    status.link = liveview::LinkState::kConnected;
  }
  status.picturesPerSecond = m_rate.PerSecond();
  status.quality = m_core->Logic().ActiveQuality();
  const platform::Size shown = m_core->Presentation().ShownPictureSize();
  status.pictureWidth = shown.width;
  status.pictureHeight = shown.height;
  // Only the plain protocol's recorder grants control; the state is that of the camera, or of
  // the module chosen on the I/O bars.
  if (m_core->Connected() && live::ClassifyHello(session.hello) == live::HelloKind::kPlain) {
    const bool granted = session.controlStatus.load() != 0;
    if (m_bars.IoMode()) {
      if (session.selectedModule.load() != 0)
        status.control = granted ? liveview::ControlState::kModuleGranted
                                 : liveview::ControlState::kModuleWithheld;
    } else if (session.cameraHasPtz.load() != 0) {
      status.control = granted ? liveview::ControlState::kCameraGranted
                               : liveview::ControlState::kCameraWithheld;
    }
  }
  QStringList fields;
  for (const std::string& field : liveview::StatusFields(status))
    fields.append(QString::fromStdString(field));
  m_statusFields->setText(fields.join(QStringLiteral("  \u00b7  ")));
  ShowSnapshotOutcome();
  UpdateTitle();
}

void ImgViewDlg::UpdateTitle() {
  const liveview::CameraBox& box = m_core->Logic().Box();
  const std::string view =
      m_core->Connected() && box.HasSelection() ? EntryUtf8(box.SelectedText()) : std::string();
  const QString title = QString::fromStdString(liveview::LiveWindowTitle(m_recorder, view));
  if (windowTitle() != title) setWindowTitle(title);
}

void ImgViewDlg::ShowOutcome(uint32_t command_id, live::CommandHandOff result) {
  if (const uint32_t text = liveview::CommandOutcomeText(command_id, result))
    m_statusBar->showMessage(Text(text), kMessageMs);
}

void ImgViewDlg::ShowSnapshotOutcome() {
  const liveview::SnapshotState& snapshot = m_core->Presentation().Snapshot();
  const uint32_t completed = snapshot.Completed();
  if (completed == m_snapshotsSeen) return;
  m_snapshotsSeen = completed;
  const liveview::SnapshotState::Notice outcome = snapshot.LastOutcome();
  if (outcome.kind == liveview::SnapshotState::NoticeKind::kSaved) {
    // The file as this machine names it, where the user will look for it.
    const std::string path = platform::HostPath(outcome.file_name);
    m_statusBar->showMessage(
        QString::fromStdString(liveview::FillIn(res::LoadString(res::kTextSnapshotSaved), {path})),
        kMessageMs);
  } else {
    m_statusBar->showMessage(Text(res::kTextSnapshotSaveFailed), kMessageMs);
  }
}

// "Time" and "Wait" are the recorder's own words for a grant of control; the colour and the
// tooltip say what they mean.
void ImgViewDlg::ShowControlLabel(QLabel* label, bool io, bool granted) {
  label->setText(Text(io ? (granted ? res::kTextIoTime : res::kTextIoWait)
                         : (granted ? res::kTextTime : res::kTextWait)));
  const QString tip = Text(io ? (granted ? res::kTextIoTimeTip : res::kTextIoWaitTip)
                              : (granted ? res::kTextTimeTip : res::kTextWaitTip));
  label->setToolTip(tip);
  (io ? m_ioEdit : m_timeEdit)->setToolTip(tip);
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, granted ? kGranted : kWithheld);
  label->setPalette(palette);
}

void ImgViewDlg::PlaceWindow(platform::Registry& registry) {
  if (const std::optional<liveview::WindowPlace> place = liveview::LoadWindowPlace(registry)) {
    const QRect frame(place->x, place->y, place->width, place->height);
    if (OnAScreen(frame)) {
      setGeometry(frame);
      return;
    }
  }
  const QScreen* screen =
      parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
  const QRect available = screen ? screen->availableGeometry() : QRect(0, 0, 1280, 800);
  const int chrome =
      m_barWidgets->Height() + m_cameraBox->sizeHint().height() + m_statusBar->sizeHint().height();
  const liveview::WindowSize size =
      liveview::InitialWindowSize(available.width(), available.height(), chrome);
  // Not moved: a dialog that has not been placed opens centred over its parent.
  resize(size.width, size.height);
}

void ImgViewDlg::Remember() {
  platform::Registry registry;
  // Full screen is left for the window's own place, which is what the next one opens at.
  const QRect frame = isFullScreen() ? normalGeometry() : geometry();
  liveview::SaveWindowPlace(registry, {frame.x(), frame.y(), frame.width(), frame.height()});
  const liveview::CameraBox& box = m_core->Logic().Box();
  if (m_core->Connected() && box.HasSelection())
    liveview::SaveLastView(registry, m_recorder, box.SelectedText());
}

}  // namespace app
