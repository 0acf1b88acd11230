// CountingDecoder: the stream decoder with a count of the payloads it rejects.
#include "playback/export/counting_decoder.h"

#include "playback/player.h"

namespace playback {

bool CountingDecoder::Decode(uint8_t* payload, size_t length, uint8_t* pixels, size_t capacity) {
  return Count(m_decoder.Decode(payload, length, pixels, capacity));
}

bool CountingDecoder::DecodePlanar(uint8_t* payload, size_t length, media::PlanarFrame& frame) {
  return Count(m_decoder.DecodePlanar(payload, length, frame));
}

bool CountingDecoder::Count(bool decoded) {
  // A picture larger than the set-up, but within what the player holds, is not rejected: the
  // player sets up for it and decodes it again.
  int width = 0, height = 0;
  const bool setUpAgain = m_decoder.RefusedSize(&width, &height) && width > 0 && height > 0 &&
                          static_cast<uint32_t>(width) <= RpbPlayer::kMaxSide &&
                          static_cast<uint32_t>(height) <= RpbPlayer::kMaxSide;
  if (!decoded && !setUpAgain) m_rejected->fetch_add(1);
  return decoded;
}

}  // namespace playback
