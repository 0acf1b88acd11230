// libjpeg-turbo's compressor through the libjpeg interface, which lets the DCT be chosen at
// every quality (the TurboJPEG interface takes the accurate DCT from quality 96 on, whatever
// its flags say).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "media/decoded_picture.h"

struct jpeg_common_struct;

namespace bench {

class LibjpegCompressor {
 public:
  enum class Dct { kIslow, kIfast };

  LibjpegCompressor();
  ~LibjpegCompressor();
  LibjpegCompressor(const LibjpegCompressor&) = delete;
  LibjpegCompressor& operator=(const LibjpegCompressor&) = delete;

  // Encodes a bottom-up blue-green-red picture as baseline JFIF, 4:2:0, the standard Huffman
  // tables (as JpegEncoder writes them), at `quality`, into `file`. False, with `why` set,
  // when libjpeg reports an error or the file would not fit in the buffer given to it.
  bool Compress(const media::DecodedPicture& picture, int quality, Dct dct,
                std::vector<uint8_t>* file, std::string* why);

 private:
  struct State;
  // libjpeg's default ends the process on an error; this returns to Compress instead.
  [[noreturn]] static void ErrorExit(jpeg_common_struct* info);

  State* m_state;
};

}  // namespace bench
