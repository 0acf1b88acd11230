// Dialogs and toolbars built from their resources: each template control becomes the widget
// of its kind at its place with its text and is found by its id; a toolbar gets its commands
// in order with their tooltips and reports each press by id.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QToolBar>
#include <QTreeWidget>

#include <algorithm>
#include <set>
#include <vector>

#include "platform/qt/dialog_builder.h"
#include "platform/qt/drop_down_box.h"
#include "tests/gui/gui_support.h"

namespace {

// A row names only what differs from the defaults, and the flags go by position: {1008,
// "QLineEdit", {}, false, true} reads as not editable, password. The text is compared only for
// labels and push buttons, editable only for combo boxes and password only for line edits; hidden
// is compared for each row.
struct Expected {
  int id;
  const char* type;  // the widget's class
  QString text;      // a static's or a button's text
  bool editable = false;
  bool password = false;
  bool hidden = false;
};

// The controls must list each control of the template that has an id, since the test ends by
// comparing the counts. Their order is free, because each is looked up by its id.
struct TemplateCase {
  int id;
  QString title;
  std::vector<Expected> controls;
};

TEST(DialogBuilder, TemplateControlsHaveTheirKindTextPlaceAndId) {
  gui_test::EnsureApplication();
  const TemplateCase cases[] = {
      {res::kConnectTemplate,
       "Connect",
       {
           {1000, "QComboBox", {}, true},
           {1005, "QComboBox", {}, true},
           {1007, "QLineEdit", {}},
           {1008, "QLineEdit", {}, false, true},
           {1009, "QLineEdit", {}},
           {1041, "QPushButton", "Browse…"},
           {1036, "QLabel", "SnapShot Path"},
           {1034, "QComboBox", {}},
           {1035, "QLabel", "MDB Type"},
           {1020, "QComboBox", {}, false, false, true},
           {1021, "QComboBox", {}, false, false, true},
           {1033, "QPushButton", "Clear History"},
           {1, "QPushButton", "OK"},
           {2, "QPushButton", "CANCEL"},
       }},
      {res::kLiveViewTemplate,
       "",
       {
           {1010, "QComboBox", {}},
           {1014, "QLabel", "Camera"},
           {1030, "QLabel", "Time"},
           {1031, "QLineEdit", {}},
           {1032, "QLabel", "IO Wait"},
           {1033, "QLineEdit", {}},
       }},
      {res::kIoControlTemplate,
       "IO Control",
       {
           {1018, "QTreeWidget", {}},
           {2, "QPushButton", "Exit"},
       }},
      {res::kPlaybackTemplate,
       "",
       {
           {1018, "QTreeWidget", {}},
           {1025, "QTreeWidget", {}},
           {1027, "QSlider", {}},
           {1029, "QComboBox", {}},
           {1037, "QLabel", "TimStamp"},
       }},
  };
  // Each case builds into a fresh dialog, as templates reuse ids: 1033 is a push button in the
  // connect template and a line edit in the live view's.
  for (const TemplateCase& c : cases) {
    SCOPED_TRACE(c.id);
    const res::DialogTemplate* tpl = res::FindDialogTemplate(c.id);
    ASSERT_NE(tpl, nullptr);
    QDialog dialog;
    platform::BuildDialog(*tpl, dialog);
    EXPECT_EQ(dialog.windowTitle(), c.title);
    EXPECT_EQ(dialog.size(),
              platform::DialogUnitsToPixels(dialog, tpl->size.width, tpl->size.height));
    for (const Expected& e : c.controls) {
      SCOPED_TRACE(e.id);
      QWidget* widget = platform::FindControl(dialog, e.id);
      ASSERT_NE(widget, nullptr);
      // inherits() also accepts subclasses, so a DropDownBox passes as the "QComboBox" its row
      // names.
      EXPECT_TRUE(widget->inherits(e.type));
      // qobject_cast gives null for a widget of another kind, so of the four blocks from here on
      // only the one that fits the widget runs.
      if (auto* label = qobject_cast<QLabel*>(widget)) {
        EXPECT_EQ(label->text(), e.text);
      }
      if (auto* button = qobject_cast<QPushButton*>(widget)) {
        EXPECT_EQ(button->text(), e.text);
      }
      if (auto* box = qobject_cast<QComboBox*>(widget)) {
        EXPECT_EQ(box->isEditable(), e.editable);
        // dynamic_cast works whether or not the class declares Q_OBJECT, which qobject_cast relies
        // on to tell a subclass from its base.
        EXPECT_NE(dynamic_cast<platform::DropDownBox*>(box), nullptr) << "tells when it opens";
      }
      if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
        // Compared in both directions: 1008 must mask its input, while 1007 and 1009 must not.
        EXPECT_EQ(edit->echoMode() == QLineEdit::Password, e.password);
      }
      // The dialog is never shown here, so isVisible() would be false for all its controls;
      // isHidden() tells apart those that were hidden themselves, here 1020 and 1021.
      EXPECT_EQ(widget->isHidden(), e.hidden);
    }
    // Every template control with an id is placed as its rectangle says, and found as itself.
    // A list box's rectangle reaches down over its opened list; the box is one line high.
    std::set<int> ids;
    for (const res::ControlTemplate& control : tpl->controls) {
      // Controls without an id share this one value, so they would fail the uniqueness check
      // below, and FindControl does not find them, as the end of this case checks.
      if (control.id == res::kNoControlId) continue;
      SCOPED_TRACE(control.id);
      EXPECT_TRUE(ids.insert(control.id).second) << "one control per id";
      QWidget* widget = platform::FindControl(dialog, control.id);
      ASSERT_NE(widget, nullptr);
      // The conversion returns a QSize for positions too: its width is the x and its height the y.
      const QSize origin = platform::DialogUnitsToPixels(dialog, control.rect.x, control.rect.y);
      QSize size = platform::DialogUnitsToPixels(dialog, control.rect.width, control.rect.height);
      // Only the height is limited, and only downwards: a rectangle already lower than the box's
      // size hint keeps its own height.
      if (qobject_cast<QComboBox*>(widget))
        size.setHeight(std::min(size.height(), widget->sizeHint().height()));
      EXPECT_EQ(widget->geometry(), QRect(QPoint(origin.width(), origin.height()), size));
      EXPECT_GT(size.width(), 0);
      EXPECT_GT(size.height(), 0);
    }
    // The ids gathered are unique and each listed control was found, so equal counts mean that the
    // list and the template match; the connect template, for one, must give 14.
    EXPECT_EQ(ids.size(), c.controls.size()) << "no control left unchecked";
    EXPECT_EQ(platform::FindControl(dialog, 4242), nullptr);
    EXPECT_EQ(platform::FindControl(dialog, res::kNoControlId), nullptr);
  }
  // An id that belongs to no template gives null rather than some default template, and
  // FindToolbar below answers the same way.
  EXPECT_EQ(res::FindDialogTemplate(137), nullptr);
}

// Works on the template's numbers alone, in dialog units, so fonts and pixel rounding play no
// part. Controls without an id are checked too, and one may touch the right or bottom edge: x +
// width equal to the dialog's width passes.
TEST(DialogBuilder, EveryTemplateFitsItsControlsInsideTheDialog) {
  gui_test::EnsureApplication();
  for (int id : {res::kConnectTemplate, res::kLiveViewTemplate, res::kIoControlTemplate,
                 res::kPlaybackTemplate}) {
    SCOPED_TRACE(id);
    const res::DialogTemplate* tpl = res::FindDialogTemplate(id);
    ASSERT_NE(tpl, nullptr);
    for (const res::ControlTemplate& control : tpl->controls) {
      SCOPED_TRACE(control.id);
      EXPECT_GE(control.rect.x, 0);
      EXPECT_GE(control.rect.y, 0);
      EXPECT_LE(control.rect.x + control.rect.width, tpl->size.width);
      EXPECT_LE(control.rect.y + control.rect.height, tpl->size.height);
    }
  }
}

// The day tree and the time list are both tree widgets; what tells them apart is how they
// show their rows.
TEST(DialogBuilder, TreeReportListAndSliderBehaveAsTheirKinds) {
  gui_test::EnsureApplication();
  QDialog dialog;
  platform::BuildDialog(*res::FindDialogTemplate(res::kPlaybackTemplate), dialog);
  struct ViewCase {
    int id;
    bool header_shown;
    bool root_decorated;
    bool expandable;
    int columns;
  };
  // The time list starts with no columns at all; AddReportColumn gives it its columns later, as
  // the next test does.
  const ViewCase views[] = {
      {1018, false, true, true, 1},
      {1025, true, false, false, 0},
  };
  for (const ViewCase& v : views) {
    SCOPED_TRACE(v.id);
    auto* view = qobject_cast<QTreeWidget*>(platform::FindControl(dialog, v.id));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(!view->isHeaderHidden(), v.header_shown);
    EXPECT_EQ(view->rootIsDecorated(), v.root_decorated);
    EXPECT_EQ(view->itemsExpandable(), v.expandable);
    EXPECT_EQ(view->columnCount(), v.columns);
  }
  auto* list = qobject_cast<QTreeWidget*>(platform::FindControl(dialog, 1025));
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->selectionMode(), QAbstractItemView::SingleSelection);
  EXPECT_EQ(list->selectionBehavior(), QAbstractItemView::SelectRows);
  auto* slider = qobject_cast<QSlider*>(platform::FindControl(dialog, 1027));
  ASSERT_NE(slider, nullptr);
  EXPECT_EQ(slider->orientation(), Qt::Horizontal);
  // The camera list's 30 units are mostly its opened list: shut, it is one line high and
  // leaves the slider's row free.
  QWidget* cameras = platform::FindControl(dialog, 1029);
  ASSERT_NE(cameras, nullptr);
  EXPECT_EQ(cameras->height(), cameras->sizeHint().height());
  // Half the height of the full 30 units is a loose bound that still fails if the box were given
  // its template rectangle unchanged.
  EXPECT_LT(cameras->height(), platform::DialogUnitsToPixels(dialog, 0, 30).height() / 2);
}

// A column keeps the pixels it was given once the list is shown wider than its columns, and
// a second column goes after the first.
TEST(DialogBuilder, ReportColumnsKeepTheirTitlesAndWidths) {
  gui_test::EnsureApplication();
  QDialog dialog;
  platform::BuildDialog(*res::FindDialogTemplate(res::kPlaybackTemplate), dialog);
  auto* list = qobject_cast<QTreeWidget*>(platform::FindControl(dialog, 1025));
  ASSERT_NE(list, nullptr);
  platform::AddReportColumn(*list, "Time", 160);
  platform::AddReportColumn(*list, "Size", 50);
  list->addTopLevelItem(new QTreeWidgetItem(QStringList({"15:15:00", "1"})));
  // The columns take 160 + 50 = 210 pixels, so a width of 400 leaves spare room. A tree widget's
  // header by default stretches its last column into such room, which would make "Size" wider than
  // 50.
  list->resize(400, list->height());
  dialog.show();
  // The widths are read only once the list is visible, since showing it is what lays out the
  // header and could change them.
  ASSERT_TRUE(gui_test::RunUntil([&] { return list->isVisible(); }, 2000));
  ASSERT_EQ(list->columnCount(), 2);
  const struct {
    const char* title;
    int width;
  } columns[] = {{"Time", 160}, {"Size", 50}};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(list->headerItem()->text(i), columns[i].title);
    EXPECT_EQ(list->columnWidth(i), columns[i].width);
  }
  EXPECT_FALSE(list->header()->isHidden());
  EXPECT_EQ(list->topLevelItem(0)->text(0), "15:15:00");
  // Nothing to the left of a row's text: no room kept for expand buttons.
  EXPECT_LE(list->visualItemRect(list->topLevelItem(0)).left(), 0);
}

TEST(DialogBuilder, ToolbarHasItsCommandsInOrderWithTooltips) {
  gui_test::EnsureApplication();
  struct Button {
    uint32_t id;
    const char* tooltip;
  };
  struct ToolbarCase {
    int id;
    std::vector<Button> buttons;
  };
  const ToolbarCase cases[] = {
      {res::kCommandBarToolbar, {{32772, "Live View"}, {32900, "Tavix Remote Play Back"}}},
      {res::kPlaybackToolbar,
       {{32902, "Play Selected File"},
        {32905, "Pause Play"},
        {32903, "Stop Play File"},
        {32904, "Exit Rpb"},
        {32906, "Snapshot"}}},
  };
  for (const ToolbarCase& c : cases) {
    SCOPED_TRACE(c.id);
    const res::ToolbarTemplate* tpl = res::FindToolbar(c.id);
    ASSERT_NE(tpl, nullptr);
    QToolBar toolbar;
    std::vector<uint32_t> pressed;
    // The callback keeps a reference to pressed, so the actions may be triggered only while that
    // vector lives.
    const std::vector<QAction*> actions =
        platform::BuildToolbar(*tpl, toolbar, [&](uint32_t id) { pressed.push_back(id); });
    EXPECT_EQ(toolbar.objectName(), QString::number(c.id));
    ASSERT_EQ(actions.size(), c.buttons.size());
    // A toolbar's actions include its separators, so equal counts also mean that none was added
    // between the buttons.
    ASSERT_EQ(toolbar.actions().size(), static_cast<qsizetype>(c.buttons.size()));
    for (size_t i = 0; i < c.buttons.size(); ++i) {
      SCOPED_TRACE(c.buttons[i].id);
      EXPECT_EQ(toolbar.actions()[static_cast<qsizetype>(i)], actions[i]);
      EXPECT_EQ(actions[i]->data().toUInt(), c.buttons[i].id);
      EXPECT_EQ(actions[i]->toolTip(), c.buttons[i].tooltip);
    }
    // Pressed last to first, each reports its own id.
    for (auto it = actions.rbegin(); it != actions.rend(); ++it) (*it)->trigger();
    std::vector<uint32_t> expected;
    for (auto it = c.buttons.rbegin(); it != c.buttons.rend(); ++it) expected.push_back(it->id);
    EXPECT_EQ(pressed, expected);
  }
  EXPECT_EQ(res::FindToolbar(137), nullptr);
}

}  // namespace
