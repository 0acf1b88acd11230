// The headless window loop: posts and timers reach the owning thread, in order, and stop.
#include "platform/window/headless_window.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>
#include <vector>

namespace {

using platform::HeadlessWindow;
using platform::kWmUser;
using namespace std::chrono_literals;

// Drives a HeadlessWindow from the test thread, which creates it and is therefore its owner.
// Messages and timers are set up first or from helper threads, then Run, RunFor or ProcessPending
// delivers them to handlers that record what arrived. Many handlers call Quit once they have seen
// enough, so the limit given to RunFor is mostly a bound for a failing run. The last tests cover
// the screen image and its lock.
struct Received {
  uint32_t message;
  uintptr_t wparam;
  intptr_t lparam;
};

size_t ThreadCount() {
  size_t n = 0;
  // Linux lists one directory here for each thread of the process.
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task"))
    ++n;
  return n;
}

// A joined thread can still be listed for a moment while the kernel finishes its exit.

// The count once it has held for 50 ms (waits at most a second).
size_t SteadyThreadCount() {
  const auto until = std::chrono::steady_clock::now() + 1s;
  size_t n = ThreadCount();
  auto since = std::chrono::steady_clock::now();
  // Each change of the count restarts the 50 ms window. If the count never settles, the last value
  // seen is returned after the one-second limit.
  while (std::chrono::steady_clock::now() < until &&
         std::chrono::steady_clock::now() - since < 50ms) {
    std::this_thread::sleep_for(5ms);
    const size_t now = ThreadCount();
    if (now != n) {
      n = now;
      since = std::chrono::steady_clock::now();
    }
  }
  return n;
}

// The count once no more than `at_most` threads are listed (waits at most a second).
size_t SettledThreadCount(size_t at_most) {
  const auto until = std::chrono::steady_clock::now() + 1s;
  size_t n = ThreadCount();
  // The wait may end with the count still above at_most, so callers compare the returned value
  // themselves.
  while (n > at_most && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(5ms);
    n = ThreadCount();
  }
  return n;
}

TEST(HeadlessWindowPosts, FromManyThreadsArriveOnOwnerInEachSendersOrder) {
  constexpr int kSenders = 3;
  constexpr int kEach = 300;
  HeadlessWindow window;
  const auto owner = std::this_thread::get_id();
  // next[s] is the number expected from sender s. Only the order within one sender is checked, as
  // messages of different senders may interleave freely.
  std::vector<uintptr_t> next(kSenders, 0);
  int total = 0;
  bool allOnOwner = true;
  bool inOrder = true;
  window.SetMessageHandler([&](uint32_t message, uintptr_t wparam, intptr_t lparam) {
    allOnOwner = allOnOwner && std::this_thread::get_id() == owner;
    // The range checks on lparam come before next[lparam] and short-circuit, so a bad sender
    // number fails the test without reading outside the vector.
    inOrder = inOrder && message == kWmUser + 1 && lparam >= 0 && lparam < kSenders &&
              wparam == next[lparam];
    if (lparam >= 0 && lparam < kSenders) next[lparam] = wparam + 1;
    // The plain counter needs no lock as long as the handler runs on the owner alone. Quit comes
    // at message 3 x 300 = 900.
    if (++total == kSenders * kEach) window.Quit();
  });

  std::vector<std::thread> senders;
  for (int s = 0; s < kSenders; ++s)
    senders.emplace_back([&window, s] {
      for (int i = 0; i < kEach; ++i) window.Post(kWmUser + 1, static_cast<uintptr_t>(i), s);
    });
  EXPECT_TRUE(window.RunFor(10000));
  // The senders hold a reference to window, so they are joined before it goes out of scope, even
  // when the run timed out.
  for (auto& t : senders) t.join();

  EXPECT_EQ(total, kSenders * kEach);
  EXPECT_TRUE(allOnOwner);
  EXPECT_TRUE(inOrder);
}

TEST(HeadlessWindowPosts, PostedByAHandlerWaitForTheNextRound) {
  HeadlessWindow window;
  std::vector<uintptr_t> order;
  window.SetMessageHandler([&](uint32_t, uintptr_t wparam, intptr_t) {
    order.push_back(wparam);
    if (wparam == 1) window.Post(kWmUser, 3);
  });
  window.Post(kWmUser, 1);
  window.Post(kWmUser, 2);
  // The round covers the two messages queued when it began; 3 is posted while 1 is being handled
  // and stays for the next call.
  EXPECT_EQ(window.ProcessPending(), 2u);
  EXPECT_EQ(order, (std::vector<uintptr_t>{1, 2}));
  EXPECT_EQ(window.ProcessPending(), 1u);
  EXPECT_EQ(order, (std::vector<uintptr_t>{1, 2, 3}));
  EXPECT_EQ(window.ProcessPending(), 0u);
}

TEST(HeadlessWindowPosts, CarryTheirParameters) {
  HeadlessWindow window;
  std::vector<Received> got;
  window.SetMessageHandler([&](uint32_t m, uintptr_t w, intptr_t l) { got.push_back({m, w, l}); });
  window.Post(platform::kWmPaint);
  window.Post(platform::kWmClose, 7, -9);
  // The extreme values would come back changed if a narrower type carried them on the way.
  window.Post(kWmUser + 10, UINTPTR_MAX, INTPTR_MIN);
  window.ProcessPending();
  ASSERT_EQ(got.size(), 3u);
  // The message numbers are written out, so the test also pins the values of the constants.
  EXPECT_EQ(got[0].message, 0x000Fu);
  EXPECT_EQ(got[0].wparam, 0u);
  EXPECT_EQ(got[0].lparam, 0);
  EXPECT_EQ(got[1].message, 0x0010u);
  EXPECT_EQ(got[1].wparam, 7u);
  EXPECT_EQ(got[1].lparam, -9);
  EXPECT_EQ(got[2].message, 0x0400u + 10);
  EXPECT_EQ(got[2].wparam, UINTPTR_MAX);
  EXPECT_EQ(got[2].lparam, INTPTR_MIN);
}

TEST(HeadlessWindowPosts, QuitEndsTheLoopAfterTheCurrentHandlerAndKeepsTheRest) {
  HeadlessWindow window;
  std::vector<uintptr_t> order;
  window.SetMessageHandler([&](uint32_t, uintptr_t wparam, intptr_t) {
    order.push_back(wparam);
    if (wparam == 1) window.Quit();
  });
  for (uintptr_t i = 1; i <= 3; ++i) window.Post(kWmUser, i);
  EXPECT_TRUE(window.RunFor(5000));
  EXPECT_EQ(order, (std::vector<uintptr_t>{1}));
  // Messages 2 and 3 stayed queued, and the earlier Quit must not keep a later round from
  // delivering them.
  EXPECT_EQ(window.ProcessPending(), 2u);
  EXPECT_EQ(order, (std::vector<uintptr_t>{1, 2, 3}));
}

TEST(HeadlessWindowPosts, QuitFromAnotherThreadWakesAnIdleRun) {
  HeadlessWindow window;
  std::thread quitter([&] {
    std::this_thread::sleep_for(20ms);
    window.Quit();
  });
  // Run has no time limit, so a Quit that failed to wake it would hang the test here.
  EXPECT_TRUE(window.Run());
  quitter.join();
}

TEST(HeadlessWindowPosts, OnlyTheOwningThreadRunsTheLoop) {
  HeadlessWindow window;
  int delivered = 0;
  window.SetMessageHandler([&](uint32_t, uintptr_t, intptr_t) { ++delivered; });
  window.Post(kWmUser);
  // Both results start at the opposite of what is expected, so the checks cannot pass unless the
  // other thread really stored its values.
  bool ran = true;
  size_t processed = 1;
  std::thread other([&] {
    ran = window.RunFor(10);
    processed = window.ProcessPending();
  });
  other.join();
  EXPECT_FALSE(ran);
  EXPECT_EQ(processed, 0u);
  EXPECT_EQ(delivered, 0);
  EXPECT_EQ(window.ProcessPending(), 1u);
  EXPECT_EQ(delivered, 1);
}

TEST(HeadlessWindowPosts, AHandlerMayReplaceItselfWhileRunning) {
  HeadlessWindow window;
  std::vector<int> calls;
  window.SetMessageHandler([&](uint32_t, uintptr_t, intptr_t) {
    calls.push_back(1);
    window.SetMessageHandler([&](uint32_t, uintptr_t, intptr_t) { calls.push_back(2); });
    // This push uses the captures of a handler that has just been replaced, so the window has to
    // keep the old function alive until it returns.
    calls.push_back(11);  // still running after its own replacement
  });
  window.Post(kWmUser);
  window.Post(kWmUser);
  window.ProcessPending();
  // Both messages were queued before the round began, yet the second goes to the new handler: the
  // replacement takes effect within the round.
  EXPECT_EQ(calls, (std::vector<int>{1, 11, 2}));
}

TEST(HeadlessWindowTimers, TickOnTheOwnerUntilKilled) {
  HeadlessWindow window;
  const auto owner = std::this_thread::get_id();
  int ticks = 0;
  bool onOwner = true;
  window.SetTimerHandler([&](uint32_t id) {
    onOwner = onOwner && std::this_thread::get_id() == owner && id == 1;
    if (++ticks == 3) {
      window.KillTimer(1);
      window.Quit();
    }
  });
  window.SetTimer(1, 10);
  EXPECT_TRUE(window.RunFor(5000));
  EXPECT_EQ(ticks, 3);
  EXPECT_TRUE(onOwner);
  window.RunFor(100);  // ten periods: a timer still running would tick here
  EXPECT_EQ(ticks, 3);
}

TEST(HeadlessWindowTimers, TwoTimersTickIndependently) {
  HeadlessWindow window;
  int fast = 0;
  int slow = 0;
  window.SetTimerHandler([&](uint32_t id) {
    if (id == 1) ++fast;
    if (id == 2) ++slow;
    if (slow == 2) window.Quit();
  });
  window.SetTimer(1, 10);
  window.SetTimer(2, 100);
  EXPECT_TRUE(window.RunFor(10000));
  EXPECT_EQ(slow, 2);
  // Some twenty fast ticks fit before the second slow one, but a busy machine may lose some, so
  // only the order of the counts is checked.
  EXPECT_GT(fast, slow);
}

TEST(HeadlessWindowTimers, SettingARunningIdReplacesIt) {
  HeadlessWindow window;
  std::vector<uint32_t> ticks;
  window.SetTimerHandler([&](uint32_t id) {
    ticks.push_back(id);
    window.Quit();
  });
  // Ten minutes is far beyond the 5-second run, so a tick seen below must come from the second
  // setting.
  window.SetTimer(5, 600000);
  window.SetTimer(5, 10);
  EXPECT_TRUE(window.RunFor(5000));
  EXPECT_EQ(ticks, (std::vector<uint32_t>{5}));
}

TEST(HeadlessWindowTimers, SettingARunningIdRestartsItsPeriod) {
  HeadlessWindow window;
  int ticks = 0;
  window.SetTimerHandler([&](uint32_t) { ++ticks; });
  window.SetTimer(4, 300);
  std::this_thread::sleep_for(200ms);
  window.SetTimer(4, 300);  // due again 300 ms from here, not 100 ms
  // Now 400 ms after the first SetTimer: the old due time of 300 ms has passed, the new one of 200
  // + 300 = 500 ms has not. The last sleep reaches 550 ms, where one tick is due.
  std::this_thread::sleep_for(200ms);
  EXPECT_EQ(window.ProcessPending(), 0u);
  EXPECT_EQ(ticks, 0);
  std::this_thread::sleep_for(150ms);
  EXPECT_EQ(window.ProcessPending(), 1u);
  EXPECT_EQ(ticks, 1);
}

TEST(HeadlessWindowTimers, MissedTicksAreNotMadeUp) {
  HeadlessWindow window;
  int ticks = 0;
  window.SetTimerHandler([&](uint32_t) { ++ticks; });
  window.SetTimer(1, 10);
  std::this_thread::sleep_for(120ms);
  // About twelve periods went by during the sleep, but they count as one tick, and the call right
  // after it finds nothing due.
  EXPECT_EQ(window.ProcessPending(), 1u);
  EXPECT_EQ(window.ProcessPending(), 0u);
  EXPECT_EQ(ticks, 1);
}

TEST(HeadlessWindowTimers, SetAndKilledFromAnotherThread) {
  HeadlessWindow window;
  std::vector<uint32_t> ticks;
  window.SetTimerHandler([&](uint32_t id) {
    ticks.push_back(id);
    window.Quit();
  });
  std::thread worker([&] {
    window.SetTimer(9, 600000);
    window.KillTimer(9);
    std::this_thread::sleep_for(20ms);  // the owner is idle in Run with no timer by now
    // This timer has to wake an owner that may be waiting without any due time; if it did not, the
    // run would go on to its limit with no tick.
    window.SetTimer(3, 10);
  });
  EXPECT_TRUE(window.RunFor(10000));
  worker.join();
  EXPECT_EQ(ticks, (std::vector<uint32_t>{3}));
}

TEST(HeadlessWindowTeardown, StartsNoThreadAndDeliversNothingAfterDestruction) {
  int messages = 0;
  int ticks = 0;
  // Sanitizer runtimes start a service thread of their own with the first thread a program
  // creates; one thread started and joined first keeps that out of the count.
  std::thread([] {}).join();
  const size_t threadsBefore = SteadyThreadCount();
  {
    HeadlessWindow window;
    window.SetMessageHandler([&](uint32_t, uintptr_t, intptr_t) { ++messages; });
    window.SetTimerHandler([&](uint32_t) { ++ticks; });
    window.SetTimer(1, 10);
    window.SetTimer(2, 10);
    // The loop is never run, so this message and both timers are still pending when the window is
    // destroyed.
    std::thread poster([&] { window.Post(kWmUser + 1); });
    poster.join();
    EXPECT_EQ(SettledThreadCount(threadsBefore), threadsBefore);
  }
  // Six timer periods pass, enough for a timer that outlived the window to show itself.
  std::this_thread::sleep_for(60ms);
  EXPECT_EQ(messages, 0);
  EXPECT_EQ(ticks, 0);
  EXPECT_EQ(SettledThreadCount(threadsBefore), threadsBefore);
}

TEST(HeadlessWindowScreen, HasTheClientSizeAndFollowsAResize) {
  HeadlessWindow window(platform::Size{320, 240});
  EXPECT_EQ(window.ClientSize(), (platform::Size{320, 240}));
  {
    platform::ScreenLock screen = window.LockScreen();
    // Three bytes per pixel with no padding between rows: 320 x 240 x 3 = 230400.
    EXPECT_EQ(screen.Image().pixels.size(), 320u * 240 * 3);
    EXPECT_EQ(screen.ClientSize(), window.ClientSize());  // the same thread may ask again
  }
  // The block above has released its lock by now, and the size is read again through a fresh one.
  window.Resize(platform::Size{100, 50});
  platform::ScreenLock screen = window.LockScreen();
  EXPECT_EQ(screen.GetCanvas().width, 100);
  EXPECT_EQ(screen.GetCanvas().height, 50);
}

TEST(HeadlessWindowScreen, LockHoldsOffOtherThreads) {
  HeadlessWindow window(platform::Size{4, 4});
  std::atomic<bool> otherHasIt{false};
  std::thread other;
  {
    platform::ScreenLock screen = window.LockScreen();
    other = std::thread([&] {
      platform::ScreenLock mine = window.LockScreen();
      otherHasIt = true;
    });
    // The sleep gives the other thread time to reach the lock. If it starts late, the check still
    // passes, so a slow machine causes no false failure.
    std::this_thread::sleep_for(30ms);
    EXPECT_FALSE(otherHasIt);
  }
  // The join stands outside the block because the other thread needs the lock released there;
  // joining while holding it would deadlock.
  other.join();
  EXPECT_TRUE(otherHasIt);
}

}  // namespace
