// Reading clips, running ffmpeg and comparing pictures.
#include "tests/decode/clip_support.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

namespace tavix_test {

std::string DataPath(const std::string& name) {
  return std::string(TAVIX_TEST_DATA_DIR) + "/" + name;
}

Bytes ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<Bytes> SplitPictures(const Bytes& stream) {
  std::vector<size_t> starts;
  // Writing the bound as i + 4 <= size keeps the four-byte comparison inside the buffer, and a
  // stream shorter than four bytes gives no starts instead of wrapping the unsigned size.
  for (size_t i = 0; i + 4 <= stream.size(); ++i) {
    if (stream[i] == 0 && stream[i + 1] == 0 && stream[i + 2] == 1 && stream[i + 3] == 0xB6) {
      starts.push_back(i);
    }
  }
  std::vector<Bytes> pictures;
  for (size_t k = 0; k < starts.size(); ++k) {
    // With starts at 30 and 500 in a 900-byte stream, the pieces are bytes 0-499 and 500-899.
    // Without a start code the result is empty.
    const size_t from = k == 0 ? 0 : starts[k];
    const size_t to = k + 1 < starts.size() ? starts[k + 1] : stream.size();
    pictures.emplace_back(stream.begin() + from, stream.begin() + to);
  }
  return pictures;
}

std::vector<Bytes> FfmpegPictures(const std::string& path, int width, int height) {
  const std::string command =
      "ffmpeg -v error -nostdin -i '" + path + "' -f rawvideo -pix_fmt bgr24 - 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return {};
  std::vector<Bytes> pictures;
  const size_t size = static_cast<size_t>(width) * height * 3;
  for (;;) {
    Bytes picture(size);
    // A short read ends the loop and drops a partial picture. When the shell cannot find ffmpeg,
    // popen still succeeds, but the first read gets nothing and the list stays empty.
    if (std::fread(picture.data(), 1, size, pipe) != size) break;
    pictures.push_back(std::move(picture));
  }
  pclose(pipe);
  return pictures;
}

double Psnr(const uint8_t* a, const uint8_t* b, size_t size) {
  double sum = 0;
  for (size_t i = 0; i < size; ++i) {
    const double d = static_cast<double>(a[i]) - b[i];
    sum += d * d;
  }
  // Equal pictures would divide by zero below.
  if (sum == 0) return 99.0;
  // If every byte differs by 1, sum equals size and the result is 10 * log10(65025), about 48.1
  // dB.
  return 10.0 * std::log10(255.0 * 255.0 * static_cast<double>(size) / sum);
}

Bytes FlipRows(const uint8_t* pixels, int width, int height) {
  const size_t stride = static_cast<size_t>(width) * 3;
  Bytes out(stride * height);
  for (int y = 0; y < height; ++y) {
    std::memcpy(out.data() + (height - 1 - y) * stride, pixels + y * stride, stride);
  }
  return out;
}

}  // namespace tavix_test
