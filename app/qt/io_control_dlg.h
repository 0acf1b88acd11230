// IoControlDlg: the "IO Control" dialog that lists the recorder's triggered inputs in a tree
// by date and time while the session polls the input status.
#pragma once

#include <QDialog>

#include <vector>

#include "liveview/session/alarm_inbox.h"
#include "liveview/session/alarm_tree.h"
#include "platform/qt/qt_window.h"

class QKeyEvent;
class QPushButton;
class QResizeEvent;
class QTreeWidget;
class QTreeWidgetItem;

namespace app {

class IoControlDlg final : public QDialog {
 public:
  static constexpr int kAlarmTree = 1018;
  static constexpr int kExit = 2;

  explicit IoControlDlg(QWidget* parent = nullptr);
  ~IoControlDlg() override;

  // Set by the one who opens the dialog to collect alarms; entries are added only then.
  void SetAccepting(bool accepting) { m_tree.SetAccepting(accepting); }

  // Where the network thread leaves its reports, and the window it posts WM_USER+2 to for
  // each. Both live as long as the dialog.
  liveview::AlarmInbox& Inbox() { return m_inbox; }
  platform::Window& MessageWindow() { return *m_port; }

  // Files one report in the tree and shows it. User-interface thread.
  void AddAlarmEntry(const std::string& date, const std::string& time, const std::string& message);

  const liveview::AlarmTree& Tree() const { return m_tree; }
  QTreeWidget& TreeWidget() const { return *m_treeWidget; }

  // The OK command (the Enter key) leaves the dialog open; only "Exit" ends it.
  void accept() override {}

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void OnMessage(uint32_t message);
  void ShowNewNodes();

  liveview::AlarmTree m_tree;
  liveview::AlarmInbox m_inbox;
  QTreeWidget* m_treeWidget = nullptr;
  QPushButton* m_exit = nullptr;
  std::vector<QTreeWidgetItem*> m_items;  // one per tree node, by index
  // A hidden child that receives the posted messages, so that posts end with the dialog.
  platform::QtWindow* m_port = nullptr;
};

}  // namespace app
