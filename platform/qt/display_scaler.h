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

// One X window's scaler. Made on the GUI thread; used by one thread at a time (the window's
// screen lock), whichever thread drew. The connection must outlive it.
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
  // new or exposed, the window image's pixels elsewhere. Shared memory is never written while
  // the display may still read it: the picture goes through segments used in turn, and the
  // display is asked every few calls whether it has caught up, so that a call seldom waits
  // for an answer. The caller holds the screen's lock.
  void Show(ScreenImage& screen, const std::vector<Rect>& exposed);

 private:
  struct Segment;
  // A shared-memory segment and the show that last handed it to the display.
  struct Slot {
    std::unique_ptr<Segment> segment;
    uint64_t usedAt = 0;
  };
  // A question the display answers once it has done everything asked before it.
  struct Sync {
    uint64_t show;
    unsigned int sequence;
  };

  DisplayScaler(xcb_connection_t* connection, xcb_window_t window);

  bool EnsureSegment(std::unique_ptr<Segment>& segment, size_t bytes);
  void PutScreenRects(const ScreenImage& screen, const std::vector<Rect>& rects);
  bool CompositePicture(const PlacedPicture& placed, const Rect& visible, bool upload);
  // Asks whether the display has done everything asked so far: all of the shows before this
  // one, and this one too once it is complete.
  void AskForSync();
  void CollectAnsweredSyncs();
  // Waits until the display has done everything asked up to show `show`.
  void WaitUntilTaken(uint64_t show);

  xcb_connection_t* m_connection;
  xcb_window_t m_window;
  uint32_t m_format = 0;  // the RENDER picture format of the window and the picture's pixmap
  uint32_t m_windowPicture = 0;
  uint32_t m_gc = 0;

  uint64_t m_show = 0;               // counts calls of Show
  bool m_inShow = false;             // inside Show: this show is not complete yet
  std::vector<Slot> m_pictureSlots;  // the placed picture as 32-bit words, used in turn
  size_t m_nextPictureSlot = 0;
  Slot m_screenWords;                  // the window image as 32-bit words, for large parts
  std::vector<uint32_t> m_smallWords;  // small parts, sent inside the request
  uint32_t m_pixmap = 0, m_pixmapPicture = 0;
  int m_pixmapWidth = 0, m_pixmapHeight = 0;
  Rect m_transformFor;  // the destination the pixmap picture's transform maps
  uint64_t m_uploadedSerial = 0;

  std::vector<Sync> m_syncs;  // asked, not yet answered, oldest first
  uint64_t m_takenUpTo = 0;   // every show up to this one is done
};

}  // namespace platform
