// CMainFrame: the main window with its command bar and the view.
#pragma once

#include <QMainWindow>

#include <cstdint>

class QAction;
class QToolBar;

namespace app {

class CPpctavixApp;
class CPpctavixView;

class CMainFrame final : public QMainWindow {
 public:
  // Command ids of the command bar, whose tooltips are the texts of the same ids.
  static constexpr int kLiveView = 32772;
  static constexpr int kRemotePlayBack = 32900;

  explicit CMainFrame(CPpctavixApp& app);

  CPpctavixView& View() { return *m_view; }
  // The command bar's action for a command id; null for any other id.
  QAction* Command(int id) const;
  // The menus' actions: File's two launches and Quit (Ctrl+Q), Help's Keyboard Shortcuts (F1)
  // and About Tavix.
  QAction* QuitAction() const { return m_quit; }
  QAction* ShortcutsAction() const { return m_shortcuts; }
  QAction* AboutAction() const { return m_about; }
  // Runs the about box modally: the program's name and version.
  void ShowAbout();

 private:
  void OnCommand(uint32_t id);
  // Brings the network up, up to twice; false after "Cannot StartUp the Network" was shown.
  bool NetworkUp();
  void BuildMenus();

  CPpctavixView* m_view;
  QToolBar* m_commandBar;  // built from toolbar 136
  QAction* m_quit = nullptr;
  QAction* m_shortcuts = nullptr;
  QAction* m_about = nullptr;
};

}  // namespace app
