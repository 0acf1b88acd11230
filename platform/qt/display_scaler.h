// Putting a window image on an X display with the picture in it scaled by the display: the
// picture goes over as it is (a few hundred kilobytes) and the X server's RENDER extension
// stretches it, smoothly, into its place; the program's own pixels go only where they changed.
#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/window/geometry.h"
#include "platform/window/screen_image.h"

namespace platform {

// One X window's scaler. Lives on the thread that talks to the display for the window (the
// GUI thread); the connection must outlive it.
class DisplayScaler {
 public:
  // Nothing, with `why` set, when the display cannot do it: no RENDER or MIT-SHM (a display
  // on another machine has no shared memory), or a window that is not of 24-bit depth in the
  // common 32-bit pixel format.
  static std::unique_ptr<DisplayScaler> Create(xcb_connection_t* connection, xcb_window_t window,
                                               std::string* why);
  ~DisplayScaler();
  DisplayScaler(const DisplayScaler&) = delete;
  DisplayScaler& operator=(const DisplayScaler&) = delete;

  xcb_window_t Window() const { return m_window; }

  // Puts on the window what changed in `screen` since the last call (and clears those notes),
  // and everything inside `exposed`: the placed picture scaled into its destination when it is
  // new or exposed, the window image's pixels elsewhere. Waits for the display to have taken
  // the previous call's pixels first, so that shared memory is never written while read.
  // The caller holds the screen's lock.
  void Show(ScreenImage& screen, const std::vector<Rect>& exposed);

 private:
  struct Segment;
  DisplayScaler(xcb_connection_t* connection, xcb_window_t window);

  bool EnsureSegment(std::unique_ptr<Segment>& segment, size_t bytes);
  void PutScreenRects(const ScreenImage& screen, const std::vector<Rect>& rects);
  void CompositePicture(const PlacedPicture& placed, const Rect& visible, bool upload);

  xcb_connection_t* m_connection;
  xcb_window_t m_window;
  uint32_t m_format = 0;  // the RENDER picture format of the window and the picture's pixmap
  uint32_t m_windowPicture = 0;
  uint32_t m_gc = 0;

  std::unique_ptr<Segment> m_screenWords;   // the window image as 32-bit words
  std::unique_ptr<Segment> m_pictureWords;  // the placed picture as 32-bit words
  uint32_t m_pixmap = 0, m_pixmapPicture = 0;
  int m_pixmapWidth = 0, m_pixmapHeight = 0;
  Rect m_transformFor;  // the destination the pixmap picture's transform maps
  uint64_t m_uploadedSerial = 0;

  bool m_syncPending = false;
  xcb_get_input_focus_cookie_t m_sync{};
};

}  // namespace platform
