// Camera control from the live view's own widgets: a move button held down with the mouse and
// a direction key held on the keyboard reach the recorder through the worker, again and again
// while held, and stop when let go.
#include <gtest/gtest.h>

#include <QAction>
#include <QMouseEvent>
#include <QToolButton>

#include "liveview/session/function_bars.h"
#include "tests/gui/live_view_fixture.h"

namespace {

namespace cmd = liveview::command;
using liveview::Bar;

struct ControlledView : gui_test::LiveViewFixture {
  using LiveViewFixture::LiveViewFixture;

  // The camera commands on the control channel (polls and the login left out): the move code
  // of each, in order.
  std::vector<uint8_t> MoveCodes() {
    std::vector<uint8_t> codes;
    for (const sim::ClientMessage& m : recorder->Received()) {
      if (m.connection != sim::Connection::kControlFirst || m.code != 54) continue;
      if (m.payload.size() >= 2 && m.payload[1] != 0) codes.push_back(m.payload[1]);
    }
    return codes;
  }
  // On camera 1 with the recorder's grant of control shown ("Time") and the move bar up.
  bool OnTheMoveBar() {
    dialog->ChooseCamera(0);
    if (!gui_test::RunUntil([&] { return dialog->Core().Session().controlStatus.load() != 0; }))
      return false;
    dialog->Command(cmd::kMoveFunction);
    QAction* left = dialog->BarWidgets().Action(Bar::kMove, cmd::kMoveLeft);
    return dialog->Bars().Shown(Bar::kMove) && left != nullptr &&
           gui_test::RunUntil([&] { return left->isEnabled(); });
  }
  QToolButton* Button(uint32_t id) {
    QAction* action = dialog->BarWidgets().Action(Bar::kMove, id);
    if (!action) return nullptr;
    for (QObject* object : action->associatedObjects())
      if (auto* button = qobject_cast<QToolButton*>(object)) return button;
    return nullptr;
  }
  void Mouse(QWidget* widget, QEvent::Type type) {
    const QPointF centre = QPointF(widget->rect().center());
    QMouseEvent event(type, centre, widget->mapToGlobal(centre), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
  }
};

sim::RecorderConfig Plain() {
  sim::RecorderConfig config;
  config.generation = sim::Generation::kPlain;
  return config;
}

TEST(CameraControlFromTheWindow, AHeldMoveButtonRepeatsUntilItIsLetGo) {
  ControlledView view(Plain());
  ASSERT_TRUE(view.Connected());
  ASSERT_TRUE(view.OnTheMoveBar());
  QToolButton* left = view.Button(cmd::kMoveLeft);
  ASSERT_NE(left, nullptr);
  view.Mouse(left, QEvent::MouseButtonPress);
  // The worker repeats a held button each round (about 250 ms).
  EXPECT_TRUE(gui_test::RunUntil([&] { return view.MoveCodes().size() >= 3; }));
  view.Mouse(left, QEvent::MouseButtonRelease);  // the click itself is one more step
  gui_test::RunUntil([] { return false; }, 800);
  const std::vector<uint8_t> sent = view.MoveCodes();
  for (uint8_t code : sent) EXPECT_EQ(code, 1) << "pan left";
  gui_test::RunUntil([] { return false; }, 800);
  EXPECT_EQ(view.MoveCodes().size(), sent.size()) << "nothing more once let go";
}

TEST(CameraControlFromTheWindow, AHeldArrowKeyMovesTheCameraUntilItIsReleased) {
  ControlledView view(Plain());
  ASSERT_TRUE(view.Connected());
  ASSERT_TRUE(view.OnTheMoveBar());
  view.Key(QEvent::KeyPress, Qt::Key_Up);
  EXPECT_TRUE(gui_test::RunUntil([&] { return view.MoveCodes().size() >= 2; }));
  view.Key(QEvent::KeyRelease, Qt::Key_Up);
  gui_test::RunUntil([] { return false; }, 600);
  const std::vector<uint8_t> sent = view.MoveCodes();
  for (uint8_t code : sent) EXPECT_EQ(code, 3) << "tilt up";
  gui_test::RunUntil([] { return false; }, 800);
  EXPECT_EQ(view.MoveCodes().size(), sent.size()) << "nothing more once released";
}

}  // namespace
