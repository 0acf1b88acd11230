// Capability bits from a dome definition's support flags.
#include "liveview/session/ptz_support_bits.h"

namespace liveview {

// Turns a camera's support flags into capability bits 0 to 7 and merges them into the session's
// word, keeping the higher bits.
uint32_t PtzCapabilityBits(const ptz::PtzSupport& s) {
  if (!s.hasPtz) return 0;
  const bool flags[8] = {s.home, s.autoFocus, s.tilt,     s.pan,
                         s.zoom, s.focus,     s.autoMove, s.preset && s.presetCount > 0};
  uint32_t bits = 0;
  for (int b = 0; b < 8; ++b) bits |= flags[b] ? 1u << b : 0u;
  return bits;
}

void PublishPtzSupport(live::LiveSession& session, const ptz::PtzSupport& support) {
  uint32_t bits = session.capabilityBits.load();
  // A failed exchange reloads bits, so another thread's change to the higher bits survives.
  while (!session.capabilityBits.compare_exchange_weak(
      bits, (bits & ~kPtzCapabilityMask) | PtzCapabilityBits(support))) {
  }
}

}  // namespace liveview
