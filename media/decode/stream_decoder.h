// StreamDecoder: turns the recorder's MPEG-4 payloads into 24-bit pictures.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "media/decode/mask_area.h"
#include "media/decode/xvid_picture_decoder.h"
#include "media/decoded_picture.h"
#include "media/planar_picture.h"

namespace media {

// One per live session and per playback dialog, used by the one thread that receives that
// session's pictures. Begin prepares it for a picture size; Decode recognises the payload's
// form, checks and strips what surrounds the bitstream, undoes the scrambling, decodes with
// libxvidcore into the caller's buffer and paints the recorder's masks black; End releases the
// decoder. Extended-header mode, flipped mode, the mask and the count of mask blocks read only
// move forward within one Begin..End.
//
// The scramble key and the tag mask must equal the recorder's; they are settings (defaults
// 0x00 and 0x00000000) and apply from the next Decode.
class StreamDecoder {
 public:
  explicit StreamDecoder(uint8_t scrambleKey = 0x00, uint32_t tagMask = 0x00000000)
      : m_scrambleKey(scrambleKey), m_tagMask(tagMask) {}
  StreamDecoder(const StreamDecoder&) = delete;
  StreamDecoder& operator=(const StreamDecoder&) = delete;
  ~StreamDecoder() { End(); }

  void SetScrambleKey(uint8_t key) { m_scrambleKey = key; }
  void SetTagMask(uint32_t mask) { m_tagMask = mask; }
  uint8_t ScrambleKey() const { return m_scrambleKey; }
  uint32_t TagMask() const { return m_tagMask; }

  // Resets every state above for a width x height picture (24-bit BGR, no flip) and creates
  // the libxvidcore decoder. Returns 0, or -1 when the size is not positive or the decoder
  // could not be created (Decode then rejects every payload).
  int Begin(int width, int height);

  // Decodes one payload into `output`, which holds `outputSize` bytes (at least width x height
  // x 3). Returns 0, or -1 when the payload is rejected: nothing is decoded and the output is
  // unchanged. The payload is worked on in place; when the call returns its bytes are as they
  // were. libxvidcore reads the bitstream in aligned 32-bit words, up to 8 bytes beyond its
  // end and 3 bytes before its start; it never writes to it.
  //
  // A stream announcing a picture larger than the configured size is not decoded (-1, output
  // unchanged); AnnouncedWidth and AnnouncedHeight then tell the size, for a new Begin.
  int Decode(uint8_t* payload, size_t length, uint8_t* output, size_t outputSize);

  // As Decode, for a picture nobody will look at: the payload is checked, unwrapped and
  // decoded (the decoder's reference pictures, modes and mask move on exactly as with Decode,
  // so the next picture decoded into pixels is the same) but no pixels are made. Returns 0 or
  // -1 as Decode does.
  int DecodeUnmade(uint8_t* payload, size_t length);

  // The same into a picture of the configured size.
  int Decode(uint8_t* payload, size_t length, DecodedPicture& picture) {
    return Decode(payload, length, picture.pixels.data(), picture.pixels.size());
  }

  // The same into the decoder's own planes (limited-range 4:2:0, bottom row first like the
  // pictures above, masks painted black), for callers that display nothing. `frame` must be
  // at least the configured size, else -1 with nothing written.
  int DecodePlanar(uint8_t* payload, size_t length, PlanarFrame& frame);

  // Destroys the decoder. Decode rejects every payload until the next Begin.
  void End();

  int Width() const { return m_width; }
  int Height() const { return m_height; }
  bool ExtendedHeaderMode() const { return m_extendedHeader; }
  bool FlippedMode() const { return m_flipped; }
  int MaskBlocksParsed() const { return m_maskBlocksParsed; }
  const MaskArea& Mask() const { return m_mask; }
  uint32_t Checksum() const { return m_checksum; }
  uint32_t ExpectedChecksum() const { return m_expectedChecksum; }
  // The picture size the stream's last video object layer header announced (0 x 0 before).
  int AnnouncedWidth() const { return m_decoder.AnnouncedWidth(); }
  int AnnouncedHeight() const { return m_decoder.AnnouncedHeight(); }
  // The last payload was refused because its picture would not fit the configured size.
  bool SizeRefused() const { return m_sizeRefused; }

 private:
  // The per-payload sequence for every output: `frame` is set for planar output; otherwise
  // `target.pixels` null makes no picture.
  int DecodeInto(uint8_t* payload, size_t length, const XvidPictureDecoder::Output& target,
                 PlanarFrame* frame);

  uint8_t m_scrambleKey;
  uint32_t m_tagMask;
  XvidPictureDecoder m_decoder;
  int m_width = 0;
  int m_height = 0;
  bool m_extendedHeader = false;
  bool m_flipped = false;
  MaskArea m_mask;
  int m_maskBlocksParsed = 0;
  uint32_t m_checksum = 0;
  uint32_t m_expectedChecksum = 0;
  bool m_sizeRefused = false;
};

}  // namespace media
