// IoControlDlg: template 172 with its image list, the tree rendered from AlarmTree, and the
// reports taken from the inbox when WM_USER+2 arrives.
#include "app/qt/io_control_dlg.h"

#include <algorithm>

#include <QKeyEvent>
#include <QPushButton>
#include <QResizeEvent>
#include <QTreeWidget>

#include "app/qt/alarm_icons.h"
#include "live/session_messages.h"
#include "platform/qt/dialog_builder.h"
#include "resources/dialog_templates.h"

namespace app {

IoControlDlg::IoControlDlg(QWidget* parent) : QDialog(parent) {
  platform::BuildDialog(*res::FindDialogTemplate(res::kIoControlTemplate), *this);
  m_treeWidget = qobject_cast<QTreeWidget*>(platform::FindControl(*this, kAlarmTree));
  m_treeWidget->setIconSize(QSize(16, 16));
  m_treeWidget->clear();
  m_exit = qobject_cast<QPushButton*>(platform::FindControl(*this, kExit));
  // Enter must not reach "Exit" as the default button.
  m_exit->setAutoDefault(false);
  m_exit->setDefault(false);
  QObject::connect(m_exit, &QPushButton::clicked, this, [this] { done(kExit); });
  m_port = new platform::QtWindow(this);
  m_port->hide();
  m_port->SetMessageHandler([this](uint32_t message, uintptr_t, intptr_t) { OnMessage(message); });
  ShowNewNodes();  // the "Alarm" root
  // A desktop window has room for the inputs' names; the tree grows with the dialog.
  resize(std::max(width(), 360), std::max(height(), 420));
}

void IoControlDlg::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  const int margin = 6;
  const QSize button = m_exit->size();
  m_exit->move((width() - button.width()) / 2, height() - margin - button.height());
  m_treeWidget->setGeometry(margin, margin, width() - 2 * margin,
                            height() - 3 * margin - button.height());
}

IoControlDlg::~IoControlDlg() {
  m_port->SetMessageHandler(nullptr);
}

void IoControlDlg::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

void IoControlDlg::OnMessage(uint32_t message) {
  if (message != live::kMsgAlarmEntry) return;
  // One post stands for one report; a report that a post found already taken has been shown.
  liveview::AlarmEntry entry;
  if (m_inbox.Take(&entry)) AddAlarmEntry(entry.date, entry.time, entry.message);
}

void IoControlDlg::AddAlarmEntry(const std::string& date, const std::string& time,
                                 const std::string& message) {
  if (!m_tree.AddAlarmEntry(date, time, message)) return;
  ShowNewNodes();
  // The selection opens the way to the new message, as a tree control's caret does; the time
  // node then folds its messages away again.
  QTreeWidgetItem* selection = m_items[m_tree.Selection()];
  for (QTreeWidgetItem* up = selection->parent(); up; up = up->parent()) up->setExpanded(true);
  m_treeWidget->setCurrentItem(selection);
  m_treeWidget->collapseItem(m_items[m_tree.CollapsedNode()]);
}

void IoControlDlg::ShowNewNodes() {
  const std::vector<liveview::AlarmNode>& nodes = m_tree.Nodes();
  for (size_t k = m_items.size(); k < nodes.size(); ++k) {
    const liveview::AlarmNode& node = nodes[k];
    QTreeWidgetItem* item = node.parent < 0 ? new QTreeWidgetItem(m_treeWidget)
                                            : new QTreeWidgetItem(m_items[node.parent]);
    // Texts come from the recorder as 8-bit text, one character per byte.
    item->setText(0,
                  QString::fromLatin1(node.text.data(), static_cast<qsizetype>(node.text.size())));
    item->setIcon(0, AlarmIcon(node.image));
    m_items.push_back(item);
  }
}

}  // namespace app
