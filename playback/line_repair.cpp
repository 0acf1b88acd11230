// Line doubling and odd-row replacement for the recorder's field pictures.
#include "playback/line_repair.h"

#include <cstring>

namespace playback {

int DisplayHeight(int width, int height) {
  return RowRepeatFor(width, height) == media::RowRepeat::kDoubled ? 2 * height : height;
}

void DoubleRows(platform::Bitmap& bitmap, int decoded_rows) {
  if (decoded_rows <= 0 || bitmap.height < 2 * decoded_rows || bitmap.Empty()) return;
  const size_t stride = static_cast<size_t>(bitmap.Stride());
  // From the last row down, so that no source row is overwritten before it is copied.
  for (int r = decoded_rows - 1; r >= 0; --r) {
    std::memmove(bitmap.Row(2 * r + 1), bitmap.Row(r), stride);
    if (r != 0) std::memmove(bitmap.Row(2 * r), bitmap.Row(r), stride);
  }
}

void CopyEvenRowsOverOdd(platform::Bitmap& bitmap) {
  if (bitmap.Empty()) return;
  const size_t stride = static_cast<size_t>(bitmap.Stride());
  for (int y = 1; y < bitmap.height; y += 2) std::memcpy(bitmap.Row(y), bitmap.Row(y - 1), stride);
}

void RepairLines(platform::Bitmap& bitmap, int setup_width, int setup_height) {
  switch (RowRepeatFor(setup_width, setup_height)) {
    case media::RowRepeat::kDoubled:
      DoubleRows(bitmap, setup_height);
      break;
    case media::RowRepeat::kEvenOverOdd:
      CopyEvenRowsOverOdd(bitmap);
      break;
    case media::RowRepeat::kNone:
      break;
  }
}

media::RowRepeat RowRepeatFor(int setup_width, int setup_height) {
  if (setup_width == 720 && (setup_height == 240 || setup_height == 288)) {
    return media::RowRepeat::kDoubled;
  }
  if (setup_width == 176 && (setup_height == 144 || setup_height == 112)) {
    return media::RowRepeat::kEvenOverOdd;
  }
  return media::RowRepeat::kNone;
}

}  // namespace playback
