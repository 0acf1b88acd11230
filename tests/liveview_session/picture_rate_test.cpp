// The pictures per second of the status bar: measured over the last two seconds, across the
// tick count's wrap, and only once the samples span half a second.
#include "liveview/session/picture_rate.h"

#include <gtest/gtest.h>

#include <optional>
#include <utility>
#include <vector>

namespace {

struct RateCase {
  const char* name;
  std::vector<std::pair<uint32_t, uint32_t>> samples;  // tick, pictures shown in all
  std::optional<double> expected;
};

TEST(PictureRate, MeasuresTheLastTwoSeconds) {
  const RateCase cases[] = {
      {"nothing sampled", {}, std::nullopt},
      {"one sample", {{1000, 5}}, std::nullopt},
      {"too short a span", {{1000, 5}, {1400, 15}}, std::nullopt},
      {"25 a second", {{1000, 0}, {1500, 12}, {2000, 25}}, 25.0},
      {"none shown", {{1000, 40}, {2000, 40}}, 0.0},
      // The first two samples fall out of the window: 3000 - 0 and 3000 - 500 exceed 2000.
      {"a change of pace is followed",
       {{0, 0}, {500, 15}, {1000, 30}, {2000, 35}, {3000, 40}},
       5.0},
      {"across the wrap of the tick count", {{0xFFFFFE0C, 100}, {0x000001F4, 110}}, 10.0},
      {"a new presentation counts afresh", {{1000, 500}, {1500, 3}, {2500, 13}}, 10.0},
  };
  for (const RateCase& c : cases) {
    SCOPED_TRACE(c.name);
    liveview::PictureRate rate;
    for (const auto& [tick, shown] : c.samples) rate.Sample(tick, shown);
    const std::optional<double> got = rate.PerSecond();
    ASSERT_EQ(got.has_value(), c.expected.has_value());
    if (got) {
      EXPECT_DOUBLE_EQ(*got, *c.expected);
    }
  }
}

TEST(PictureRate, KeepsABoundedNumberOfSamplesHoweverOftenItIsCalled) {
  liveview::PictureRate rate;
  // A sample every millisecond for three seconds, 25 pictures a second: far more samples than
  // are kept, and still the whole window is measured.
  for (uint32_t t = 0; t <= 3000; ++t) rate.Sample(t, t / 40);
  ASSERT_TRUE(rate.PerSecond());
  EXPECT_NEAR(*rate.PerSecond(), 25.0, 1.0) << "one picture more or less in two seconds";
}

}  // namespace
