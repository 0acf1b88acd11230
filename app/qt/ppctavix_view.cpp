// CPpctavixView: drawing the welcome text and launching the live view and remote playback.
#include "app/qt/ppctavix_view.h"

#include <QApplication>
#include <QMessageBox>
#include <QPainter>

#include "app/qt/img_view_dlg.h"
#include "app/qt/ppctavix_app.h"
#include "app/qt/rpb_dlg.h"
#include "app/qt/text.h"
#include "resources/string_ids.h"

namespace app {

namespace {

void ShowMessage(QWidget* parent, uint32_t text) {
  QMessageBox box(QMessageBox::NoIcon, parent->window()->windowTitle(), Text(text), QMessageBox::Ok,
                  parent);
  box.exec();
}

}  // namespace

CPpctavixView::CPpctavixView(CPpctavixApp& app, QWidget* parent) : QWidget(parent), m_app(app) {
  setAutoFillBackground(true);
}

// Every repaint puts the title back, so that it returns to "Welcome Tavix" once a live view or
// a playback has ended and the view shows again. While a dialog runs over the main window the
// title stays as its launch set it.
void CPpctavixView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  QFont font = painter.font();
  font.setPointSize(font.pointSize() * 2);
  painter.setFont(font);
  painter.drawText(rect(), Qt::AlignCenter, Text(res::kTextTavixV2));
  const QString title = Text(res::kTextWelcomeTavix);
  if (!QApplication::activeModalWidget() && window()->windowTitle() != title)
    window()->setWindowTitle(title);
}

void CPpctavixView::OnLiveView() {
  // The main frame has brought the network up already; the live view starts afresh.
  m_app.DestroyDialogs();
  window()->setWindowTitle(Text(res::kTextTavixLive));

  ConnectSettings& settings = m_app.Settings();
  m_app.AskForServer(this, ConnectMode::kLiveView);
  if (settings.host.empty()) {
    if (settings.confirmed) {
      // Both messages, one after the other, for one OK with an empty host.
      ShowMessage(this, res::kTextIpCannotBeEmpty);
      ShowMessage(this, res::kTextIpCheckIsEmpty);
    }
    return;
  }
  if (!settings.confirmed) return;
  ImgViewDlg& dialog = m_app.CreateLiveView(window());
  dialog.exec();
  // The view shows again; a window system that kept its pixels would not repaint it, and the
  // repaint is what puts the title back.
  update();
}

void CPpctavixView::OnRemotePlayBack() {
  m_app.DestroyDialogs();
  window()->setWindowTitle(Text(res::kTextTavixRpb));

  ConnectSettings& settings = m_app.Settings();
  m_app.AskForServer(this, ConnectMode::kPlayback);
  if (settings.host.empty()) {
    if (settings.confirmed) {
      ShowMessage(this, res::kTextIpCannotBeEmpty);
      ShowMessage(this, res::kTextIpCheckIsEmpty);
    }
    return;
  }
  if (!settings.confirmed) return;
  RpbDlg* dialog = m_app.CreatePlayback(window());
  if (!dialog) {
    ShowMessage(this, res::kTextInitImgViewDlgError);
    return;
  }
  if (m_recording) {
    dialog->PlayRecording(*m_recording);
    m_recording.reset();
  }
  dialog->exec();
  update();
}

}  // namespace app
