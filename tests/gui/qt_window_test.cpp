// QtWindow: posts from many threads arrive in order on the GUI thread, timers tick and stop by
// id, and what is drawn into the client area shows on the widget at the widget's size.
#include <gtest/gtest.h>

#include <QThread>

#include <atomic>
#include <map>
#include <thread>
#include <vector>

#include "platform/qt/qt_window.h"
#include "platform/window/painter.h"
#include "tests/gui/gui_support.h"

namespace {

using gui_test::RunUntil;

// One post as the handler saw it: the message tells which thread sent it, and the sequence is that
// thread's own count from 0.
struct Delivery {
  uint32_t message;
  uintptr_t sequence;
  bool onGuiThread;
};

TEST(QtWindow, PostsFromManyThreadsArriveInTheirOrderOnTheGuiThread) {
  gui_test::EnsureApplication();
  platform::QtWindow window;
  std::vector<Delivery> delivered;
  // The vector has no lock because the handler should run on the thread that reads it; onGuiThread
  // records whether it did.
  window.SetMessageHandler([&](uint32_t message, uintptr_t wparam, intptr_t) {
    delivered.push_back({message, wparam, QThread::currentThread() == window.thread()});
  });
  constexpr int kThreads = 4;
  constexpr int kEach = 300;
  std::vector<std::thread> posters;
  for (int t = 0; t < kThreads; ++t)
    posters.emplace_back([&window, t] {
      for (int i = 0; i < kEach; ++i) window.Post(platform::kWmUser + t, i);
    });
  // Joined before the ASSERT, which can leave the function: destroying a thread that is still
  // joinable ends the process.
  for (std::thread& poster : posters) poster.join();
  ASSERT_TRUE(RunUntil([&] { return delivered.size() == kThreads * kEach; }));
  // The next sequence expected for each message, starting at 0. Each sender must count 0 to 299
  // without a gap or repeat, while the interleaving of the four senders is left open.
  std::map<uint32_t, uintptr_t> next;
  for (const Delivery& d : delivered) {
    EXPECT_TRUE(d.onGuiThread);
    EXPECT_EQ(d.sequence, next[d.message]++) << "message " << d.message;
  }
}

TEST(QtWindow, TimersTickByIdAndStopWhenKilled) {
  gui_test::EnsureApplication();
  platform::QtWindow window;
  std::map<uint32_t, int> ticks;
  window.SetTimerHandler([&](uint32_t id) {
    ++ticks[id];
    // A handler may stop the very timer it runs for.
    if (id == 2 && ticks[id] == 3) window.KillTimer(2);
  });
  // The timers are set from another thread, and the join makes sure both calls are over before
  // timer 1 is set again.
  std::thread([&] {
    window.SetTimer(1, 15);
    window.SetTimer(2, 15);
  }).join();
  window.SetTimer(1, 15);  // set again: restarts, still one timer
  ASSERT_TRUE(RunUntil([&] { return ticks[1] >= 10; }));
  // Both timers have the same period, so by the tenth tick of timer 1 a timer 2 that was still
  // running would have passed 3.
  EXPECT_EQ(ticks[2], 3);
  EXPECT_EQ(window.RunningTimers(), 1u);
  window.KillTimer(1);
  const int atKill = ticks[1];
  // More than six periods of 15 ms, enough for a timer that survived the kill to show.
  gui_test::RunFor(100);
  EXPECT_EQ(ticks[1], atKill);
  EXPECT_EQ(window.RunningTimers(), 0u);
}

TEST(QtWindow, DrawingFromAWorkerShowsOnTheWidgetAtItsSize) {
  gui_test::EnsureApplication();
  platform::QtWindow window;
  window.resize(120, 80);
  window.show();
  // Drawing waits for the final size, because a resize clears the area, as the end of this test
  // checks.
  ASSERT_TRUE(RunUntil([&] { return window.ClientSize() == platform::Size{120, 80}; }));
  std::thread([&] {
    platform::ScreenLock screen = window.LockScreen();
    // The rectangle is left, top, right, bottom: it fills x 10 to 29 and y 20 to 39, so (15, 25)
    // is red and (30, 40) is just outside.
    platform::FillRect(screen.GetCanvas(), {10, 20, 30, 40}, {255, 0, 0});  // red
  }).join();
  gui_test::RunFor(50);
  const QImage shown = window.grab().toImage().convertToFormat(QImage::Format_RGB888);
  ASSERT_EQ(shown.size(), QSize(120, 80));
  EXPECT_EQ(shown.pixelColor(15, 25), QColor(255, 0, 0))
      << "the blue, green, red bytes read as such";
  EXPECT_EQ(shown.pixelColor(5, 5), QColor(0, 0, 0));
  EXPECT_EQ(shown.pixelColor(30, 40), QColor(0, 0, 0)) << "right and bottom are exclusive";

  window.resize(200, 150);
  ASSERT_TRUE(RunUntil([&] { return window.ClientSize() == platform::Size{200, 150}; }));
  EXPECT_EQ(gui_test::LitPixels(window.grab().toImage()), 0) << "a resized area starts black";
}

}  // namespace
