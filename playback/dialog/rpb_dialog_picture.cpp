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
  // Whatever a larger picture or an earlier window size left around this one goes.
  FillAround(screen.CanvasAround(HoleOf(destination)), width, height, destination,
             platform::Rgb{0, 0, 0});
  screen.PlacePicture(picture, destination.x, destination.y, destination.width, destination.height);
  m_displayScales = screen.ScaledByDisplay();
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
  FillAround(screen.CanvasAround(HoleOf(destination)), width, height, destination,
             platform::Rgb{0, 0, 0});
  screen.PlacePlanes(planes, destination.x, destination.y, destination.width, destination.height);
  m_displayScales = screen.ScaledByDisplay();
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
  FillAround(screen.CanvasAround(HoleOf(*destination)), width, height, *destination,
             platform::Rgb{0, 0, 0});
  if (planes) {
    screen.PlacePlanes(m_lastPlanes.View(), destination->x, destination->y, destination->width,
                       destination->height);
  } else {
    screen.PlacePicture(m_lastPicture, destination->x, destination->y, destination->width,
                        destination->height);
  }
}

}  // namespace playback
