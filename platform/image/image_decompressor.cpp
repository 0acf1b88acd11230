// JPEG decoding through libjpeg-turbo, at the smallest of its fixed scales that still covers
// the fitted size, then averaged down to that size.
#include "platform/image/image_decompressor.h"

#include <turbojpeg.h>

#include <climits>
#include <memory>
#include <utility>

#include "platform/image/box_downscale.h"

namespace platform {
namespace {

// Decodes in two stages: the header gives the size, FitWithin derives the target from it, and
// ChooseScale picks a decoder scale no smaller than that target. BoxDownscale then covers whatever
// difference remains. The output is emptied first, so a failed decode leaves no old picture in it.
constexpr int kMaxSourceSide = 16384;

// Frees the decoder on every return path of DecompressImage.
struct HandleCloser {
  void operator()(void* handle) const { tjDestroy(handle); }
};
using Decompressor = std::unique_ptr<void, HandleCloser>;

// The libjpeg-turbo scale (num / denom at most 1) giving the smallest picture that still
// holds width x height.
tjscalingfactor ChooseScale(int sourceWidth, int sourceHeight, int width, int height) {
  // Full size stays the choice when no factor is both smaller and large enough.
  tjscalingfactor best{1, 1};
  int count = 0;
  const tjscalingfactor* factors = tjGetScalingFactors(&count);
  int bestWidth = sourceWidth;
  for (int i = 0; factors != nullptr && i < count; ++i) {
    const tjscalingfactor f = factors[i];
    if (f.num > f.denom) continue;
    const int w = TJSCALED(sourceWidth, f);
    const int h = TJSCALED(sourceHeight, f);
    // For 1600 x 1200 fitted to 300 x 225, 1/4 gives 400 x 300 and qualifies, while 1/8 gives 200
    // x 150 and is too small.
    if (w >= width && h >= height && w < bestWidth) {
      best = f;
      bestWidth = w;
    }
  }
  return best;
}

}  // namespace

// Never enlarges. The cross products compare the proportions without division: 4000 x 1000 within
// 800 x 600 compares 2400000 with 800000, so width is the limit and the result is 800 x 200.
void FitWithin(int width, int height, int maxWidth, int maxHeight, int* fitWidth, int* fitHeight) {
  if (width <= maxWidth && height <= maxHeight) {
    *fitWidth = width;
    *fitHeight = height;
  } else if (static_cast<int64_t>(width) * maxHeight > static_cast<int64_t>(height) * maxWidth) {
    *fitWidth = maxWidth;
    *fitHeight = static_cast<int>(static_cast<int64_t>(height) * maxWidth / width);
  } else {
    *fitHeight = maxHeight;
    *fitWidth = static_cast<int>(static_cast<int64_t>(width) * maxHeight / height);
  }
  // Very thin pictures can round to nothing: 5000 x 2 within 100 x 100 gives height 0, raised to
  // 1.
  if (*fitWidth < 1) *fitWidth = 1;
  if (*fitHeight < 1) *fitHeight = 1;
}

bool DecompressImage(const uint8_t* data, size_t size, int maxWidth, int maxHeight, Bitmap* out) {
  if (out == nullptr) return false;
  out->Resize(0, 0);
  if (data == nullptr || size == 0 || size > ULONG_MAX || maxWidth <= 0 || maxHeight <= 0) {
    return false;
  }
  Decompressor handle(tjInitDecompress());
  if (!handle) return false;
  int width = 0;
  int height = 0;
  int subsampling = 0;
  int colorspace = 0;
  if (tjDecompressHeader3(handle.get(), data, static_cast<unsigned long>(size), &width, &height,
                          &subsampling, &colorspace) != 0) {
    return false;
  }
  // Checked before the pixel buffer is allocated, because these sizes come from the data itself.
  if (width <= 0 || height <= 0 || width > kMaxSourceSide || height > kMaxSourceSide) {
    return false;
  }
  int fitWidth = 0;
  int fitHeight = 0;
  FitWithin(width, height, maxWidth, maxHeight, &fitWidth, &fitHeight);
  const tjscalingfactor scale = ChooseScale(width, height, fitWidth, fitHeight);

  Bitmap decoded;
  decoded.Resize(TJSCALED(width, scale), TJSCALED(height, scale));
  // A decode that ends with only a warning still counts, and its pixels are kept. Bottom-up order
  // matches the row layout of Bitmap.
  if (tjDecompress2(handle.get(), data, static_cast<unsigned long>(size), decoded.pixels.data(),
                    decoded.width, decoded.Stride(), decoded.height, TJPF_BGR,
                    TJFLAG_BOTTOMUP) != 0 &&
      tjGetErrorCode(handle.get()) != TJERR_WARNING) {
    return false;
  }
  if (decoded.width == fitWidth && decoded.height == fitHeight) {
    *out = std::move(decoded);
  } else {
    // The decoded picture is at least the fitted size on both sides, as BoxDownscale requires.
    BoxDownscale(decoded, fitWidth, fitHeight, out);
  }
  return true;
}

}  // namespace platform
