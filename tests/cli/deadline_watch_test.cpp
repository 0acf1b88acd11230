// DeadlineWatch: the deadline that tavixctl's waits for the recorder end by.
#include "cli/deadline_watch.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <limits>

#include "platform/tick.h"

namespace {

// Waits until `done` holds, at most `ms`.
template <typename Done>
bool WaitUntil(Done done, uint32_t ms) {
  const uint32_t start = platform::TickCount();
  while (!done()) {
    if (platform::TicksSince(start) >= ms) return false;
    platform::SleepMs(5);
  }
  return true;
}

TEST(DeadlineWatch, ActsOnceWhenAnArmedDeadlinePassesAndStaysExpired) {
  std::atomic<int> acted{0};
  cli::DeadlineWatch watch([&] { ++acted; });
  const uint32_t deadline = watch.Restart(30);
  EXPECT_FALSE(watch.Expired());
  ASSERT_TRUE(WaitUntil([&] { return acted.load() == 1; }, 5000));
  EXPECT_GE(static_cast<int32_t>(platform::TickCount() - deadline), 0)
      << "acted before the tick it promised";
  EXPECT_TRUE(watch.Expired());
  EXPECT_EQ(watch.RemainingMs(), 0u);
  // Whatever the deadline's action ended cannot be undone by a later step.
  watch.Restart(10);
  EXPECT_TRUE(watch.Expired());
  platform::SleepMs(100);
  EXPECT_EQ(acted.load(), 1);
}

TEST(DeadlineWatch, ASuspendedDeadlineNeverActs) {
  std::atomic<int> acted{0};
  cli::DeadlineWatch watch([&] { ++acted; });
  watch.Restart(50);
  watch.Suspend();
  EXPECT_EQ(watch.RemainingMs(), std::numeric_limits<uint32_t>::max());
  platform::SleepMs(300);
  EXPECT_FALSE(watch.Expired());
  EXPECT_EQ(acted.load(), 0);
  // Armed again, it counts from now.
  watch.Restart(60000);
  EXPECT_GT(watch.RemainingMs(), 0u);
  EXPECT_LE(watch.RemainingMs(), 60000u);
  EXPECT_FALSE(watch.Expired());
}

// The watcher sleeps until the deadline it knows; a restart to a sooner one must wake it, or
// it would act a minute late.
TEST(DeadlineWatch, ARestartToASoonerDeadlineActsAtTheSoonerOne) {
  std::atomic<int> acted{0};
  cli::DeadlineWatch watch([&] { ++acted; });
  watch.Restart(60000);
  platform::SleepMs(50);  // the watcher is asleep until the minute is up
  const uint32_t start = platform::TickCount();
  watch.Restart(30);
  ASSERT_TRUE(WaitUntil([&] { return acted.load() == 1; }, 10000));
  EXPECT_LT(platform::TicksSince(start), 10000u);
  EXPECT_TRUE(watch.Expired());
}

TEST(DeadlineWatch, DestructionDoesNotWaitForTheDeadline) {
  std::atomic<int> acted{0};
  const uint32_t start = platform::TickCount();
  {
    cli::DeadlineWatch watch([&] { ++acted; });
    watch.Restart(60000);
  }
  EXPECT_LT(platform::TicksSince(start), 30000u);
  EXPECT_EQ(acted.load(), 0);
}

}  // namespace
