// Dialogs and toolbars built from their resources: each template control becomes the widget
// of its kind at its place with its text and is found by its id; a toolbar gets its commands
// in order with their tooltips and reports each press by id.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolBar>

#include <set>
#include <vector>

#include "platform/qt/dialog_builder.h"
#include "platform/qt/drop_down_box.h"
#include "tests/gui/gui_support.h"

namespace {

// Builds Qt dialogs and a toolbar from their resource templates and compares them with two
// sources: hand-written expectations for kind, text and state, and the template's own rectangles
// for position and size. A template is looked up by id, built into an empty dialog or toolbar, and
// its parts are then fetched back by id. The dialogs are not shown, so the checks read widget
// properties rather than what is on screen. The toolbar check also triggers the built actions and
// records the ids they report.
struct Expected {
  int id;
  const char* type;  // the widget's class
  QString text;      // a static's or a button's text
  bool editable = false;
  bool password = false;
  bool hidden = false;
};

struct TemplateCase {
  // The list in `controls` must name each control of the template that has an id, because the test
  // ends by comparing the two counts.
  int id;
  QString title;
  std::vector<Expected> controls;
};

TEST(DialogBuilder, TemplateControlsHaveTheirKindTextPlaceAndId) {
  // Qt needs an application object before the first widget is constructed.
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
  };
  for (const TemplateCase& c : cases) {
    SCOPED_TRACE(c.id);
    const res::DialogTemplate* tpl = res::FindDialogTemplate(c.id);
    ASSERT_NE(tpl, nullptr);
    QDialog dialog;
    platform::BuildDialog(*tpl, dialog);
    EXPECT_EQ(dialog.windowTitle(), c.title);
    // Dialog units are converted through the same dialog that was built, so the expected pixels
    // follow that dialog's own metrics.
    EXPECT_EQ(dialog.size(),
              platform::DialogUnitsToPixels(dialog, tpl->size.width, tpl->size.height));
    for (const Expected& e : c.controls) {
      SCOPED_TRACE(e.id);
      QWidget* widget = platform::FindControl(dialog, e.id);
      ASSERT_NE(widget, nullptr);
      // inherits() also accepts subclasses, so a DropDownBox passes as "QComboBox"; the cast
      // further down pins the exact kind.
      EXPECT_TRUE(widget->inherits(e.type));
      if (auto* label = qobject_cast<QLabel*>(widget)) {
        EXPECT_EQ(label->text(), e.text);
      }
      if (auto* button = qobject_cast<QPushButton*>(widget)) {
        EXPECT_EQ(button->text(), e.text);
      }
      if (auto* box = qobject_cast<QComboBox*>(widget)) {
        EXPECT_EQ(box->isEditable(), e.editable);
        EXPECT_NE(dynamic_cast<platform::DropDownBox*>(box), nullptr) << "tells when it opens";
      }
      if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
        EXPECT_EQ(edit->echoMode() == QLineEdit::Password, e.password);
      }
      // isVisible() would be false for every child of a dialog that is not shown; isHidden() still
      // singles out the controls hidden on purpose, here 1020 and 1021.
      EXPECT_EQ(widget->isHidden(), e.hidden);
    }
    // Every template control with an id is placed as its rectangle says, and found as itself.
    std::set<int> ids;
    for (const res::ControlTemplate& control : tpl->controls) {
      if (control.id == res::kNoControlId) continue;
      SCOPED_TRACE(control.id);
      EXPECT_TRUE(ids.insert(control.id).second) << "one control per id";
      QWidget* widget = platform::FindControl(dialog, control.id);
      ASSERT_NE(widget, nullptr);
      // The conversion returns a QSize even for a position, so width() holds x and height() holds
      // y.
      const QSize origin = platform::DialogUnitsToPixels(dialog, control.rect.x, control.rect.y);
      const QSize size =
          platform::DialogUnitsToPixels(dialog, control.rect.width, control.rect.height);
      EXPECT_EQ(widget->geometry(), QRect(QPoint(origin.width(), origin.height()), size));
      EXPECT_GT(size.width(), 0);
      EXPECT_GT(size.height(), 0);
    }
    // The connect template has 13 expectations, so a fourteenth control with an id would fail here
    // until it gets an entry above.
    EXPECT_EQ(ids.size(), c.controls.size()) << "no control left unchecked";
    EXPECT_EQ(platform::FindControl(dialog, 4242), nullptr);
    // Controls without an id share this value, so a lookup by it must find nothing instead of
    // picking one of them.
    EXPECT_EQ(platform::FindControl(dialog, res::kNoControlId), nullptr);
  }
  EXPECT_EQ(res::FindDialogTemplate(137), nullptr);
}

TEST(DialogBuilder, ConnectTemplateFitsItsControlsInsideTheDialog) {
  gui_test::EnsureApplication();
  const res::DialogTemplate* tpl = res::FindDialogTemplate(res::kConnectTemplate);
  ASSERT_NE(tpl, nullptr);
  // The comparison stays in dialog units, so it does not depend on fonts, and it includes controls
  // without an id.
  for (const res::ControlTemplate& control : tpl->controls) {
    SCOPED_TRACE(control.id);
    EXPECT_GE(control.rect.x, 0);
    EXPECT_GE(control.rect.y, 0);
    EXPECT_LE(control.rect.x + control.rect.width, tpl->size.width);
    EXPECT_LE(control.rect.y + control.rect.height, tpl->size.height);
  }
}

TEST(DialogBuilder, ToolbarHasItsCommandsInOrderWithTooltips) {
  gui_test::EnsureApplication();
  const res::ToolbarTemplate* tpl = res::FindToolbar(res::kCommandBarToolbar);
  ASSERT_NE(tpl, nullptr);
  QToolBar toolbar;
  std::vector<uint32_t> pressed;
  const std::vector<QAction*> actions =
      platform::BuildToolbar(*tpl, toolbar, [&](uint32_t id) { pressed.push_back(id); });
  EXPECT_EQ(toolbar.objectName(), "136");
  // Both sizes are asserted because the loop below indexes two entries in each list.
  ASSERT_EQ(actions.size(), 2u);
  ASSERT_EQ(toolbar.actions().size(), 2);
  struct Button {
    uint32_t id;
    const char* tooltip;
  };
  const Button buttons[] = {{32772, "Live View"}, {32900, "Tavix Remote Play Back"}};
  for (size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(buttons[i].id);
    EXPECT_EQ(toolbar.actions()[static_cast<qsizetype>(i)], actions[i]);
    EXPECT_EQ(actions[i]->data().toUInt(), buttons[i].id);
    EXPECT_EQ(actions[i]->toolTip(), buttons[i].tooltip);
  }
  // Triggering in reverse order shows that an action reports its own id and not its position:
  // 32900 comes first.
  actions[1]->trigger();
  actions[0]->trigger();
  EXPECT_EQ(pressed, std::vector<uint32_t>({32900, 32772}));
  EXPECT_EQ(res::FindToolbar(137), nullptr);
}

}  // namespace
