// CMainFrame: the command bar's two commands routed to the view, and the menus.
#include "app/qt/main_frame.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

#include "app/qt/message_box.h"
#include "app/qt/ppctavix_app.h"
#include "app/qt/ppctavix_view.h"
#include "app/qt/shortcuts_dialog.h"
#include "app/qt/text.h"
#include "liveview/session/live_view_status.h"
#include "liveview/session/shortcuts.h"
#include "platform/qt/dialog_builder.h"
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
  m_commandBar->setMovable(false);
  m_commandBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  platform::BuildToolbar(*res::FindToolbar(res::kCommandBarToolbar), *m_commandBar,
                         [this](uint32_t id) { OnCommand(id); });
  // A remembered recorder opened from the list needs the network like the commands do.
  m_view->SetLaunchCheck([this] { return NetworkUp(); });
  BuildMenus();
}

void CMainFrame::BuildMenus() {
  using liveview::ShortcutAction;
  QMenu* file = menuBar()->addMenu(Text(res::kTextMenuFile));
  QMenu* help = menuBar()->addMenu(Text(res::kTextMenuHelp));
  for (const liveview::Shortcut& shortcut : liveview::Shortcuts()) {
    if (shortcut.scope != liveview::ShortcutScope::kMainWindow) continue;
    const QKeySequence keys(QString::fromUtf8(shortcut.keys.data(), shortcut.keys.size()),
                            QKeySequence::PortableText);
    QAction* action = nullptr;
    switch (shortcut.action) {
      case ShortcutAction::kLaunch: {
        const uint32_t id = shortcut.command;
        action = file->addAction(Text(id), this, [this, id] { OnCommand(id); });
        break;
      }
      case ShortcutAction::kQuit:
        file->addSeparator();
        action = m_quit = file->addAction(Text(res::kTextMenuQuit), this, [this] { close(); });
        break;
      case ShortcutAction::kShowShortcuts:
        action = m_shortcuts = help->addAction(Text(res::kTextMenuShortcuts), this,
                                               [this] { OpenShortcutsDialog(this); });
        break;
      default:
        break;
    }
    if (action) action->setShortcut(keys);
  }
  m_about = help->addAction(Text(res::kTextMenuAbout), this, [this] { ShowAbout(); });
}

void CMainFrame::ShowAbout() {
  const std::string text = liveview::FillIn(res::LoadString(res::kTextAboutText), {TAVIX_VERSION});
  ShowMessage(this, Text(res::kTextAboutTitle), QString::fromStdString(text));
}

void CMainFrame::OnCommand(uint32_t id) {
  switch (id) {
    case kLiveView:
      if (NetworkUp()) m_view->OnLiveView();
      break;
    case kRemotePlayBack:
      m_view->OnRemotePlayBack();
      break;
    default:
      break;
  }
}

bool CMainFrame::NetworkUp() {
  // A second attempt catches a connection that was still coming up during the first.
  if (BringUpNetwork() || BringUpNetwork()) return true;
  ShowMessage(this, windowTitle(), Text(res::kTextCannotStartUpNetwork));
  return false;
}

QAction* CMainFrame::Command(int id) const {
  for (QAction* action : m_commandBar->actions())
    if (action->data().toInt() == id) return action;
  return nullptr;
}

}  // namespace app
