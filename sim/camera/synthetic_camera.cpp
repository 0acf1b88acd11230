// The synthetic camera picture source: per camera and size, a frame counter and an encoder.
#include "sim/camera/synthetic_camera.h"

#include <algorithm>
#include <cstring>

#include <cstdio>
#include <map>
#include <mutex>
#include <string>
#include <tuple>
#include <utility>

#include "sim/camera/jpeg_still.h"
#include "sim/camera/test_pattern.h"
#include "sim/camera/xvid_encoder.h"

namespace sim {
namespace {

// Produces a camera's stream frames and still pictures by drawing a pattern, then encoding and
// wrapping it or compressing it to JPEG. State is kept per camera and picture size: NextFrame
// creates the encoder on first use and advances the frame counter, StartStream drops the encoder
// so that the next frame builds a new one, and StillPicture only reads the counter. The map has
// its own mutex, held just for the lookup, and each stream has another, so different streams can
// be encoded in parallel.
constexpr int kMaxSide = 4096;

class SyntheticCamera final : public PictureSource {
 public:
  explicit SyntheticCamera(SyntheticCameraOptions options) : m_options(std::move(options)) {}

  std::vector<uint8_t> NextFrame(int camera, int width, int height) override;
  void StartStream(int camera, int width, int height) override;
  int QuantiserFor(int camera) const;
  std::vector<uint8_t> StillPicture(int camera, int width, int height) override;

 private:
  struct Stream {
    std::mutex mutex;
    std::unique_ptr<XvidEncoder> encoder;
    uint32_t frame = 0;
    std::vector<uint8_t> picture;
  };

  Stream* StreamFor(int camera, int width, int height);
  std::string Clock() const;

  const SyntheticCameraOptions m_options;
  std::mutex m_mutex;  // guards m_streams (not the streams themselves)
  std::map<std::tuple<int, int, int>, std::unique_ptr<Stream>> m_streams;
};

// Bounds the sides so that a picture of three bytes per pixel takes at most 4096 * 4096 * 3 =
// 50331648 bytes, and keeps them even because 4:2:0 chroma has half the rows and columns.
bool SizeIsSound(int camera, int width, int height) {
  return camera >= 0 && width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide &&
         width % 2 == 0 && height % 2 == 0;
}

SyntheticCamera::Stream* SyntheticCamera::StreamFor(int camera, int width, int height) {
  std::lock_guard<std::mutex> lock(m_mutex);
  auto& slot = m_streams[{camera, width, height}];
  if (!slot) slot = std::make_unique<Stream>();
  // The pointer outlives the lock: entries are never erased and the stream sits on the heap, so
  // later insertions don't move it.
  return slot.get();
}

std::string SyntheticCamera::Clock() const {
  // A supplied clock runs under the stream's lock in NextFrame and can be called from several
  // threads at once, so it must be thread-safe and must not call back into the same stream.
  const std::time_t now = m_options.clock ? m_options.clock() : std::time(nullptr);
  std::tm parts{};
  localtime_r(&now, &parts);
  char text[16];
  std::snprintf(text, sizeof(text), "%02d:%02d:%02d", parts.tm_hour, parts.tm_min, parts.tm_sec);
  return text;
}

// Draws camera `camera`'s picture, or for a split-view camera the grid of the cameras it
// composes, each cell holding that camera's own pattern.
void DrawPicture(uint8_t* pixels, int width, int height, int camera, uint32_t frame, const std::string& clock) {
  if (camera < kSplitViewCameraBase) {
    DrawTestPattern(pixels, width, height, camera, frame, clock);
    return;
  }
  const int cells = camera - kSplitViewCameraBase;
  // Counts between the grids round down: 9 to 15 give 3 x 3, and anything below 9 gives 2 x 2.
  const int side = cells >= 16 ? 4 : cells >= 9 ? 3 : 2;
  const int cellWidth = width / side, cellHeight = height / side;
  // Columns and rows left over by the division stay black: at width 640 and side 3 the cells take
  // 3 * 213 = 639 columns.
  std::fill(pixels, pixels + static_cast<size_t>(width) * height * 3, 0);
  if (cellWidth <= 0 || cellHeight <= 0) return;
  std::vector<uint8_t> cell(static_cast<size_t>(cellWidth) * cellHeight * 3);
  for (int i = 0; i < side * side; ++i) {
    // The cells carry their camera numbers; the clock would be too small to read in them.
    DrawTestPattern(cell.data(), cellWidth, cellHeight, i, frame, std::string());
    const int left = (i % side) * cellWidth, top = (i / side) * cellHeight;
    for (int y = 0; y < cellHeight; ++y) {
      std::memcpy(pixels + (static_cast<size_t>(top + y) * width + left) * 3,
                  cell.data() + static_cast<size_t>(y) * cellWidth * 3, static_cast<size_t>(cellWidth) * 3);
    }
  }
}

// A split view holds many small pictures: recorders code it more coarsely, so that its key
// frames stay within the 16 KB a plain stream frame may take.
int SyntheticCamera::QuantiserFor(int camera) const {
  return camera >= kSplitViewCameraBase ? std::max(m_options.quantiser, 12) : m_options.quantiser;
}

std::vector<uint8_t> SyntheticCamera::NextFrame(int camera, int width, int height) {
  if (!SizeIsSound(camera, width, height)) return {};
  Stream* stream = StreamFor(camera, width, height);
  std::lock_guard<std::mutex> lock(stream->mutex);
  if (!stream->encoder) {
    stream->encoder =
        XvidEncoder::Create(width, height, QuantiserFor(camera), m_options.keyInterval);
    // A failed creation leaves the pointer null, so the next call tries again.
    if (!stream->encoder) return {};
  }
  stream->picture.resize(static_cast<size_t>(width) * height * 3);
  // The counter moves on even when the encoding below fails, so the pattern then skips a step.
  DrawPicture(stream->picture.data(), width, height, camera, stream->frame++, Clock());
  const XvidEncoder::Order order =
      EncodesTopDown(m_options.form) ? XvidEncoder::Order::kTopDown : XvidEncoder::Order::kBottomUp;
  const std::vector<uint8_t> bitstream = stream->encoder->Encode(stream->picture.data(), order);
  if (bitstream.empty()) return {};

  WrapOptions wrap;
  wrap.kind = m_options.form;
  wrap.scrambleKey = m_options.scrambleKey;
  wrap.tagMask = m_options.tagMask;
  wrap.maskBlock = m_options.maskBlock;
  wrap.masks = m_options.masks;
  wrap.pictureHeight = height;
  wrap.taggedBlock = m_options.taggedBlock;
  return WrapPayload(bitstream.data(), bitstream.size(), wrap);
}

// The frame counter is kept, so the pattern carries on from where it was instead of jumping back.
void SyntheticCamera::StartStream(int camera, int width, int height) {
  if (!SizeIsSound(camera, width, height)) return;
  Stream* stream = StreamFor(camera, width, height);
  std::lock_guard<std::mutex> lock(stream->mutex);
  // A fresh encoder starts with the stream headers and a key frame.
  stream->encoder.reset();
}

std::vector<uint8_t> SyntheticCamera::StillPicture(int camera, int width, int height) {
  if (!SizeIsSound(camera, width, height)) return {};
  Stream* stream = StreamFor(camera, width, height);
  std::vector<uint8_t> picture(static_cast<size_t>(width) * height * 3);
  uint32_t frame = 0;
  {
    std::lock_guard<std::mutex> lock(stream->mutex);
    // Copied under the lock, so that drawing and compressing the still doesn't hold up the
    // stream's next frame.
    frame = stream->frame;
  }
  DrawPicture(picture.data(), width, height, camera, frame, Clock());
  return CompressJpeg(picture.data(), width, height, m_options.jpegQuality);
}

}  // namespace

std::unique_ptr<PictureSource> MakeSyntheticCamera(SyntheticCameraOptions options) {
  return std::make_unique<SyntheticCamera>(std::move(options));
}

}  // namespace sim
