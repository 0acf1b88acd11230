// The live view's pictures per second, measured over the last two seconds from a running count.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <utility>

namespace liveview {

class PictureRate {
 public:
  // Samples older than this, counted back from the newest, are let go: the rate follows a
  // change of camera or size within two seconds.
  static constexpr uint32_t kWindowMs = 2000;
  // A rate needs samples this far apart; over a shorter span one picture more or less would
  // swing it wildly.
  static constexpr uint32_t kShortestSpanMs = 500;
  // Samples are kept this far apart at least, and never more than kMaxSamples of them, however
  // often Sample is called.
  static constexpr uint32_t kSpacingMs = 10;
  static constexpr size_t kMaxSamples = kWindowMs / kSpacingMs + 2;

  // Records that `shown` pictures had been shown in all by `tick` (the wrapping millisecond
  // tick count). A count below the previous one (a new presentation) starts afresh.
  void Sample(uint32_t tick, uint32_t shown);
  // Pictures per second between the oldest kept sample and the newest; none until they lie
  // kShortestSpanMs apart.
  std::optional<double> PerSecond() const;
  void Reset() { m_samples.clear(); }

 private:
  std::deque<std::pair<uint32_t, uint32_t>> m_samples;  // tick, count
};

}  // namespace liveview
