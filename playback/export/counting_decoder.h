// The stream decoder of an export, counting the payloads it rejects.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "playback/picture_decoder.h"
#include "playback/stream_picture_decoder.h"

namespace playback {

// A rejected payload leaves the previous picture in the player's bitmap, which is then written
// again; the count tells an export of real pictures from one of repeated black ones.
class CountingDecoder final : public PictureDecoder {
 public:
  // `rejected` is raised on the receive thread and must outlive the decoder.
  CountingDecoder(uint8_t key, uint32_t mask, std::atomic<uint32_t>* rejected)
      : m_decoder(key, mask), m_rejected(rejected) {}

  bool Begin(int width, int height) override { return m_decoder.Begin(width, height); }
  bool Decode(uint8_t* payload, size_t length, uint8_t* pixels, size_t capacity) override;
  bool DecodePlanar(uint8_t* payload, size_t length, media::PlanarFrame& frame) override;
  bool RefusedSize(int* width, int* height) const override {
    return m_decoder.RefusedSize(width, height);
  }

 private:
  // Counts a rejected payload unless the player sets up again for its larger picture.
  bool Count(bool decoded);

  StreamPictureDecoder m_decoder;
  std::atomic<uint32_t>* const m_rejected;
};

}  // namespace playback
