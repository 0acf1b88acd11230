// CPpctavixApp: start-up and the dialogs' ownership.
#include "app/qt/ppctavix_app.h"

#include <QApplication>

#include "app/qt/img_view_dlg.h"
#include "app/qt/main_frame.h"
#include "app/qt/text.h"
#include "resources/string_ids.h"

namespace app {

CPpctavixApp::CPpctavixApp() = default;

CPpctavixApp::~CPpctavixApp() {
  // The dialogs go before the frame they were shown over.
  DestroyDialogs();
  m_mainFrame.reset();
}

void CPpctavixApp::InitInstance() {
  QApplication::setApplicationName(QStringLiteral("tavix"));
  m_mainFrame = std::make_unique<CMainFrame>(*this);
  m_mainFrame->setWindowTitle(Text(res::kTextWelcomeTavix));
  m_mainFrame->show();
}

void CPpctavixApp::AskForServer(QWidget* parent) {
  if (m_askForServer) m_askForServer(parent, m_settings);
}

void CPpctavixApp::DestroyDialogs() {
  m_liveView.reset();
}

ImgViewDlg& CPpctavixApp::CreateLiveView(QWidget* parent) {
  m_liveView = std::make_unique<ImgViewDlg>(m_settings, parent);
  return *m_liveView;
}

}  // namespace app
