// Pictures placed on a window that scales them on the display, and drawn into the window image
// only where the program needs their pixels.
#pragma once

#include "platform/bitmap.h"
#include "platform/window/geometry.h"
#include "platform/window/screen_image.h"

namespace platform {

// The smooth stretch of the whole bitmap into (x, y, w, h), as SmoothStretchToScreen. On a
// window image that is scaled by the display, the picture is kept as the placed picture
// instead (and recorded as the last stretch all the same): the display scales it, and the
// window image's pixels under it are left as they are. The display may still show an earlier
// picture outside the new destination until something is drawn there: a caller that moves or
// shrinks the picture clears around it, as it would have to anyway. False, changing nothing,
// when the bitmap or the destination is empty or inconsistent.
bool PlacePicture(ScreenImage& screen, const Bitmap& bitmap, int x, int y, int w, int h);

// As PlacePicture for the decoder's planes, a picture of width x ShownHeight(): on a window
// image scaled by the display they are kept as they are, for the display to make into its
// pixels (see planar_pixels.h); elsewhere they are made into blue-green-red and stretched. The
// window image then holds exactly what placing the decoder's blue-green-red picture would
// have given. False, changing nothing, when the planes are inconsistent or the destination is
// empty.
bool PlacePlanes(ScreenImage& screen, const PlanarPicture& planes, int x, int y, int w, int h);

// Draws a placed picture into the window image, which then holds every pixel as if the
// picture had been stretched when it was placed; nothing is placed any more.
void DrawPlacedPicture(ScreenImage& screen);

// Draws the placed picture's pixels inside `area` into the window image, and shows that part
// from the window image from now on, so that what is drawn there next lies over the picture.
// `area` is noted as changed.
void DrawPlacedPictureWithin(ScreenImage& screen, const Rect& area);

// Notes `area` of the window image as changed. A long list becomes "everything".
void NoteChanged(ScreenImage& screen, const Rect& area);

}  // namespace platform
