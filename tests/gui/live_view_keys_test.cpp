// The live view's keyboard shortcuts: the bar commands they give reach the recorder as the
// buttons' do, Backspace goes back, Page Down and Page Up step through the camera box, F1 lists
// every key; and each key of the table is one this desktop knows.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeySequence>
#include <QTreeWidget>

#include <string>
#include <vector>

#include "app/qt/shortcuts_dialog.h"
#include "live/wire_formats.h"
#include "liveview/session/shortcuts.h"
#include "tests/gui/live_view_fixture.h"

namespace {

namespace cmd = liveview::command;
using liveview::Bar;

struct LiveView : gui_test::LiveViewFixture {
  using LiveViewFixture::LiveViewFixture;

  void Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QKeyEvent down(QEvent::KeyPress, key, modifiers);
    QCoreApplication::sendEvent(dialog.get(), &down);
    QKeyEvent up(QEvent::KeyRelease, key, modifiers);
    QCoreApplication::sendEvent(dialog.get(), &up);
  }
  size_t Count(uint32_t code) { return Requests(code).size(); }
};

sim::RecorderConfig Plain() {
  sim::RecorderConfig config;
  config.generation = sim::Generation::kPlain;
  return config;
}

std::vector<uint8_t> Word(uint32_t w) {
  return {static_cast<uint8_t>(w), static_cast<uint8_t>(w >> 8), static_cast<uint8_t>(w >> 16),
          static_cast<uint8_t>(w >> 24)};
}

struct KeyCase {
  const char* name;
  int key;
  Qt::KeyboardModifiers modifiers;
  uint32_t code;                 // the request the key gives
  std::vector<uint8_t> payload;  // its payload
};

TEST(LiveViewKeys, ShortcutsGiveTheirCommandsFromAnyBar) {
  LiveView view(Plain());
  ASSERT_TRUE(view.Connected());
  const KeyCase cases[] = {
      {"Ctrl+1 high quality",
       Qt::Key_1,
       Qt::ControlModifier,
       live::plain::kQuality,
       {75, 0, 0, 0, 1, 0, 0, 0}},
      {"Ctrl+3 low quality",
       Qt::Key_3,
       Qt::ControlModifier,
       live::plain::kQuality,
       {30, 0, 0, 0, 2, 0, 0, 0}},
      {"Ctrl+PgUp the larger size",
       Qt::Key_PageUp,
       Qt::ControlModifier,
       live::plain::kPictureSize,
       {0, 0, 0, 0}},
      {"Ctrl+PgDown the smaller size",
       Qt::Key_PageDown,
       Qt::ControlModifier,
       live::plain::kPictureSize,
       {1, 0, 0, 0}},
      {"Ctrl+R turns", Qt::Key_R, Qt::ControlModifier, live::plain::kRotate, Word(1)},
      {"Ctrl+R turns back", Qt::Key_R, Qt::ControlModifier, live::plain::kRotate, Word(0)},
      {"Ctrl+I the camera status", Qt::Key_I, Qt::ControlModifier, live::plain::kCameraStatus, {}},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.name);
    const size_t before = view.Count(c.code);
    view.Press(c.key, c.modifiers);
    ASSERT_TRUE(gui_test::RunUntil([&] { return view.Count(c.code) > before; }));
    EXPECT_EQ(view.Requests(c.code).back(), c.payload);
    EXPECT_TRUE(view.dialog->Bars().Shown(Bar::kMain)) << "no bar had to be opened";
  }
  // A key is no typing: the camera box's text and the dialog stay.
  EXPECT_TRUE(view.dialog->isVisible());
}

TEST(LiveViewKeys, BackspaceLeavesTheSubBarAndPageKeysStepThroughTheViews) {
  LiveView view(Plain());
  ASSERT_TRUE(view.Connected());
  view.dialog->Command(cmd::kImageFunction);
  ASSERT_TRUE(view.dialog->Bars().Shown(Bar::kImage));
  view.Press(Qt::Key_Backspace);
  EXPECT_TRUE(view.dialog->Bars().Shown(Bar::kMain));
  view.Press(Qt::Key_Backspace);
  EXPECT_TRUE(view.dialog->Bars().Shown(Bar::kMain)) << "the main bar has no way back";

  ASSERT_EQ(view.Box().currentText(), "16 Channel");
  view.Press(Qt::Key_PageDown);
  EXPECT_EQ(view.Box().currentText(), "16 Channel") << "the last entry has no next";
  view.Press(Qt::Key_PageUp);
  EXPECT_EQ(view.Box().currentText(), "9 Channel");
  view.Press(Qt::Key_PageUp);
  EXPECT_EQ(view.Box().currentText(), "4 Channel");
  ASSERT_TRUE(gui_test::RunUntil([&] {
    const auto views = view.Requests(live::plain::kSelectView);
    return !views.empty() && views.back() == Word(16);
  })) << "the recorder is asked for the view chosen";
  view.Press(Qt::Key_PageDown);
  EXPECT_EQ(view.Box().currentText(), "9 Channel");
}

// The list holds every key of the table, and the table holds keys this desktop can name.
TEST(LiveViewKeys, F1ListsEveryKey) {
  LiveView view(Plain());
  ASSERT_TRUE(view.Connected());
  view.Press(Qt::Key_F1);
  app::ShortcutsDialog* list = nullptr;
  ASSERT_TRUE(gui_test::RunUntil([&] {
    list = view.dialog->findChild<app::ShortcutsDialog*>();
    return list && list->isVisible();
  }));
  QTreeWidget& tree = list->List();
  ASSERT_EQ(tree.topLevelItemCount(), 2);
  EXPECT_EQ(tree.topLevelItem(0)->text(0), "Live view");
  EXPECT_EQ(tree.topLevelItem(1)->text(0), "Main window");
  int rows = 0;
  for (int g = 0; g < 2; ++g) rows += tree.topLevelItem(g)->childCount();
  EXPECT_EQ(rows, static_cast<int>(liveview::Shortcuts().size()));
  const QTreeWidgetItem* snapshot = tree.topLevelItem(0)->child(0);
  EXPECT_EQ(snapshot->text(1), "Image Snapshot");
  EXPECT_EQ(snapshot->text(0),
            QKeySequence(QStringLiteral("Ctrl+S")).toString(QKeySequence::NativeText));
  list->close();

  for (const liveview::Shortcut& s : liveview::Shortcuts()) {
    if (s.action == liveview::ShortcutAction::kListed) continue;
    const QString keys = QString::fromUtf8(s.keys.data(), static_cast<qsizetype>(s.keys.size()));
    SCOPED_TRACE(keys.toStdString());
    const QKeySequence sequence(keys, QKeySequence::PortableText);
    ASSERT_EQ(sequence.count(), 1);
    EXPECT_EQ(sequence.toString(QKeySequence::PortableText), keys) << "named as Qt names it";
  }
}

}  // namespace
