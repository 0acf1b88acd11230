// libjpeg-turbo's compressor through the libjpeg interface; errors come back by longjmp.
#include "libjpeg_compressor.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>

// jpeglib.h needs size_t and FILE declared before it.
#include <jpeglib.h>

namespace bench {

struct LibjpegCompressor::State {
  jpeg_compress_struct info;
  struct Errors {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
  } errors;
  std::vector<JSAMPROW> rows;
  // Kept here rather than in locals of Compress, which a longjmp may leave stale.
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
};

void LibjpegCompressor::ErrorExit(j_common_ptr info) {
  // The error manager is the first member of Errors.
  auto* errors = reinterpret_cast<State::Errors*>(info->err);
  errors->manager.format_message(info, errors->message);
  std::longjmp(errors->jump, 1);
}

LibjpegCompressor::LibjpegCompressor() : m_state(new State()) {
  m_state->info.err = jpeg_std_error(&m_state->errors.manager);
  m_state->errors.manager.error_exit = ErrorExit;
  jpeg_create_compress(&m_state->info);
}

LibjpegCompressor::~LibjpegCompressor() {
  jpeg_destroy_compress(&m_state->info);
  delete m_state;
}

bool LibjpegCompressor::Compress(const media::DecodedPicture& picture, int quality, Dct dct,
                                 std::vector<uint8_t>* file, std::string* why) {
  // Far more than a quality-100 4:2:0 file of any picture needs; libjpeg would replace a
  // buffer that is too small by one of its own, which is refused below.
  file->resize(picture.SizeBytes() * 2 + 65536);
  State& s = *m_state;
  // The picture's bottom row is first in memory; libjpeg takes the top row first.
  s.rows.resize(static_cast<size_t>(picture.height));
  for (int y = 0; y < picture.height; ++y) {
    s.rows[static_cast<size_t>(y)] = const_cast<JSAMPROW>(picture.Row(picture.height - 1 - y));
  }
  s.buffer = file->data();
  s.size = static_cast<unsigned long>(file->size());
  if (setjmp(s.errors.jump) != 0) {
    jpeg_abort_compress(&s.info);
    if (s.buffer != file->data()) std::free(s.buffer);
    *why = s.errors.message;
    return false;
  }
  jpeg_compress_struct& info = s.info;
  jpeg_mem_dest(&info, &s.buffer, &s.size);
  info.image_width = static_cast<JDIMENSION>(picture.width);
  info.image_height = static_cast<JDIMENSION>(picture.height);
  info.input_components = 3;
  info.in_color_space = JCS_EXT_BGR;
  jpeg_set_defaults(&info);  // YCbCr, 2 x 2 luminance sampling (4:2:0), standard tables
  jpeg_set_quality(&info, quality, TRUE);
  info.dct_method = dct == Dct::kIfast ? JDCT_IFAST : JDCT_ISLOW;
  info.optimize_coding = FALSE;
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    jpeg_write_scanlines(&info, s.rows.data() + info.next_scanline,
                         info.image_height - info.next_scanline);
  }
  jpeg_finish_compress(&info);
  if (s.buffer != file->data()) {
    std::free(s.buffer);
    *why = "the file did not fit the buffer";
    return false;
  }
  file->resize(s.size);
  return true;
}

}  // namespace bench
