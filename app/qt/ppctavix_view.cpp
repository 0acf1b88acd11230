// CPpctavixView: drawing the welcome text, launching the live view and remote playback, and
// the list of remembered recorders.
#include "app/qt/ppctavix_view.h"

#include <QApplication>
#include <QPainter>

#include "app/qt/img_view_dlg.h"
#include "app/qt/message_box.h"
#include "app/qt/ppctavix_app.h"
#include "app/qt/recorder_list_view.h"
#include "app/qt/rpb_dlg.h"
#include "app/qt/text.h"
#include "platform/settings/registry.h"
#include "resources/string_ids.h"

namespace app {

namespace {

void Tell(QWidget* parent, uint32_t text) {
  ShowMessage(parent, parent->window()->windowTitle(), Text(text));
}

// The list's margin from the view's edges.
constexpr int kMargin = 8;

}  // namespace

CPpctavixView::CPpctavixView(CPpctavixApp& app, QWidget* parent)
    : QWidget(parent),
      m_app(app),
      m_recorders(new RecorderListView(
          this,
          [this](ConnectMode mode, const HistoryEntry& entry) { OpenRemembered(mode, entry); },
          [this](const RememberedRecorder& recorder) { Forget(recorder); })) {
  setAutoFillBackground(true);
  RefreshRecorders();
}

void CPpctavixView::RefreshRecorders() {
  platform::Registry registry;
  m_recorders->SetRecorders(LoadRememberedRecorders(&registry));
  // Without a remembered recorder the view is the welcome text alone, as it always was.
  m_recorders->setVisible(!m_recorders->Recorders().empty());
  update();
}

void CPpctavixView::Forget(const RememberedRecorder& recorder) {
  platform::Registry registry;
  if (!ForgetRecorder(&registry, recorder)) Tell(this, res::kTextHistoryNotSaved);
  RefreshRecorders();
}

QRect CPpctavixView::WelcomeArea() const {
  if (m_recorders->isHidden()) return rect();
  return QRect(0, 0, width(), m_recorders->y());
}

void CPpctavixView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The welcome text keeps the top third; the list takes the rest.
  const int top = height() / 3;
  m_recorders->setGeometry(kMargin, top, std::max(0, width() - 2 * kMargin),
                           std::max(0, height() - top - kMargin));
}

// Every repaint puts the title back, so that it returns to "Welcome Tavix" once a live view or
// a playback has ended and the view shows again. While a dialog runs over the main window the
// title stays as its launch set it.
void CPpctavixView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  QFont font = painter.font();
  font.setPointSize(font.pointSize() * 2);
  painter.setFont(font);
  painter.drawText(WelcomeArea(), Qt::AlignCenter, Text(res::kTextTavixV2));
  const QString title = Text(res::kTextWelcomeTavix);
  if (!QApplication::activeModalWidget() && window()->windowTitle() != title)
    window()->setWindowTitle(title);
}

void CPpctavixView::OnLiveView() {
  // The main frame has brought the network up already; the live view starts afresh.
  m_app.DestroyDialogs();
  window()->setWindowTitle(Text(res::kTextTavixLive));
  m_app.AskForServer(this, ConnectMode::kLiveView);
  RunLiveView();
}

void CPpctavixView::OnRemotePlayBack() {
  m_app.DestroyDialogs();
  window()->setWindowTitle(Text(res::kTextTavixRpb));
  m_app.AskForServer(this, ConnectMode::kPlayback);
  RunPlayback();
}

void CPpctavixView::OpenRemembered(ConnectMode mode, const HistoryEntry& entry) {
  if (m_launchCheck && !m_launchCheck()) return;
  m_app.DestroyDialogs();
  const bool live = mode == ConnectMode::kLiveView;
  window()->setWindowTitle(Text(live ? res::kTextTavixLive : res::kTextTavixRpb));
  m_app.UseRememberedServer(entry);
  if (live) {
    RunLiveView();
  } else {
    RunPlayback();
  }
}

bool CPpctavixView::ConfirmedWithHost() {
  const ConnectSettings& settings = m_app.Settings();
  if (settings.host.empty()) {
    if (settings.confirmed) {
      // Given settings without a host (the Connect dialog itself never confirms one): both
      // messages, one after the other.
      Tell(this, res::kTextIpCannotBeEmpty);
      Tell(this, res::kTextIpCheckIsEmpty);
    }
    return false;
  }
  return settings.confirmed != 0;
}

void CPpctavixView::RunLiveView() {
  if (!ConfirmedWithHost()) return;
  ImgViewDlg& dialog = m_app.CreateLiveView(window());
  dialog.exec();
  // A server that worked is now first in its history.
  RefreshRecorders();
  // The view shows again; a window system that kept its pixels would not repaint it, and the
  // repaint is what puts the title back.
  update();
}

void CPpctavixView::RunPlayback() {
  if (!ConfirmedWithHost()) return;
  RpbDlg* dialog = m_app.CreatePlayback(window());
  if (!dialog) {
    Tell(this, res::kTextInitImgViewDlgError);
    return;
  }
  if (m_recording) {
    dialog->PlayRecording(*m_recording);
    m_recording.reset();
  }
  dialog->exec();
  // The playback service let us in: it is worth offering next time.
  if (dialog->Logic().Connected() &&
      m_app.RememberServer(ConnectMode::kPlayback) == HistorySave::kFailed) {
    Tell(this, res::kTextHistoryNotSaved);
  }
  RefreshRecorders();
  update();
}

}  // namespace app
