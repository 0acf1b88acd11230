// PlayPacer.
#include "playback/play_pacing.h"

#include <algorithm>

namespace playback {

void PlayPacer::Start(uint32_t shown, uint32_t pictures, int64_t start, int64_t end,
                      uint32_t now_ms) {
  m_shown = shown;
  m_pictures = pictures;
  m_durationMs = end > start ? (end - start) / 10000 : 0;
  m_startMs = now_ms;
}

uint32_t PlayPacer::RequestLimit(uint32_t now_ms) const {
  if (m_durationMs <= 0) return m_pictures;
  // Wrapping ticks: the difference is right for any span under 49 days.
  const uint64_t elapsed = static_cast<uint32_t>(now_ms - m_startMs);
  const uint64_t due = m_shown + elapsed * m_pictures / static_cast<uint64_t>(m_durationMs);
  return static_cast<uint32_t>(std::min<uint64_t>(due + kLead, m_pictures));
}

}  // namespace playback
