// The Keyboard Shortcuts dialog's list.
#include "app/qt/shortcuts_dialog.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QKeySequence>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/qt/text.h"
#include "liveview/session/shortcuts.h"
#include "resources/string_ids.h"

namespace app {

namespace {

QString KeysText(const liveview::Shortcut& shortcut) {
  // The length goes along with the pointer, so the key text needs no terminating zero.
  const QString keys = QString::fromUtf8(shortcut.keys.data(), shortcut.keys.size());
  // Listed-only rows describe their keys in words; the others are named as this desktop
  // names keys.
  if (shortcut.action == liveview::ShortcutAction::kListed) return keys;
  // Parses the table's portable spelling and writes it back in the platform's own: "Ctrl+S" stays
  // so on Linux and Windows but becomes the Command symbol and S on macOS.
  return QKeySequence(keys, QKeySequence::PortableText).toString(QKeySequence::NativeText);
}

}  // namespace

ShortcutsDialog::ShortcutsDialog(QWidget* parent) : QDialog(parent), m_list(new QTreeWidget(this)) {
  setWindowTitle(Text(res::kTextShortcutsTitle));
  m_list->setColumnCount(2);
  m_list->setHeaderLabels({Text(res::kTextShortcutKey), Text(res::kTextShortcutAction)});
  m_list->setRootIsDecorated(false);
  m_list->setSelectionMode(QAbstractItemView::NoSelection);
  m_list->setFocusPolicy(Qt::NoFocus);
  // Groups appear in this order; a shortcut whose scope is missing here gets no row.
  const std::pair<liveview::ShortcutScope, uint32_t> groups[] = {
      {liveview::ShortcutScope::kLiveView, res::kTextShortcutsLiveView},
      {liveview::ShortcutScope::kMainWindow, res::kTextShortcutsMainWindow},
  };
  for (const auto& [scope, title] : groups) {
    auto* group = new QTreeWidgetItem(m_list, {Text(title)});
    QFont bold = group->font(0);
    bold.setBold(true);
    group->setFont(0, bold);
    // Spanning and expanding act through the tree, so the item must already belong to it, as its
    // constructor above ensures.
    group->setFirstColumnSpanned(true);
    for (const liveview::Shortcut& shortcut : liveview::Shortcuts())
      if (shortcut.scope == scope)
        new QTreeWidgetItem(group, {KeysText(shortcut), Text(shortcut.text)});
    // Without root decoration a group has no arrow to open it by, so it starts open.
    group->setExpanded(true);
  }
  m_list->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  m_list->setMinimumSize(560, 460);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  // Close has the reject role, so pressing it emits rejected, never accepted.
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_list);
  layout->addWidget(buttons);
}

ShortcutsDialog* OpenShortcutsDialog(QWidget* parent) {
  auto* dialog = new ShortcutsDialog(parent);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  // Window-modal, and returns at once; the pointer handed back dangles after the dialog closes.
  dialog->open();
  return dialog;
}

}  // namespace app
