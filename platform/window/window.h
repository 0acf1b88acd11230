// The window seam: posted messages, timers and the client area that sessions and the
// presentation talk to, whatever shows the window.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <utility>

#include "platform/window/canvas.h"
#include "platform/window/geometry.h"
#include "platform/window/placed_picture.h"
#include "platform/window/screen_image.h"

namespace platform {

// Message numbers keep the values the recorder client's windows always used, so that the
// session's "WM_USER + n" codes read the same everywhere.
inline constexpr uint32_t kWmPaint = 0x000F;
inline constexpr uint32_t kWmClose = 0x0010;
inline constexpr uint32_t kWmUser = 0x0400;

// Holds the window's client area for drawing, like a device context taken from the window
// and released again. While one thread holds it, others wait; the same thread may take it
// again (the presentation paints inside its own paint). Releasing it tells the window that
// the area changed, so that a real window shows it. Movable, not copyable.
class ScreenLock {
 public:
  ScreenLock(ScreenImage& image, std::unique_lock<std::recursive_mutex> lock,
             std::function<void()> onRelease)
      : m_image(&image), m_lock(std::move(lock)), m_onRelease(std::move(onRelease)) {}
  ScreenLock(ScreenLock&& other) noexcept
      : m_image(std::exchange(other.m_image, nullptr)),
        m_lock(std::move(other.m_lock)),
        m_onRelease(std::exchange(other.m_onRelease, nullptr)) {}
  ScreenLock& operator=(ScreenLock&&) = delete;
  ScreenLock(const ScreenLock&) = delete;
  ScreenLock& operator=(const ScreenLock&) = delete;
  ~ScreenLock() {
    if (!m_image) return;
    m_lock.unlock();
    if (m_onRelease) m_onRelease();
  }

  // The whole area, every pixel as drawn: a picture the display was to scale is drawn in.
  ScreenImage& Image() {
    DrawPlacedPicture(*m_image);
    m_image->allChanged = true;
    return *m_image;
  }
  Canvas GetCanvas() { return CanvasOf(Image()); }
  // For drawing inside `area` alone, over the picture placed there.
  Canvas CanvasOver(const Rect& area) {
    DrawPlacedPictureWithin(*m_image, area);
    return CanvasOf(*m_image);
  }
  // For drawing outside `hole` alone, around a picture placed in it.
  Canvas CanvasAround(const Rect& hole) {
    const PlacedPicture& placed = m_image->placed;
    if (placed.present && Intersect(placed.destination, hole) != placed.destination)
      DrawPlacedPicture(*m_image);
    const Rect all{0, 0, m_image->width, m_image->height};
    const Rect h = Intersect(hole, all);
    if (h.IsEmpty()) {
      NoteChanged(*m_image, all);
    } else {
      for (const Rect& strip : {Rect{0, 0, all.right, h.top}, Rect{0, h.bottom, all.right, all.bottom},
                                Rect{0, h.top, h.left, h.bottom}, Rect{h.right, h.top, all.right, h.bottom}})
        NoteChanged(*m_image, strip);
    }
    return CanvasOf(*m_image);
  }
  // The picture smoothly stretched into (x, y, w, h); see PlacePicture.
  bool PlacePicture(const Bitmap& bitmap, int x, int y, int w, int h) {
    return platform::PlacePicture(*m_image, bitmap, x, y, w, h);
  }
  // The decoder's planes placed as PlacePicture places a picture; see PlacePlanes.
  bool PlacePlanes(const PlanarPicture& planes, int x, int y, int w, int h) {
    return platform::PlacePlanes(*m_image, planes, x, y, w, h);
  }
  // Whether the display scales what is placed, so that planes placed go to it as they are
  // instead of through a blue-green-red picture the program makes.
  bool ScaledByDisplay() const { return m_image->scaledByDisplay; }
  Size ClientSize() const { return m_image->GetSize(); }

 private:
  ScreenImage* m_image;
  std::unique_lock<std::recursive_mutex> m_lock;
  std::function<void()> m_onRelease;
};

// A window as the live view and playback see it. The window belongs to one thread, its
// owning thread (the user-interface thread of the old program): handlers run there and
// nowhere else. Worker threads reach it only through Post, SetTimer and KillTimer, and
// through LockScreen for painting a picture; they must have ended before the window is
// destroyed.
class Window {
 public:
  using MessageHandler = std::function<void(uint32_t message, uintptr_t wparam, intptr_t lparam)>;
  using TimerHandler = std::function<void(uint32_t id)>;

  virtual ~Window() = default;

  // Any thread. The handler that receives posted messages from now on; messages delivered
  // while none is set are dropped, as a window without a procedure would ignore them.
  virtual void SetMessageHandler(MessageHandler handler) = 0;
  // Any thread. The handler that receives timer ticks (by timer id) from now on.
  virtual void SetTimerHandler(TimerHandler handler) = 0;

  // Any thread; never blocks on the owning thread. The message is delivered later, on the
  // owning thread, after every message posted before it.
  virtual void Post(uint32_t message, uintptr_t wparam = 0, intptr_t lparam = 0) = 0;
  // Any thread. Ticks timer `id` every `period_ms` on the owning thread (at least every
  // 10 ms, as the old timers allowed no shorter period). Setting an id that runs already
  // restarts its period from now. Ticks missed while the owning thread was busy are not
  // made up: one tick is delivered, and the next follows a period later.
  virtual void SetTimer(uint32_t id, uint32_t period_ms) = 0;
  // Any thread. Stops timer `id`; called on the owning thread, no tick of it follows. A
  // tick whose delivery had already begun on the owning thread still completes.
  virtual void KillTimer(uint32_t id) = 0;

  // Any thread. The size of the client area in pixels.
  virtual Size ClientSize() const = 0;
  // Any thread. The client area's pixels, held until the returned lock ends.
  virtual ScreenLock LockScreen() = 0;
};

}  // namespace platform
