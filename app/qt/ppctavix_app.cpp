// CPpctavixApp: start-up and the dialogs' ownership.
#include "app/qt/ppctavix_app.h"

#include <QApplication>
#include <QMessageBox>

#include <new>

#include "app/core/connect_form.h"
#include "app/qt/connect_dialog.h"
#include "app/qt/img_view_dlg.h"
#include "app/qt/main_frame.h"
#include "app/qt/rpb_dlg.h"
#include "app/qt/text.h"
#include "platform/settings/registry.h"
#include "resources/string_ids.h"

namespace app {

namespace {

// The launch's question: the Connect dialog, run modally and destroyed after it closes.
void RunConnectDialog(QWidget* parent, ConnectMode mode, ConnectSettings& settings) {
  ConnectDialog dialog(mode, settings, parent);
  dialog.exec();
}

// Enters given settings into the history of `mode` through the Connect dialog's own OK, so
// that they are stored (and normalised: "Guest" without a password, the default snapshot
// folder) exactly as if the user had typed them.
// False when the history could not be written.
bool ConfirmGivenSettings(ConnectMode mode, ConnectSettings& settings) {
  platform::Registry registry;
  ConnectForm form(mode, &registry);
  form.Open();
  form.SetHostText(settings.host);
  form.SetPortText(settings.port);
  form.SetUserText(settings.user);
  form.SetPasswordText(settings.password);
  if (mode == ConnectMode::kLiveView) form.SetSnapshotPathText(settings.snapshot_path);
  const int32_t kind = settings.recorder_kind;
  const HistorySave saved = form.Ok(&settings);
  settings.recorder_kind = kind;
  return saved != HistorySave::kFailed;
}

// Given settings used without the history: normalised as the dialog's OK would, with nothing
// stored.
void NormaliseGivenSettings(ConnectSettings& settings) {
  if (settings.user.empty()) settings.user = kGuestUser;
  if (settings.user == kGuestUser) settings.password.clear();
  if (settings.snapshot_path.empty()) settings.snapshot_path = kDefaultSnapshotPath;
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
  QApplication::setApplicationVersion(QStringLiteral(TAVIX_VERSION));
  m_mainFrame = std::make_unique<CMainFrame>(*this);
  m_mainFrame->setWindowTitle(Text(res::kTextWelcomeTavix));
  m_mainFrame->show();
}

void CPpctavixApp::AskForServer(QWidget* parent, ConnectMode mode) {
  const bool first = !m_asked;
  m_asked = true;
  if (first && m_settings.confirmed) {
    if (m_rememberGiven) {
      // The launch goes on with the given settings either way; the user learns that they
      // were not kept.
      if (!ConfirmGivenSettings(mode, m_settings)) {
        QMessageBox box(QMessageBox::NoIcon, parent ? parent->window()->windowTitle() : QString(),
                        Text(res::kTextHistoryNotSaved), QMessageBox::Ok, parent);
        box.exec();
      }
    } else {
      NormaliseGivenSettings(m_settings);
    }
    return;
  }
  if (m_askForServer) m_askForServer(parent, mode, m_settings);
}

void CPpctavixApp::DestroyDialogs() {
  m_liveView.reset();
  m_playback.reset();
}

ImgViewDlg& CPpctavixApp::CreateLiveView(QWidget* parent) {
  m_liveView = std::make_unique<ImgViewDlg>(m_settings, parent);
  return *m_liveView;
}

RpbDlg* CPpctavixApp::CreatePlayback(QWidget* parent) {
  try {
    m_playback = std::make_unique<RpbDlg>(m_settings, parent);
  } catch (const std::bad_alloc&) {
    m_playback.reset();
  }
  return m_playback.get();
}

}  // namespace app
