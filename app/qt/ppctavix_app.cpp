// CPpctavixApp: start-up and the dialogs' ownership.
#include "app/qt/ppctavix_app.h"

#include <QApplication>

#include <new>

#include "app/core/connect_form.h"
#include "app/qt/connect_dialog.h"
#include "app/qt/img_view_dlg.h"
#include "app/qt/main_frame.h"
#include "app/qt/message_box.h"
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

// Given settings normalised through the Connect dialog's own OK, exactly as if the user had
// typed them ("Guest" without a password, the default snapshot folder).
void ConfirmGivenSettings(ConnectMode mode, ConnectSettings& settings) {
  ConnectForm form(mode, nullptr);
  form.Open();
  form.SetHostText(settings.host);
  form.SetPortText(settings.port);
  form.SetUserText(settings.user);
  form.SetPasswordText(settings.password);
  if (mode == ConnectMode::kLiveView) form.SetSnapshotPathText(settings.snapshot_path);
  const int32_t kind = settings.recorder_kind;
  form.Ok(&settings);
  settings.recorder_kind = kind;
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
      ConfirmGivenSettings(mode, m_settings);
    } else {
      NormaliseGivenSettings(m_settings);
    }
    m_rememberServer = m_rememberGiven;
    return;
  }
  m_rememberServer = true;
  if (m_askForServer) m_askForServer(parent, mode, m_settings);
}

void CPpctavixApp::UseRememberedServer(const HistoryEntry& entry) {
  m_asked = true;
  m_settings.host = entry.host;
  m_settings.port = entry.port;
  m_settings.user = entry.user;
  m_settings.password = entry.password;
  if (m_settings.snapshot_path.empty()) m_settings.snapshot_path = kDefaultSnapshotPath;
  m_settings.confirmed = 1;
  NormaliseGivenSettings(m_settings);
  // Opened again and working again, it moves to the front of its history.
  m_rememberServer = true;
}

HistorySave CPpctavixApp::RememberServer(ConnectMode mode) {
  if (!m_rememberServer) return HistorySave::kNotRecorded;
  platform::Registry registry;
  return SaveHistory(&registry, HistoryKeyOf(mode), HistoryEntryOf(m_settings));
}

void CPpctavixApp::DestroyDialogs() {
  m_liveView.reset();
  m_playback.reset();
}

ImgViewDlg& CPpctavixApp::CreateLiveView(QWidget* parent) {
  m_liveView = std::make_unique<ImgViewDlg>(m_settings, parent);
  ImgViewDlg* dialog = m_liveView.get();
  // The recorder has accepted the login: this server is worth offering next time.
  dialog->SetConnectedHandler([this, dialog] {
    if (RememberServer(ConnectMode::kLiveView) == HistorySave::kFailed) {
      // The live view goes on; the user learns why this server will not be offered.
      ShowMessage(dialog, Text(res::kTextTavixLive), Text(res::kTextHistoryNotSaved));
    }
  });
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
