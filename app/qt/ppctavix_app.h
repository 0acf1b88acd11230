// CPpctavixApp: the application object: the connect settings, the main frame and the dialogs
// the launcher creates (the live view's and the playback's).
#pragma once

#include <functional>
#include <memory>

#include "app/core/connect_form.h"
#include "app/core/connect_settings.h"
#include "app/core/server_history.h"

class QWidget;

namespace app {

class CMainFrame;
class ImgViewDlg;
class RpbDlg;

// Brings the network connection up before a launch. On this platform the network is there or
// the connect fails on its own, so it reports connected at once.
bool BringUpNetwork();

class CPpctavixApp {
 public:
  // Asks the user for the server, leaving the answer in the settings (confirmed or not).
  using ServerQuestion =
      std::function<void(QWidget* parent, ConnectMode mode, ConnectSettings& settings)>;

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
  // launch in place of the dialog, normalised as the dialog's OK would. Whatever answered, the
  // server enters the history of `mode` only once its login has worked (RememberServer), and
  // a quick launch's server only when `remember` was asked for: a scripted launch leaves no
  // credentials behind unless told to.
  void AskForServer(QWidget* parent, ConnectMode mode);
  void SetRememberGivenSettings(bool remember) { m_rememberGiven = remember; }
  // A server the history remembers answers the launch in place of the dialog: the settings
  // take its host, port, user name and password (the snapshot path stays), confirmed.
  void UseRememberedServer(const HistoryEntry& entry);
  // Whether this launch's server is to enter the history once its login works.
  bool RemembersServer() const { return m_rememberServer; }
  // Records the settings' server in the history of `mode`, as the newest, when this launch is
  // to be remembered (kNotRecorded otherwise). Called once the recorder accepted the login.
  HistorySave RememberServer(ConnectMode mode);

  // Destroys the live view and playback dialogs of the previous launch, if any.
  void DestroyDialogs();
  // Creates the live view dialog from the settings; it is kept until the next launch. Once
  // the live view is connected the server is remembered (RememberServer); when the store
  // refuses it, a message box over the live view says so.
  ImgViewDlg& CreateLiveView(QWidget* parent);
  ImgViewDlg* CurrentLiveView() { return m_liveView.get(); }
  // Creates the playback dialog from the settings; it is kept until the next launch. Null when
  // it cannot be made.
  RpbDlg* CreatePlayback(QWidget* parent);
  RpbDlg* CurrentPlayback() { return m_playback.get(); }

 private:
  ConnectSettings m_settings;
  ServerQuestion m_askForServer;
  bool m_asked = false;  // set once a launch has asked for the server
  bool m_rememberGiven = false;
  bool m_rememberServer = false;  // the launch now running is to enter the history
  std::unique_ptr<ImgViewDlg> m_liveView;
  std::unique_ptr<RpbDlg> m_playback;
  std::unique_ptr<CMainFrame> m_mainFrame;
};

}  // namespace app
