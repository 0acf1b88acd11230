// Texts, layout and drawing of the camera status table.
#include "liveview/presentation/camera_status_table.h"

#include <algorithm>
#include <cstdio>

#include "platform/window/painter.h"
#include "platform/window/text.h"
#include "resources/string_ids.h"
#include "resources/string_table.h"

namespace liveview {

namespace {

// Builds the status table in two steps: LayOutCameraStatus turns a client rectangle and the state
// bytes into texts with rectangles, and DrawCameraStatus paints them through DrawBoxedText. The
// texts come from CameraStatusEntry, which puts the camera number before CameraStateWord's word.
// The layout also carries the row height, from which CameraStatusFontHeight gives the height for
// the font that the caller passes to the drawing.
constexpr size_t kWordWidth = 10;
constexpr platform::Rgb kText{0, 0, 0};
constexpr platform::Rgb kBackground{255, 255, 255};

// Draws `text` with its own white box behind it, as an opaque text background would.
void DrawBoxedText(const platform::Canvas& canvas, platform::Font& font, const std::string& text,
                   const platform::Rect& rect, platform::TextAlign align) {
  const int w = platform::TextAdvance(font, text);
  const int h = font.CellHeight();
  int x = rect.left, y = rect.top;
  if (align == platform::TextAlign::kCentre) {
    x = rect.left + (rect.Width() - w) / 2;
    y = rect.top + (rect.Height() - h) / 2;
  }
  // Clipping to the cell keeps the white box of an over-long text from spilling outside the
  // rectangle.
  platform::FillRect(canvas, platform::Intersect({x, y, x + w, y + h}, rect), kBackground);
  platform::DrawText(canvas, font, text, rect, align, kText);
}

}  // namespace

std::string CameraStateWord(uint8_t state) {
  // Indexed by the state byte, so the order is fixed: 0 normal, 1 inactive, 2 lost, 3 recording.
  static constexpr uint32_t kWords[] = {res::kTextStateNormal, res::kTextStateInactive,
                                        res::kTextStateLost, res::kTextStateRecording};
  if (state < std::size(kWords)) return std::string(res::LoadString(kWords[state]));
  std::string number = std::to_string(state);
  // The max keeps resize from ever cutting digits; state 7 becomes "7" and nine blanks.
  number.resize(std::max(number.size(), kWordWidth), ' ');
  return number;
}

std::string CameraStatusEntry(int camera, uint8_t state) {
  char number[8];
  std::snprintf(number, sizeof number, "%02d ", camera);
  return number + CameraStateWord(state);
}

CameraStatusLayout LayOutCameraStatus(const platform::Rect& client, const CameraStates& states) {
  CameraStatusLayout layout;
  // Rounded down: a height of 487 gives 48, so the rows end at 9 * 48 = 432 and the rest stays
  // empty.
  const int h = (client.bottom - client.top) / 10;
  layout.rowHeight = h;
  layout.title = {client.left, client.top, client.right, client.top + h};
  for (int i = 0; i < 8; ++i) {
    platform::Rect rect{client.left, client.top + (i + 1) * h, client.right,
                        client.top + (i + 2) * h};
    // Cameras count from 1 and states from 0: row 3 holds cameras 7 and 8, from states[6] and
    // states[7].
    layout.rows[i][0] = {CameraStatusEntry(2 * i + 1, states[2 * i]), rect};
    rect.left = client.left + (client.right - client.left) / 2;
    layout.rows[i][1] = {CameraStatusEntry(2 * i + 2, states[2 * i + 1]), rect};
  }
  return layout;
}

int CameraStatusFontHeight(int row_height) {
  return std::clamp(row_height / 2, 10, 32);
}

void DrawCameraStatus(const platform::Canvas& canvas, platform::Font& font,
                      const CameraStatusLayout& layout) {
  DrawBoxedText(canvas, font, std::string(res::LoadString(res::kTextCameraStatus)), layout.title,
                platform::TextAlign::kCentre);
  // The left cell's rectangle runs to the right edge, so the right cell must be drawn after it to
  // cover any overlap.
  for (const auto& row : layout.rows)
    for (const CameraStatusCell& cell : row)
      DrawBoxedText(canvas, font, cell.text, cell.rect, platform::TextAlign::kLeftTop);
}

}  // namespace liveview
