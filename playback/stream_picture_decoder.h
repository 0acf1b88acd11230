// The player's picture decoder over the recorder's MPEG-4 stream decoder.
#pragma once

#include <cstdint>
#include <memory>

#include "media/decode/stream_decoder.h"
#include "playback/picture_decoder.h"

namespace playback {

// Decodes the playback connection's payloads with media::StreamDecoder, in every payload form
// the recorder sends. The scramble key and the tag mask must equal the recorder's settings.
class StreamPictureDecoder final : public PictureDecoder {
 public:
  explicit StreamPictureDecoder(uint8_t scrambleKey = 0x00, uint32_t tagMask = 0x00000000)
      : m_decoder(scrambleKey, tagMask) {}

  bool Begin(int width, int height) override { return m_decoder.Begin(width, height) == 0; }
  // The stream decoder refuses a payload whose picture would not fit the set-up size, so a
  // recording that announces one size and carries another never writes past the bitmap.
  bool Decode(uint8_t* payload, size_t length, uint8_t* pixels, size_t capacity) override {
    return m_decoder.Decode(payload, length, pixels, capacity) == 0;
  }
  bool DecodePlanar(uint8_t* payload, size_t length, media::PlanarFrame& frame) override {
    return m_decoder.DecodePlanar(payload, length, frame) == 0;
  }
  bool RefusedSize(int* width, int* height) const override {
    if (!m_decoder.SizeRefused()) return false;
    *width = m_decoder.AnnouncedWidth();
    *height = m_decoder.AnnouncedHeight();
    return true;
  }

  bool HoldsMask() const override { return !m_decoder.Mask().Rects().empty(); }

  const media::StreamDecoder& Stream() const { return m_decoder; }

 private:
  media::StreamDecoder m_decoder;
};

// A factory that makes one StreamPictureDecoder per set-up, as the player asks.
PictureDecoderFactory StreamPictureDecoders(uint8_t scrambleKey = 0x00,
                                            uint32_t tagMask = 0x00000000);

}  // namespace playback
