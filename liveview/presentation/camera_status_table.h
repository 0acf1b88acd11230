// The camera status table that replaces the picture while the status view is on: the texts of
// its rows, where each goes in the client area, and its drawing.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "live/wire_formats.h"
#include "platform/window/canvas.h"
#include "platform/window/font.h"
#include "platform/window/geometry.h"

namespace liveview {

// The word of one recording state byte, ten characters wide: "Normal    ", "Inactive  ",
// "Lost      ", "Recording ". A byte the recorder has no word for shows as its number,
// padded to the same width, so that an unknown state is seen rather than hidden.
std::string CameraStateWord(uint8_t state);
// A camera's entry: its number as two digits, a blank and its state's word ("01 Recording ").
std::string CameraStatusEntry(int camera, uint8_t state);

using CameraStates = std::array<uint8_t, live::plain::kCameraStatusSize>;

struct CameraStatusCell {
  std::string text;
  platform::Rect rect;  // the entry is drawn at this rectangle's top-left corner
};

// The table in a client rectangle (L, T, R, B): with h a tenth of its height, the title
// centred in the top tenth and eight rows below it, row i from T + (i + 1) h to T + (i + 2) h,
// camera 2i + 1 at the left edge and camera 2i + 2 from the middle.
struct CameraStatusLayout {
  platform::Rect title;
  int rowHeight = 0;
  std::array<std::array<CameraStatusCell, 2>, 8> rows;
};
CameraStatusLayout LayOutCameraStatus(const platform::Rect& client, const CameraStates& states);

// The font height that fills a row readably: half the row, at least 10 and at most 32 pixels,
// so that a large window gets large text and a small one still fits its rows.
int CameraStatusFontHeight(int row_height);

// Draws the title and the entries in black on white, as a window's default text colours do,
// leaving the rest of the canvas as it is.
void DrawCameraStatus(const platform::Canvas& canvas, platform::Font& font,
                      const CameraStatusLayout& layout);

}  // namespace liveview
