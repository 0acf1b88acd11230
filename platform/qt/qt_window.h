// A Qt widget that is a platform::Window: posted messages, timers and a client area of pixels
// that the session and the presentation draw into from any thread.
#pragma once

#include <QImage>
#include <QWidget>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/window/window.h"

class QTimer;

namespace platform {

class DisplayScaler;

// Who scales the pictures placed on the window: the program, into the window image it hands
// to the toolkit, or the display, where it can (an X display with RENDER and shared memory;
// anywhere else the program does). TAVIX_PICTURE_SCALING=program in the environment keeps it
// in the program everywhere.
enum class PictureScaling { kInProgram, kOnDisplay };

// The widget belongs to the thread that created it, which must be the GUI thread. Where the
// display scales the pictures, a thread that draws also puts its drawing on the display. Messages
// are queued to the widget and delivered there in the order they were posted; timers are
// QTimers the widget owns. Posted messages still queued when the widget is destroyed are
// dropped with it. Worker threads that post or paint must have ended before it is destroyed.
class QtWindow final : public QWidget, public Window {
 public:
  explicit QtWindow(QWidget* parent = nullptr, PictureScaling scaling = PictureScaling::kInProgram);
  ~QtWindow() override;
  QtWindow(const QtWindow&) = delete;
  QtWindow& operator=(const QtWindow&) = delete;

  void SetMessageHandler(MessageHandler handler) override;
  void SetTimerHandler(TimerHandler handler) override;
  void Post(uint32_t message, uintptr_t wparam = 0, intptr_t lparam = 0) override;
  void SetTimer(uint32_t id, uint32_t period_ms) override;
  void KillTimer(uint32_t id) override;
  Size ClientSize() const override;
  ScreenLock LockScreen() override;

  // GUI thread. Timers running now, for tests.
  size_t RunningTimers() const { return m_timers.size(); }
  // Any thread. Whether the display scales the placed pictures now.
  bool ScaledByDisplay() const;
  // Any thread. How often the window has put its area on the screen.
  uint64_t Shows() const { return m_shows.load(); }

  // The display draws this widget's area itself while it scales pictures: no paint engine.
  QPaintEngine* paintEngine() const override;

 protected:
  bool event(QEvent* event) override;
  void childEvent(QChildEvent* event) override;

  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  bool OnGuiThread() const;
  void DeliverMessage(uint32_t message, uintptr_t wparam, intptr_t lparam);
  void DeliverTick(uint32_t id);
  void StartTimer(uint32_t id, uint32_t period_ms);
  void StopTimer(uint32_t id);
  void ScheduleRepaint();
  // GUI thread, or under the screen mutex (the GUI thread alone changes it).
  bool OnDisplay() const { return m_screen.scaledByDisplay; }
  // Any thread, after drawing: what was drawn goes to the screen.
  void ShowDrawn();
  // GUI thread: the window's area through the display scaler, with `exposed` drawn again.
  void ShowOnDisplay(const std::vector<Rect>& exposed);
  void ScaleInProgram(const std::string& why);

  // Guards the handlers; shared so that a handler may replace itself while it runs.
  mutable std::mutex m_handlersLock;
  std::shared_ptr<const MessageHandler> m_onMessage;
  std::shared_ptr<const TimerHandler> m_onTimer;

  // GUI thread only.
  std::map<uint32_t, std::unique_ptr<QTimer>> m_timers;
  // The part of the client area being painted, widened to the words of the display's
  // surface: Qt draws 3-byte blue-green-red pixels an order of magnitude slower than words
  // it can copy as they are.
  QImage m_shown;

  mutable std::recursive_mutex m_screenMutex;
  ScreenImage m_screen;
  // Set while a repaint is asked for and not yet done, so a burst of pictures asks once.
  std::atomic<bool> m_repaintPending{false};
  std::atomic<uint64_t> m_shows{0};
  // Made and replaced on the GUI thread, used by any thread that draws; under m_screenMutex.
  std::unique_ptr<DisplayScaler> m_scaler;
};

}  // namespace platform
