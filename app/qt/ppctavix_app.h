// CPpctavixApp: the application object: the connect settings, the main frame and the dialogs
// the launcher creates.
#pragma once

#include <functional>
#include <memory>

#include "app/core/connect_settings.h"

class QWidget;

namespace app {

class CMainFrame;
class ImgViewDlg;

// Brings the network connection up before a launch. On this platform the network is there or
// the connect fails on its own, so it reports connected at once.
bool BringUpNetwork();

class CPpctavixApp {
 public:
  // Asks the user for the server, leaving the answer in the settings (confirmed or not).
  using ServerQuestion = std::function<void(QWidget* parent, ConnectSettings& settings)>;

  CPpctavixApp();
  ~CPpctavixApp();
  CPpctavixApp(const CPpctavixApp&) = delete;
  CPpctavixApp& operator=(const CPpctavixApp&) = delete;

  // Needs the QApplication. Creates the main frame, titles it "Welcome Tavix" and shows it.
  void InitInstance();

  CMainFrame& MainFrame() { return *m_mainFrame; }
  ConnectSettings& Settings() { return m_settings; }

  // The Connect dialog's place in the launch. The application starts with the live view's
  // Connect dialog there; a caller may put another, and an empty question leaves the settings
  // as they are.
  void SetServerQuestion(ServerQuestion question) { m_askForServer = std::move(question); }
  // Settings confirmed before the first launch (the command line's quick launch) answer that
  // launch in place of the dialog, and enter the history as the dialog's OK would enter them.
  void AskForServer(QWidget* parent);

  // Destroys the live view dialog of the previous launch, if any.
  void DestroyDialogs();
  // Creates the live view dialog from the settings; it is kept until the next launch.
  ImgViewDlg& CreateLiveView(QWidget* parent);
  ImgViewDlg* CurrentLiveView() { return m_liveView.get(); }

 private:
  ConnectSettings m_settings;
  ServerQuestion m_askForServer;
  bool m_asked = false;  // set once a launch has asked for the server
  std::unique_ptr<ImgViewDlg> m_liveView;
  std::unique_ptr<CMainFrame> m_mainFrame;
};

}  // namespace app
