// RpbDialog as the player's view: the picture area, drawing, and the player's reports.
#include <algorithm>

#include "platform/window/painter.h"
#include "playback/dialog/rpb_dialog.h"
#include "playback/dialog/rpb_dialog_messages.h"

namespace playback {

namespace {

// Paints the parts of the area (0, 0, width, height) that `picture` leaves free.
void FillAround(const platform::Canvas& canvas, int width, int height, const Rect& picture,
                platform::Rgb colour) {
  const int right = picture.x + picture.width;
  const int bottom = picture.y + picture.height;
  platform::FillRect(canvas, platform::Rect{0, 0, width, picture.y}, colour);
  platform::FillRect(canvas, platform::Rect{0, bottom, width, height}, colour);
  platform::FillRect(canvas, platform::Rect{0, picture.y, picture.x, bottom}, colour);
  platform::FillRect(canvas, platform::Rect{right, picture.y, width, bottom}, colour);
}

// The window rectangle the picture at `picture` covers.
platform::Rect HoleOf(const Rect& picture) {
  return platform::Rect{picture.x, picture.y, picture.x + picture.width,
                        picture.y + picture.height};
}

// Clears what a larger picture or an earlier window size left around `destination` of the
// area (0, 0, width, height) and puts the picture there with `place(screen, x, y, w, h)`.
// Returns whether the display scales it.
template <typename Place>
bool PutPicture(platform::ScreenLock& screen, int width, int height, const Rect& destination,
                Place place) {
  FillAround(screen.CanvasAround(HoleOf(destination)), width, height, destination,
             platform::Rgb{0, 0, 0});
  place(screen, destination.x, destination.y, destination.width, destination.height);
  return screen.ScaledByDisplay();
}

}  // namespace

void RpbDialog::ClientSize(int* width, int* height) const {
  const platform::Size size = m_window.ClientSize();
  *width = size.width;
  *height = std::max(0, size.height - m_coveredBottom.load());
}

void RpbDialog::Present(const platform::Bitmap& picture, const Rect& destination) {
  {
    std::lock_guard<std::mutex> guard(m_pictureLock);
    m_lastPicture.width = picture.width;
    m_lastPicture.height = picture.height;
    m_lastPicture.pixels.assign(picture.pixels.begin(), picture.pixels.end());
    m_lastIsPlanes = false;
    m_lastSetUpWidth = static_cast<int>(m_player->SetUpWidth());
  }
  int width = 0, height = 0;
  ClientSize(&width, &height);
  platform::ScreenLock screen = m_window.LockScreen();
  m_displayScales = PutPicture(screen, width, height, destination,
                               [&](platform::ScreenLock& s, int x, int y, int w, int h) {
                                 s.PlacePicture(picture, x, y, w, h);
                               });
}

void RpbDialog::PresentPlanes(const media::PlanarPicture& planes, const Rect& destination) {
  {
    std::lock_guard<std::mutex> guard(m_pictureLock);
    m_lastPlanes.CopyFrom(planes);
    m_lastIsPlanes = true;
    m_lastSetUpWidth = static_cast<int>(m_player->SetUpWidth());
  }
  int width = 0, height = 0;
  ClientSize(&width, &height);
  platform::ScreenLock screen = m_window.LockScreen();
  m_displayScales = PutPicture(screen, width, height, destination,
                               [&](platform::ScreenLock& s, int x, int y, int w, int h) {
                                 s.PlacePlanes(planes, x, y, w, h);
                               });
}

void RpbDialog::TimeStampReady(const std::string&) {
  // The text waits in the player; the dialog's thread takes it from there.
  m_window.Post(kMsgTimeStampReady);
}

void RpbDialog::PictureShown(uint32_t shown) {
  m_window.Post(kMsgPictureShown, shown);
}

void RpbDialog::FillPictureArea(platform::Rgb colour) {
  // The covered rows too: the slider that lies there is hidden while browsing.
  const platform::Size size = m_window.ClientSize();
  platform::ScreenLock screen = m_window.LockScreen();
  platform::FillRect(screen.GetCanvas(), platform::Rect{0, 0, size.width, size.height}, colour);
}

void RpbDialog::RepaintBackground() {
  if (!m_fileShown) {
    FillPictureArea(m_options.windowColour);
    return;
  }
  int width = 0, height = 0;
  ClientSize(&width, &height);
  std::lock_guard<std::mutex> guard(m_pictureLock);
  const bool planes = m_lastIsPlanes && !m_lastPlanes.Empty();
  const int pictureWidth = planes ? m_lastPlanes.width : m_lastPicture.width;
  const int pictureHeight = planes ? m_lastPlanes.ShownHeight() : m_lastPicture.height;
  const bool shown = planes || !m_lastPicture.Empty();
  const std::optional<Rect> destination =
      shown ? DestinationRect(m_lastSetUpWidth, pictureWidth, pictureHeight, width, height)
            : std::nullopt;
  platform::ScreenLock screen = m_window.LockScreen();
  if (!destination) {
    platform::FillRect(screen.GetCanvas(), platform::Rect{0, 0, width, height},
                       platform::Rgb{0, 0, 0});
    return;
  }
  PutPicture(screen, width, height, *destination,
             [&](platform::ScreenLock& s, int x, int y, int w, int h) {
               if (planes) {
                 s.PlacePlanes(m_lastPlanes.View(), x, y, w, h);
               } else {
                 s.PlacePicture(m_lastPicture, x, y, w, h);
               }
             });
}

}  // namespace playback
