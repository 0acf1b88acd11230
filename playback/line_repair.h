// Repairs of the line layout of decoded field pictures, done in place in the display bitmap.
#pragma once

#include "media/planar_picture.h"
#include "platform/bitmap.h"

namespace playback {

// The display bitmap's height for a set-up size: 720 x 240 and 720 x 288 recordings are single
// fields and are shown with every line twice (480 and 576 rows); others as they are.
int DisplayHeight(int width, int height);

// Spreads the first `decoded_rows` rows over twice as many, from the last row to the first:
// row r goes to rows 2r + 1 and 2r. Does nothing when the bitmap holds fewer than twice the
// rows.
void DoubleRows(platform::Bitmap& bitmap, int decoded_rows);

// Replaces every odd row (in memory order) by the even row before it: row 1 := row 0,
// row 3 := row 2, and so on.
void CopyEvenRowsOverOdd(platform::Bitmap& bitmap);

// The repairs a freshly decoded picture of a set-up size needs: doubling for 720 x 240 and
// 720 x 288, even-over-odd rows for 176 x 144 and 176 x 112.
void RepairLines(platform::Bitmap& bitmap, int setup_width, int setup_height);

// The same repairs as a row repeat for planar pictures, which the encoder applies as it
// reads their rows instead of copying them.
media::RowRepeat RowRepeatFor(int setup_width, int setup_height);

}  // namespace playback
