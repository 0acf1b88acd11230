// The Keyboard Shortcuts dialog: every key of the live view and of the main window, with what
// it does, from the one shortcut table.
#pragma once

#include <QDialog>

class QTreeWidget;

namespace app {

class ShortcutsDialog final : public QDialog {
 public:
  explicit ShortcutsDialog(QWidget* parent = nullptr);

  // Two groups, "Live view" and "Main window", each with one row per key: the key as this
  // desktop names it, and what it does.
  QTreeWidget& List() { return *m_list; }

 private:
  QTreeWidget* m_list;
};

// Opens the dialog over `parent` without waiting for it to close; it deletes itself when it
// does. Returns it.
ShortcutsDialog* OpenShortcutsDialog(QWidget* parent);

}  // namespace app
