// QtWindow: messages as queued calls to the widget, timers as QTimers, the client area as a
// ScreenImage put on the widget when it paints.
#include "platform/qt/qt_window.h"

#include <QChildEvent>
#include <QImage>
#include <QMetaObject>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QThread>
#include <QTimer>

#include <QGuiApplication>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/qt/display_scaler.h"
#include "platform/window/screen_words.h"

namespace platform {

namespace {

// The old system's timers could not tick faster than this.
constexpr uint32_t kMinimumPeriodMs = 10;

bool DisplayMayScale(PictureScaling scaling) {
  if (scaling != PictureScaling::kOnDisplay) return false;
  const char* wanted = std::getenv("TAVIX_PICTURE_SCALING");
  if (wanted && std::strcmp(wanted, "program") == 0) return false;
  return QGuiApplication::platformName() == QLatin1String("xcb");
}

}  // namespace

QtWindow::QtWindow(QWidget* parent, PictureScaling scaling) : QWidget(parent) {
  // The presentation draws every pixel of the area itself; Qt need not clear it first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::StrongFocus);
  m_screen.Resize(Size{width(), height()});
  if (DisplayMayScale(scaling)) {
    // A window of its own on the display, drawn by this widget alone, inside a dialog that
    // stays as the toolkit draws it.
    setAttribute(Qt::WA_DontCreateNativeAncestors);
    setAttribute(Qt::WA_NativeWindow);
    setAttribute(Qt::WA_PaintOnScreen);
    setAttribute(Qt::WA_NoSystemBackground);
    m_screen.scaledByDisplay = true;
  }
}

QtWindow::~QtWindow() {
  // Queued calls to this widget die with it; the timers stop here, before the handlers go.
  m_timers.clear();
  std::lock_guard lock(m_screenMutex);
  m_scaler.reset();
}

QPaintEngine* QtWindow::paintEngine() const {
  return OnDisplay() ? nullptr : QWidget::paintEngine();
}

void QtWindow::childEvent(QChildEvent* event) {
  // A child widget over an area the display draws is a window of its own there, and what lies
  // under it is not drawn into it: one that lets its parent show through would show black.
  if (OnDisplay() && event->polished() && event->child()->isWidgetType())
    static_cast<QWidget*>(event->child())->setAutoFillBackground(true);
  QWidget::childEvent(event);
}

bool QtWindow::event(QEvent* event) {
  // A new native window (the widget moved to another parent) needs its own scaler.
  if (event->type() == QEvent::WinIdChange) {
    std::lock_guard lock(m_screenMutex);
    m_scaler.reset();
  }
  return QWidget::event(event);
}

void QtWindow::ShowOnDisplay(const std::vector<Rect>& exposed) {
  std::unique_lock lock(m_screenMutex);
  if (!m_scaler || m_scaler->Window() != static_cast<xcb_window_t>(winId())) {
    m_scaler.reset();
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    std::string why;
    m_scaler = DisplayScaler::Create(x11 ? x11->connection() : nullptr,
                                     static_cast<xcb_window_t>(winId()), &why);
    if (!m_scaler) {
      lock.unlock();
      ScaleInProgram(why);
      return;
    }
    m_screen.allChanged = true;
  }
  m_scaler->Show(m_screen, exposed);
  m_shows++;
}

void QtWindow::ShowDrawn() {
  {
    // The thread that drew hands the pixels to the display itself (the connection takes
    // requests from any thread): no waking the GUI thread for each picture. Until the window
    // has been shown once there is no scaler, and the GUI thread makes it.
    std::lock_guard lock(m_screenMutex);
    if (OnDisplay() && m_scaler) {
      m_scaler->Show(m_screen, {});
      m_shows++;
      return;
    }
  }
  ScheduleRepaint();
}

bool QtWindow::ScaledByDisplay() const {
  std::lock_guard lock(m_screenMutex);
  return OnDisplay();
}

void QtWindow::ScaleInProgram(const std::string& why) {
  std::fprintf(stderr, "tavix: pictures are scaled in the program: %s\n", why.c_str());
  {
    std::lock_guard lock(m_screenMutex);
    DrawPlacedPicture(m_screen);
    m_screen.scaledByDisplay = false;
  }
  setAttribute(Qt::WA_PaintOnScreen, false);
  setAttribute(Qt::WA_NoSystemBackground, false);
  update();
}

bool QtWindow::OnGuiThread() const {
  return QThread::currentThread() == thread();
}

void QtWindow::SetMessageHandler(MessageHandler handler) {
  auto shared = handler ? std::make_shared<const MessageHandler>(std::move(handler)) : nullptr;
  std::lock_guard lock(m_handlersLock);
  m_onMessage = std::move(shared);
}

void QtWindow::SetTimerHandler(TimerHandler handler) {
  auto shared = handler ? std::make_shared<const TimerHandler>(std::move(handler)) : nullptr;
  std::lock_guard lock(m_handlersLock);
  m_onTimer = std::move(shared);
}

// A queued call goes through the widget's event queue even on the GUI thread, so messages
// keep the order of their posting whichever thread posted them.
void QtWindow::Post(uint32_t message, uintptr_t wparam, intptr_t lparam) {
  QMetaObject::invokeMethod(
      this, [this, message, wparam, lparam] { DeliverMessage(message, wparam, lparam); },
      Qt::QueuedConnection);
}

void QtWindow::DeliverMessage(uint32_t message, uintptr_t wparam, intptr_t lparam) {
  std::shared_ptr<const MessageHandler> handler;
  {
    std::lock_guard lock(m_handlersLock);
    handler = m_onMessage;
  }
  if (handler) (*handler)(message, wparam, lparam);
}

void QtWindow::DeliverTick(uint32_t id) {
  std::shared_ptr<const TimerHandler> handler;
  {
    std::lock_guard lock(m_handlersLock);
    handler = m_onTimer;
  }
  if (handler) (*handler)(id);
}

void QtWindow::SetTimer(uint32_t id, uint32_t period_ms) {
  if (OnGuiThread()) {
    StartTimer(id, period_ms);
  } else {
    QMetaObject::invokeMethod(
        this, [this, id, period_ms] { StartTimer(id, period_ms); }, Qt::QueuedConnection);
  }
}

void QtWindow::KillTimer(uint32_t id) {
  if (OnGuiThread()) {
    StopTimer(id);
  } else {
    QMetaObject::invokeMethod(
        this, [this, id] { StopTimer(id); }, Qt::QueuedConnection);
  }
}

void QtWindow::StartTimer(uint32_t id, uint32_t period_ms) {
  auto& timer = m_timers[id];
  if (!timer) {
    timer = std::make_unique<QTimer>();
    // The presentation paces pictures by these ticks; a coarse timer would drift by 5 %.
    timer->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer.get(), &QTimer::timeout, this, [this, id] { DeliverTick(id); });
  }
  // Starting a running QTimer restarts its period from now, as a window timer set again does.
  timer->start(
      static_cast<int>(std::min<uint32_t>(std::max(period_ms, kMinimumPeriodMs), 1u << 30)));
}

void QtWindow::StopTimer(uint32_t id) {
  auto it = m_timers.find(id);
  if (it == m_timers.end()) return;
  it->second->stop();
  // A handler may kill the timer whose tick it runs in; the QTimer is deleted later so that
  // its signal returns into a living object.
  it->second.release()->deleteLater();
  m_timers.erase(it);
}

Size QtWindow::ClientSize() const {
  std::lock_guard lock(m_screenMutex);
  return m_screen.GetSize();
}

ScreenLock QtWindow::LockScreen() {
  return ScreenLock(m_screen, std::unique_lock(m_screenMutex), [this] { ShowDrawn(); });
}

void QtWindow::ScheduleRepaint() {
  if (m_repaintPending.exchange(true)) return;
  QMetaObject::invokeMethod(
      this,
      [this] {
        m_repaintPending = false;
        // What the program drew goes to the display at once, and only what changed; the
        // toolkit's paint would take the whole area.
        if (OnDisplay()) {
          ShowOnDisplay({});
        } else {
          update();
        }
      },
      Qt::QueuedConnection);
}

void QtWindow::paintEvent(QPaintEvent* event) {
  if (OnDisplay()) {
    // The child widgets over the area are windows of their own on the display then (the
    // toolkit makes them so), which keeps them out of whatever is drawn here.
    std::vector<Rect> exposed;
    for (const QRect& r : event->region())
      exposed.push_back(Rect{r.left(), r.top(), r.right() + 1, r.bottom() + 1});
    ShowOnDisplay(exposed);
    return;
  }
  m_shows++;
  QPainter painter(this);
  std::lock_guard lock(m_screenMutex);
  if (m_screen.width <= 0 || m_screen.height <= 0) {
    painter.fillRect(event->rect(), Qt::black);
    return;
  }
  const QRect covered(0, 0, m_screen.width, m_screen.height);
  const QRect area = event->rect().intersected(covered);
  if (!area.isEmpty()) {
    if (m_shown.width() != m_screen.width || m_shown.height() != m_screen.height)
      m_shown = QImage(m_screen.width, m_screen.height, QImage::Format_RGB32);
    const WidenRow widen = BestWidenRow();
    for (int y = area.top(); y <= area.bottom(); ++y) {
      widen(reinterpret_cast<uint32_t*>(m_shown.scanLine(y)) + area.left(),
            m_screen.Row(y) + static_cast<size_t>(area.left()) * 3,
            static_cast<size_t>(area.width()));
    }
    painter.drawImage(area, m_shown, area);
  }
  // A widget larger than the image (during a resize) shows black beyond it.
  for (const QRect& rest : QRegion(event->rect()).subtracted(covered))
    painter.fillRect(rest, Qt::black);
}

void QtWindow::resizeEvent(QResizeEvent* event) {
  {
    std::lock_guard lock(m_screenMutex);
    m_screen.Resize(Size{event->size().width(), event->size().height()});
  }
  QWidget::resizeEvent(event);
}

}  // namespace platform
