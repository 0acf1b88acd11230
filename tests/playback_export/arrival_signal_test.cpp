// ArrivalSignal: a notification that comes between looking at the state and waiting still
// ends the wait, one from another thread wakes a waiter long before its bound, and a wait
// with nothing to wake it ends at its bound.
#include "playback/export/arrival_signal.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

using playback::ArrivalSignal;

// Far longer than any wake takes; a wait that lasts it failed to wake.
constexpr uint32_t kLongMs = 30000;

TEST(ArrivalSignal, ANotificationBeforeTheWaitIsNotLost) {
  ArrivalSignal signal;
  const uint64_t seen = signal.Generation();
  signal.Notify();
  const auto begun = std::chrono::steady_clock::now();
  EXPECT_TRUE(signal.WaitPast(seen, kLongMs));
  EXPECT_LT(std::chrono::steady_clock::now() - begun, std::chrono::seconds(5));
  // A later wait from the new generation has nothing to wake it.
  EXPECT_FALSE(signal.WaitPast(signal.Generation(), 1));
}

TEST(ArrivalSignal, ANotificationFromAnotherThreadWakesTheWaiter) {
  ArrivalSignal signal;
  const uint64_t seen = signal.Generation();
  const auto begun = std::chrono::steady_clock::now();
  std::thread notifier([&signal] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    signal.Notify();
  });
  const bool woken = signal.WaitPast(seen, kLongMs);
  notifier.join();
  EXPECT_TRUE(woken);
  EXPECT_LT(std::chrono::steady_clock::now() - begun, std::chrono::seconds(5));
}

TEST(ArrivalSignal, AWaitWithoutANotificationEndsAtItsBound) {
  ArrivalSignal signal;
  const auto begun = std::chrono::steady_clock::now();
  EXPECT_FALSE(signal.WaitPast(signal.Generation(), 30));
  EXPECT_GE(std::chrono::steady_clock::now() - begun, std::chrono::milliseconds(30));
}

}  // namespace
