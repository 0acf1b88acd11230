// The main window's menus: the launches and Quit under File (Ctrl+Q ends the program's window),
// Help's Keyboard Shortcuts and About, which names the version.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QTreeWidget>

#include "app/qt/main_frame.h"
#include "app/qt/ppctavix_app.h"
#include "app/qt/shortcuts_dialog.h"
#include "tests/gui/gui_support.h"

namespace {

// Triggers the frame's menu actions directly and checks what the window, a message box or the
// opened list then shows. Each test builds its own application and calls InitInstance before it
// asks for MainFrame. The application object of Qt is shared between the tests, so a setting
// changed on it has to be put back.
TEST(MainWindowMenus, QuitClosesTheMainWindowByItsKey) {
  gui_test::EnsureApplication();
  app::CPpctavixApp application;
  application.InitInstance();
  app::CMainFrame& frame = application.MainFrame();
  ASSERT_NE(frame.QuitAction(), nullptr);
  EXPECT_EQ(frame.QuitAction()->shortcut(), QKeySequence(QStringLiteral("Ctrl+Q")));
  EXPECT_EQ(frame.QuitAction()->text(), "&Quit");
  ASSERT_TRUE(frame.isVisible());
  // The program ends with its last window; the test's application goes on for the next test.
  const bool quits = QApplication::quitOnLastWindowClosed();
  QApplication::setQuitOnLastWindowClosed(false);
  frame.QuitAction()->trigger();
  EXPECT_FALSE(frame.isVisible());
  QApplication::setQuitOnLastWindowClosed(quits);
}

TEST(MainWindowMenus, AboutNamesTheProgramAndItsVersion) {
  gui_test::EnsureApplication();
  app::CPpctavixApp application;
  application.InitInstance();
  // Must exist before the trigger, since it answers the message box and keeps its text for the
  // checks below.
  gui_test::MessageBoxAnswerer answerer;
  ASSERT_NE(application.MainFrame().AboutAction(), nullptr);
  application.MainFrame().AboutAction()->trigger();
  ASSERT_EQ(answerer.Texts().size(), 1);
  EXPECT_TRUE(answerer.Texts().front().startsWith(QStringLiteral("Tavix ") +
                                                  QApplication::applicationVersion() + "\n"))
      << answerer.Texts().front().toStdString();
  // With an empty version the prefix above would shrink to "Tavix " and a line break and could
  // still match, so the version is checked by itself.
  EXPECT_FALSE(QApplication::applicationVersion().isEmpty());
}

TEST(MainWindowMenus, KeyboardShortcutsOpensTheList) {
  gui_test::EnsureApplication();
  app::CPpctavixApp application;
  application.InitInstance();
  app::CMainFrame& frame = application.MainFrame();
  ASSERT_NE(frame.ShortcutsAction(), nullptr);
  EXPECT_EQ(frame.ShortcutsAction()->shortcut(), QKeySequence(Qt::Key_F1));
  frame.ShortcutsAction()->trigger();
  app::ShortcutsDialog* list = nullptr;
  // The list is looked up again on each pass, because the frame may create and show it after the
  // trigger returns.
  ASSERT_TRUE(gui_test::RunUntil([&] {
    list = frame.findChild<app::ShortcutsDialog*>();
    return list && list->isVisible();
  }));
  EXPECT_EQ(list->windowTitle(), "Keyboard Shortcuts");
  ASSERT_EQ(list->List().topLevelItemCount(), 2);
  const QTreeWidgetItem* main = list->List().topLevelItem(1);
  // The row may stand anywhere in the second group: column 0 holds the key and column 1 its
  // meaning, and both must match in the same row.
  bool quit = false;
  for (int i = 0; i < main->childCount(); ++i)
    quit |= main->child(i)->text(1) == "Quit Tavix" && main->child(i)->text(0) == "Ctrl+Q";
  EXPECT_TRUE(quit);
  list->close();
}

}  // namespace
