// CMainFrame: the command bar's two commands routed to the view.
#include "app/qt/main_frame.h"

#include <QAction>
#include <QMessageBox>
#include <QToolBar>

#include "app/qt/ppctavix_app.h"
#include "app/qt/ppctavix_view.h"
#include "app/qt/text.h"
#include "resources/string_ids.h"

namespace app {

namespace {

// The main window's size: the handheld's portrait screen, doubled.
constexpr int kWidth = 480;
constexpr int kHeight = 640;

}  // namespace

CMainFrame::CMainFrame(CPpctavixApp& app) : m_view(new CPpctavixView(app, this)) {
  setWindowTitle(Text(res::kTextWelcomeTavix));
  setCentralWidget(m_view);
  resize(kWidth, kHeight);

  m_commandBar = addToolBar(QString());
  m_commandBar->setObjectName(QStringLiteral("136"));
  m_commandBar->setMovable(false);
  m_commandBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  m_liveView = m_commandBar->addAction(Text(res::kTextLiveView));
  m_liveView->setToolTip(Text(res::kTextLiveView));
  m_liveView->setObjectName(QString::number(kLiveView));
  m_remotePlayBack = m_commandBar->addAction(Text(res::kTextRemotePlayBack));
  m_remotePlayBack->setToolTip(Text(res::kTextRemotePlayBack));
  m_remotePlayBack->setObjectName(QString::number(kRemotePlayBack));
  QObject::connect(m_liveView, &QAction::triggered, m_view, [this] {
    if (NetworkUp()) m_view->OnLiveView();
  });
  QObject::connect(m_remotePlayBack, &QAction::triggered, m_view,
                   [this] { m_view->OnRemotePlayBack(); });
}

bool CMainFrame::NetworkUp() {
  // A second attempt catches a connection that was still coming up during the first.
  if (BringUpNetwork() || BringUpNetwork()) return true;
  QMessageBox box(QMessageBox::NoIcon, windowTitle(), Text(res::kTextCannotStartUpNetwork),
                  QMessageBox::Ok, this);
  box.exec();
  return false;
}

QAction* CMainFrame::Command(int id) const {
  switch (id) {
    case kLiveView:
      return m_liveView;
    case kRemotePlayBack:
      return m_remotePlayBack;
    default:
      return nullptr;
  }
}

}  // namespace app
