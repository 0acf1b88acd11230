// The template and toolbar builders.
#include "platform/qt/dialog_builder.h"

#include <QAction>
#include <QDialog>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QToolBar>
#include <QTreeWidget>

#include <algorithm>
#include <vector>

#include "platform/qt/drop_down_box.h"
#include "resources/string_table.h"

namespace platform {

namespace {

// Turns resource templates into Qt widgets and actions, with their texts taken from the string
// table by id. BuildDialog makes each control, names it with its decimal id and places it in
// pixels converted from dialog units; FindControl later searches by that same name, so both must
// format ids alike. BuildToolbar does the same for actions and ties each one to the caller's
// command handler. Text id 0 means no text.
QString TextOf(uint32_t id) {
  if (id == 0) return {};
  const std::string_view text = res::LoadString(id);
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QWidget* MakeControl(const res::ControlTemplate& control, QWidget* parent) {
  const QString text = TextOf(control.text);
  switch (control.kind) {
    case res::ControlKind::kStatic:
      return new QLabel(text, parent);
    case res::ControlKind::kEdit:
      return new QLineEdit(text, parent);
    case res::ControlKind::kPasswordEdit: {
      auto* edit = new QLineEdit(text, parent);
      edit->setEchoMode(QLineEdit::Password);
      return edit;
    }
    case res::ControlKind::kComboWithEdit: {
      auto* box = new DropDownBox(parent);
      box->setEditable(true);
      // What is typed stays in the edit field; the list holds only what the dialog puts in.
      box->setInsertPolicy(QComboBox::NoInsert);
      if (!text.isEmpty()) box->setEditText(text);
      return box;
    }
    case res::ControlKind::kDropDownList:
      return new DropDownBox(parent);
    case res::ControlKind::kHiddenDropDownList: {
      auto* box = new DropDownBox(parent);
      box->hide();
      return box;
    }
    case res::ControlKind::kButton:
      return new QPushButton(text, parent);
    case res::ControlKind::kTree: {
      // One column without a header; lines and expand buttons down to the top level.
      auto* tree = new QTreeWidget(parent);
      tree->setColumnCount(1);
      tree->setHeaderHidden(true);
      tree->setRootIsDecorated(true);
      return tree;
    }
    case res::ControlKind::kReportList: {
      // Flat rows under a header; the dialog adds the columns. A row is chosen whole, one at a
      // time, and a column keeps the width it was given rather than stretching to the edge.
      auto* list = new QTreeWidget(parent);
      list->setColumnCount(0);
      list->setHeaderHidden(false);
      list->setRootIsDecorated(false);
      list->setItemsExpandable(false);
      list->setSelectionMode(QAbstractItemView::SingleSelection);
      list->setSelectionBehavior(QAbstractItemView::SelectRows);
      list->header()->setStretchLastSection(false);
      return list;
    }
    case res::ControlKind::kSlider:
      return new QSlider(Qt::Horizontal, parent);
  }
  return nullptr;
}

}  // namespace

QSize DialogUnitsToPixels(const QWidget& widget, int width, int height) {
  // A dialog unit is a quarter of the average character's width and an eighth of the line's
  // height, so that a template keeps its proportions with any font.
  const QFontMetrics metrics(widget.font());
  // Multiplying before dividing keeps the fraction until the end: 50 units at an average width of
  // 7 pixels give 350 / 4 = 87, where 7 / 4 first would give 50.
  return {width * metrics.averageCharWidth() / 4, height * metrics.height() / 8};
}

void BuildDialog(const res::DialogTemplate& tpl, QDialog& dialog, QWidget* parent) {
  if (!parent) parent = &dialog;
  dialog.setObjectName(QString::number(tpl.id));
  dialog.setWindowTitle(TextOf(tpl.title));
  dialog.resize(DialogUnitsToPixels(dialog, tpl.size.width, tpl.size.height));
  for (const res::ControlTemplate& control : tpl.controls) {
    QWidget* widget = MakeControl(control, parent);
    if (!widget) continue;
    if (control.id != res::kNoControlId) widget->setObjectName(QString::number(control.id));
    const QSize origin = DialogUnitsToPixels(dialog, control.rect.x, control.rect.y);
    QSize size = DialogUnitsToPixels(dialog, control.rect.width, control.rect.height);
    // A list box's template height counts its list as it hangs down when opened; the box
    // itself is one line high.
    if (qobject_cast<QComboBox*>(widget))
      size.setHeight(std::min(size.height(), widget->sizeHint().height()));
    widget->setGeometry(origin.width(), origin.height(), size.width(), size.height());
  }
}

void AddReportColumn(QTreeWidget& list, const QString& title, int width) {
  const int column = list.columnCount();
  list.setColumnCount(column + 1);
  list.headerItem()->setText(column, title);
  list.setColumnWidth(column, width);
}

QWidget* FindControl(const QWidget& dialog, int id) {
  if (id == res::kNoControlId) return nullptr;
  // Searches all levels below the dialog, so controls built under a separate parent are found if
  // that parent is inside it.
  return dialog.findChild<QWidget*>(QString::number(id));
}

std::vector<QAction*> BuildToolbar(const res::ToolbarTemplate& tpl, QToolBar& toolbar,
                                   const std::function<void(uint32_t)>& on_command) {
  toolbar.setObjectName(QString::number(tpl.id));
  std::vector<QAction*> actions;
  for (uint32_t id : tpl.commands) {
    QAction* action = toolbar.addAction(TextOf(id));
    action->setData(id);
    action->setObjectName(QString::number(id));
    action->setToolTip(TextOf(id));
    // The handler and id are captured by copy, since both go out of scope before a button is
    // pressed; the connection ends with the toolbar.
    QObject::connect(action, &QAction::triggered, &toolbar, [on_command, id] { on_command(id); });
    // The toolbar owns the action, so the returned pointers must not be deleted by the caller or
    // used after the toolbar is gone.
    actions.push_back(action);
  }
  return actions;
}

}  // namespace platform
