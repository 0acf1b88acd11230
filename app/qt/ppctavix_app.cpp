// CPpctavixApp: start-up and the dialogs' ownership.
#include "app/qt/ppctavix_app.h"

#include <QApplication>

#include "app/core/connect_form.h"
#include "app/qt/connect_dialog.h"
#include "app/qt/img_view_dlg.h"
#include "app/qt/main_frame.h"
#include "app/qt/text.h"
#include "platform/settings/registry.h"
#include "resources/string_ids.h"

namespace app {

namespace {

// The live view's question: the Connect dialog, run modally and destroyed after it closes.
void RunConnectDialog(QWidget* parent, ConnectSettings& settings) {
  ConnectDialog dialog(ConnectMode::kLiveView, settings, parent);
  dialog.exec();
}

// Enters given settings into the live history through the Connect dialog's own OK, so that
// they are stored (and normalised: "Guest" without a password, the default snapshot folder)
// exactly as if the user had typed them.
void ConfirmGivenSettings(ConnectSettings& settings) {
  platform::Registry registry;
  ConnectForm form(ConnectMode::kLiveView, &registry);
  form.Open();
  form.SetHostText(settings.host);
  form.SetPortText(settings.port);
  form.SetUserText(settings.user);
  form.SetPasswordText(settings.password);
  form.SetSnapshotPathText(settings.snapshot_path);
  form.Ok(&settings);
}

}  // namespace

bool BringUpNetwork() {
  return true;
}

CPpctavixApp::CPpctavixApp() : m_askForServer(RunConnectDialog) {}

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
  const bool first = !m_asked;
  m_asked = true;
  if (first && m_settings.confirmed) {
    ConfirmGivenSettings(m_settings);
    return;
  }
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
