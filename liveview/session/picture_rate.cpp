// PictureRate: a sliding window of (tick, count) samples.
#include "liveview/session/picture_rate.h"

namespace liveview {

void PictureRate::Sample(uint32_t tick, uint32_t shown) {
  if (!m_samples.empty() && shown < m_samples.back().second) m_samples.clear();
  // Kept samples lie kSpacingMs apart at least; a sooner one only moves the newest on, so that
  // a caller sampling at every picture keeps a bounded window of the whole two seconds.
  const size_t n = m_samples.size();
  if (n >= 2 && tick - m_samples[n - 2].first < kSpacingMs) {
    m_samples.back() = {tick, shown};
  } else {
    m_samples.emplace_back(tick, shown);
  }
  // Unsigned differences keep the window right across the tick count's wrap.
  while (m_samples.size() > 1 && tick - m_samples.front().first > kWindowMs) m_samples.pop_front();
  while (m_samples.size() > kMaxSamples) m_samples.pop_front();
}

std::optional<double> PictureRate::PerSecond() const {
  if (m_samples.size() < 2) return std::nullopt;
  const uint32_t span = m_samples.back().first - m_samples.front().first;
  if (span < kShortestSpanMs) return std::nullopt;
  const uint32_t pictures = m_samples.back().second - m_samples.front().second;
  return pictures * 1000.0 / span;
}

}  // namespace liveview
