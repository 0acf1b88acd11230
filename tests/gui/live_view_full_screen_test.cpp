// Full screen and the end of the live view by key and mouse: F11 and a double-click switch
// full screen, Escape only leaves it, and the session ends only by a deliberate Ctrl+W.
#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QMouseEvent>

#include <functional>

#include "tests/gui/live_view_fixture.h"

namespace {

struct LiveView : gui_test::LiveViewFixture {
  using LiveViewFixture::LiveViewFixture;

  void KeyWith(int key, Qt::KeyboardModifiers modifiers) {
    QKeyEvent event(QEvent::KeyPress, key, modifiers);
    QCoreApplication::sendEvent(dialog.get(), &event);
  }
  // A double-click as the mouse makes it: a press, then the double-click for the second.
  void DoubleClick(QPoint client) {
    Tap(client);
    QWidget& area = dialog->PictureArea();
    QMouseEvent event(QEvent::MouseButtonDblClick, QPointF(client),
                      area.mapToGlobal(QPointF(client)), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(&area, &event);
  }
  QPoint PictureCentre() {
    const liveview::Placement p = dialog->Core().Presentation().LastPlacement();
    return {p.x + p.w / 2, p.y + p.h / 2};
  }
};

sim::RecorderConfig OneCamera() {
  sim::RecorderConfig config;
  config.generation = sim::Generation::kPlain;
  config.multiviewFlags = 0;  // the first entry is camera 1
  return config;
}

TEST(LiveViewFullScreen, KeysAndDoubleClickSwitchItAndEscapeNeverEndsTheSession) {
  LiveView view(OneCamera());
  ASSERT_TRUE(view.Connected());
  struct Step {
    const char* name;
    std::function<void()> act;
    bool fullScreen;
  } steps[] = {
      {"F11 enters", [&] { view.KeyWith(Qt::Key_F11, Qt::NoModifier); }, true},
      {"F11 leaves", [&] { view.KeyWith(Qt::Key_F11, Qt::NoModifier); }, false},
      {"Escape out of full screen does nothing", [&] { view.KeyWith(Qt::Key_Escape, {}); }, false},
      {"F11 again", [&] { view.KeyWith(Qt::Key_F11, Qt::NoModifier); }, true},
      {"Escape leaves", [&] { view.KeyWith(Qt::Key_Escape, {}); }, false},
      {"Shift+Escape does not end the session either",
       [&] { view.KeyWith(Qt::Key_Escape, Qt::ShiftModifier); }, false},
      {"W alone is no key of the window", [&] { view.KeyWith(Qt::Key_W, {}); }, false},
      {"a double-click enters", [&] { view.DoubleClick(view.PictureCentre()); }, true},
      {"a double-click leaves", [&] { view.DoubleClick(view.PictureCentre()); }, false},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.act();
    EXPECT_EQ(view.dialog->FullScreen(), step.fullScreen);
    EXPECT_EQ(view.dialog->isFullScreen(), step.fullScreen);
    EXPECT_TRUE(view.dialog->isVisible());
    EXPECT_FALSE(view.dialog->Core().Closed());
    ASSERT_TRUE(view.Connected(2)) << "the session goes on";
    if (!step.fullScreen) continue;
    // The bars stay over the top of the screen; the picture is fitted below them.
    const int bars = view.dialog->BarWidgets().Height();
    ASSERT_GT(bars, 0);
    ASSERT_TRUE(gui_test::RunUntil(
        [&] { return view.dialog->Core().Presentation().LastPlacement().y >= bars; }));
    const liveview::Placement p = view.dialog->Core().Presentation().LastPlacement();
    EXPECT_LE(p.y + p.h, view.dialog->PictureArea().height());
  }
  // Ctrl+W ends the live view, as its close button does: the dialog goes, and the session's
  // teardown has run.
  view.KeyWith(Qt::Key_W, Qt::ControlModifier);
  EXPECT_FALSE(view.dialog->isVisible());
  EXPECT_EQ(view.dialog->result(), QDialog::Rejected);
  EXPECT_TRUE(view.dialog->Core().Session().closing.load());
}

}  // namespace
