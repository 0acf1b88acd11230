// The "IO Control" dialog: Enter leaves it open and "Exit" ends it, and reports handed over
// by another thread appear in its tree with their pictures.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include <thread>

#include "app/qt/io_control_dlg.h"
#include "live/session_messages.h"
#include "platform/qt/dialog_builder.h"
#include "tests/gui/gui_support.h"

namespace {

// Exercises the dialog in two ways: modally, where timers queued before exec() play the user, and
// modeless, where a worker thread pushes entries into the inbox and posts a message for each. The
// tree is examined only on the GUI thread, after the event loop has had time to handle those
// messages. Key events are sent synchronously, so their effect is complete when PressEnter
// returns.
void PressEnter(QWidget& widget, int key) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
  QCoreApplication::sendEvent(&widget, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
  QCoreApplication::sendEvent(&widget, &release);
}

TEST(IoControlDialog, EnterKeepsItOpenAndExitEndsIt) {
  gui_test::EnsureApplication();
  app::IoControlDlg dialog;
  bool openAfterEnter = false;
  // exec() blocks the test body, so the user's actions must be scheduled before it and run inside
  // its event loop.
  QTimer::singleShot(50, &dialog, [&] {
    // Enter on the dialog, on its tree (which has the focus) and as the OK command.
    PressEnter(dialog, Qt::Key_Return);
    PressEnter(dialog.TreeWidget(), Qt::Key_Return);
    PressEnter(dialog.TreeWidget(), Qt::Key_Enter);
    dialog.accept();
    // Visibility is read one timer later, so a close that any of the Enter presses or accept() had
    // set off would have shown by then.
    QTimer::singleShot(50, &dialog, [&] {
      openAfterEnter = dialog.isVisible();
      qobject_cast<QPushButton*>(platform::FindControl(dialog, app::IoControlDlg::kExit))->click();
    });
  });
  QTimer::singleShot(5000, &dialog, [&] { dialog.done(-1); });  // bounds the test
  const int result = dialog.exec();
  EXPECT_TRUE(openAfterEnter);
  // The result is the Exit button's control id, which tells this ending apart from the -1 of the
  // time bound.
  EXPECT_EQ(result, app::IoControlDlg::kExit);
}

TEST(IoControlDialog, ReportsFromAnotherThreadAppearInTheTree) {
  gui_test::EnsureApplication();
  app::IoControlDlg dialog;
  dialog.SetAccepting(true);
  dialog.resize(360, 420);
  dialog.show();
  std::thread network([&] {
    const liveview::AlarmEntry entries[] = {
        {"2024/05/01", "10:00:00", "(Module 01)Front door"},
        {"2024/05/01", "10:00:00", "(Module 01)Back door"},
        {"2024/05/01", "10:00:07", "(Module 02)Garage"},
        {"2024/05/01", "10:01:30", "No Alarm"},
        {"2024/05/02", "08:15:00", "(Module 01)Front door"},
    };
    for (const liveview::AlarmEntry& entry : entries) {
      dialog.Inbox().Push(entry);
      dialog.MessageWindow().Post(live::kMsgAlarmEntry);
    }
  });
  // Joining first means all five entries are in the inbox before the wait below starts.
  network.join();
  QTreeWidget& tree = dialog.TreeWidget();
  // Twelve nodes are the root, 2 dates, 4 times and 5 messages; the two doors at 10:00:00 share
  // one time node.
  ASSERT_TRUE(gui_test::RunUntil([&] { return dialog.Tree().Nodes().size() == 12; }));
  ASSERT_EQ(tree.topLevelItemCount(), 1);
  QTreeWidgetItem* root = tree.topLevelItem(0);
  EXPECT_EQ(root->text(0), "Alarm");
  ASSERT_EQ(root->childCount(), 2) << "two dates";
  QTreeWidgetItem* first = root->child(0);
  EXPECT_EQ(first->text(0), "2024/05/01");
  ASSERT_EQ(first->childCount(), 3) << "three times";
  EXPECT_EQ(first->child(0)->childCount(), 2) << "two doors in one second";
  EXPECT_EQ(first->child(0)->child(1)->text(0), "(Module 01)Back door");
  // The entry pushed last becomes the current item even though its time node stays folded.
  EXPECT_EQ(tree.currentItem(), root->child(1)->child(0)->child(0)) << "the newest message";
  EXPECT_FALSE(root->child(1)->child(0)->isExpanded()) << "its time node folded";
  for (QTreeWidgetItem* item : {root, first, first->child(0), first->child(2)})
    EXPECT_FALSE(item->icon(0).isNull()) << item->text(0).toStdString();

  // Opened up for the picture of every level.
  tree.expandAll();
  gui_test::RunFor(50);
  EXPECT_TRUE(gui_test::SaveScreenshot(dialog, "io-control-alarms"));
}

}  // namespace
