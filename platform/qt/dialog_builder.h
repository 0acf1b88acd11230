// Dialogs and toolbars made from their resources: the controls of a dialog template, found
// again by id, and the buttons of a toolbar with their tooltips.
#pragma once

#include <QSize>

#include <cstdint>
#include <functional>
#include <vector>

#include "resources/dialog_templates.h"
#include "resources/toolbars.h"

class QAction;
class QDialog;
class QString;
class QToolBar;
class QTreeWidget;
class QWidget;

namespace platform {

// Sets the dialog's title and size from `tpl` and creates its controls as children of
// `parent` (the dialog itself when null), each at its place and with its initial text:
// statics are QLabel, edits QLineEdit, lists DropDownBox (with an edit field when the template
// says so), buttons QPushButton, trees QTreeWidget (one column, no header), report lists
// QTreeWidget (a header, no columns yet, flat rows, one whole row selected at a time), sliders a
// horizontal QSlider. A list box is no taller than one line: its template height includes the
// opened list. Every control carries its id as its object name. GUI thread.
void BuildDialog(const res::DialogTemplate& tpl, QDialog& dialog, QWidget* parent = nullptr);

// Appends a column headed `title`, `width` pixels wide, to a report list. GUI thread.
void AddReportColumn(QTreeWidget& list, const QString& title, int width);

// The control of `id` among the descendants of `dialog`; null when it has none.
QWidget* FindControl(const QWidget& dialog, int id);

// The pixels of `width` x `height` dialog units in the font of `widget`.
QSize DialogUnitsToPixels(const QWidget& widget, int width, int height);

// Adds the buttons of `tpl` to `toolbar` in order, each an action whose data is its command id
// and whose text and tooltip come from the string table; `on_command` runs with the id when
// one is pressed. Returns the actions in button order.
std::vector<QAction*> BuildToolbar(const res::ToolbarTemplate& tpl, QToolBar& toolbar,
                                   const std::function<void(uint32_t)>& on_command);

}  // namespace platform
