// The libxvidcore decoder instance of a StreamDecoder and the repeated decode calls that turn
// one bitstream into one picture, guarded so that no picture is written beyond its buffer.
#pragma once

#include <cstddef>
#include <cstdint>

namespace media {

class VolBitRemoval;

// Owns one xvid decoder created with width and height 0, so that the picture size comes from
// the stream's video object layer header.
//
// libxvidcore writes a picture of the stream's size into the output, whatever the buffer
// holds. So the size is watched: every video object layer header is read before the decoder
// sees it and refused when its size does not fit the output, and the size the decoder reports
// after each header is checked again. When the decoder holds a size that does not fit, or may
// have taken a header only halfway, it is destroyed and created anew, so that it can write
// nothing until a fitting header arrives.
class XvidPictureDecoder {
 public:
  // Blue-green-red pixels (`pixels` holds width * height * 3 bytes), or with `planar` the
  // decoder's own Y, Cb and Cr planes: `pixels` is the Y plane, rows `lumaStride` apart,
  // `cb` and `cr` the chroma planes, rows `chromaStride` apart, each holding the rows of a
  // width x height picture at those strides (the strides at least width and (width + 1) / 2).
  // Without `planar`, `pixels` null has the picture decoded (the decoder's reference pictures
  // move on) but written nowhere, which saves libxvidcore's colour conversion.
  struct Output {
    uint8_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    bool flipped = false;  // the last row the decoder produces is stored first
    bool planar = false;
    uint8_t* cb = nullptr;
    uint8_t* cr = nullptr;
    int lumaStride = 0;
    int chromaStride = 0;
  };

  struct Result {
    int calls = 0;         // xvid_decore decode calls made
    bool refused = false;  // the stream announced a size that does not fit the output
    bool malformed = false;  // a header the decoder cannot be given safely: nothing decoded
  };

  XvidPictureDecoder() = default;
  XvidPictureDecoder(const XvidPictureDecoder&) = delete;
  XvidPictureDecoder& operator=(const XvidPictureDecoder&) = delete;
  ~XvidPictureDecoder() { Destroy(); }

  // Initialises the library (once per process) and creates the decoder. Returns false when
  // libxvidcore could not.
  bool Create();
  void Destroy();
  bool Ready() const { return m_handle != nullptr; }

  // Decodes bitstream[0..length) into `output`: one call, repeated on the rest of the
  // bitstream while a call used at least 1 byte, at least 12 bytes remain and it decoded no
  // picture yet (nothing, or only a video object layer header). With `extendedHeader`, the 40
  // extra bits of every header are taken out before the decoder reads it (and put back
  // after), since libxvidcore cannot skip them. The bitstream is as it was on return.
  Result Decode(uint8_t* bitstream, size_t length, bool extendedHeader, const Output& output);

  // The picture size of the last video object layer header seen (0 x 0 before the first),
  // whether or not it fitted.
  int AnnouncedWidth() const { return m_announcedWidth; }
  int AnnouncedHeight() const { return m_announcedHeight; }

 private:
  // One XVID_DEC_DECODE call; returns the bytes used, or a negative libxvidcore error.
  int Call(uint8_t* data, size_t length, const Output& output, int* type, int* width, int* height);
  // Looks at the header the decoder will read next from bitstream[pos..length): refuses
  // (returns false) a size that does not fit, or a header it cannot be given (*malformed set),
  // and with `extendedHeader` takes the 40 extra bits out, setting *start to where the call
  // must begin.
  bool PrepareCall(uint8_t* bitstream, size_t length, size_t pos, bool extendedHeader,
                   const Output& output, VolBitRemoval* removal, size_t* start, bool* malformed);
  // Destroys and re-creates the decoder, dropping its size and reference pictures.
  void Reset();

  void* m_handle = nullptr;
  int m_announcedWidth = 0;
  int m_announcedHeight = 0;
};

}  // namespace media
