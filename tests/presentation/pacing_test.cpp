// Frame pacing against the first frame's tick and time.
#include <gtest/gtest.h>

#include "liveview/presentation/frame_pacing.h"

namespace {

live::TimeRecord At(int second, int millisecond) {
  live::TimeRecord t;
  t.year = 2007;
  t.month = 1;
  t.day = 31;
  t.hour = 23;
  t.minute = 59;
  t.second = static_cast<uint16_t>(second);
  t.millisecond = static_cast<uint16_t>(millisecond);
  return t;
}

TEST(FramePacing, FirstFrameAtOnceLaterFramesWhenDue) {
  liveview::FramePacing pacing;
  EXPECT_TRUE(pacing.Due(At(10, 0), 5000, 176));
  pacing.FirstShown(At(10, 0), 5000);
  // 200 ms later in the recording: due once 200 - 33 ms have passed.
  EXPECT_FALSE(pacing.Due(At(10, 200), 5100, 176));
  EXPECT_FALSE(pacing.Due(At(10, 200), 5166, 176));
  EXPECT_TRUE(pacing.Due(At(10, 200), 5167, 176));
  // 320-wide pictures get 66 ms of lead.
  EXPECT_TRUE(pacing.Due(At(10, 200), 5134, 320));
  // Later streams are paced against the same origin.
  pacing.FirstShown(At(50, 0), 9000);
  EXPECT_TRUE(pacing.Due(At(10, 300), 5300, 176));
}

TEST(FramePacing, FileTimeCountsAcrossDaysAndYears) {
  live::TimeRecord a = At(59, 999), b;
  b.year = 2007;
  b.month = 2;
  b.day = 1;
  EXPECT_EQ(liveview::FileTimeOf(b) - liveview::FileTimeOf(a), 10000u);  // 1 ms later
  live::TimeRecord epoch;
  epoch.year = 1601;
  epoch.month = 1;
  epoch.day = 1;
  EXPECT_EQ(liveview::FileTimeOf(epoch), 0u);
}

}  // namespace
