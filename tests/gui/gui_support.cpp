// The window tests' shared helpers.
#include "tests/gui/gui_support.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QMessageBox>
#include <QTimer>

#include "app/qt/message_box.h"
#include "liveview/session/live_view_memory.h"
#include "platform/settings/registry.h"
#include "platform/tick.h"

namespace gui_test {

// Shared plumbing for the window tests: one QApplication, waits that keep the event loop turning,
// automatic answers to message boxes, pixel counts over grabbed images, and guarded access to
// settings and screenshots. Waiting is built on RunFor, whose nested loop lets timers, repaints
// and queued events proceed while a test function is still on the stack. The application has to
// exist before timers or widgets, so EnsureApplication comes first. It keeps argc and argv static
// because QApplication refers to them for its whole life.
void EnsureApplication() {
  if (QApplication::instance()) return;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "gui_tests";
  static char* argv[] = {name, nullptr};
  new QApplication(argc, argv);  // lives until the test program ends
}

void RunFor(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

bool RunUntil(const std::function<bool()>& done, int ms) {
  const uint32_t start = platform::TickCount();
  while (!done()) {
    // The condition is tested before the clock, so one that already holds succeeds even with ms at
    // 0.
    if (platform::TicksSince(start) > static_cast<uint32_t>(ms)) return false;
    RunFor(10);
  }
  return true;
}

// The comma operator runs EnsureApplication before the QTimer is constructed, since a timer needs
// the application's event dispatcher. Polling by timer also reaches a modal box, whose own event
// loop still delivers timeouts.
MessageBoxAnswerer::MessageBoxAnswerer() : m_timer((EnsureApplication(), new QTimer)) {
  QObject::connect(m_timer, &QTimer::timeout, m_timer, [this] {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      auto* box = qobject_cast<QMessageBox*>(widget);
      if (!box || !box->isVisible()) continue;
      m_texts.append(box->text());
      m_titles.append(box->windowTitle());
      // Once one box is too narrow this stays false, whatever later boxes measure.
      m_titlesFit =
          m_titlesFit && box->width() >= app::MessageBoxWidthForTitle(*box, box->windowTitle());
      if (QAbstractButton* ok = box->button(QMessageBox::Ok))
        ok->click();
      else
        box->reject();
    }
  });
  m_timer->start(20);
}

MessageBoxAnswerer::~MessageBoxAnswerer() {
  delete m_timer;
}

QImage Above(const QImage& image, int bottom_row) {
  return image.copy(0, 0, image.width(), image.height() - bottom_row)
      .convertToFormat(QImage::Format_RGB888);
}

int DifferingPixels(const QImage& a, const QImage& b) {
  // Images of unequal size count as wholly different, which also keeps b.pixel inside its bounds.
  if (a.size() != b.size()) return a.width() * a.height();
  int differing = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) differing += a.pixel(x, y) != b.pixel(x, y);
  return differing;
}

int LitPixels(const QImage& image) {
  int lit = 0;
  // The mask drops alpha, so opaque black 0xFF000000 counts as unlit.
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) lit += (image.pixel(x, y) & 0xFFFFFF) != 0;
  return lit;
}

bool ForgetLiveViews() {
  const QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
  const bool temporary = config.startsWith(QStringLiteral("/tmp/")) ||
                         config.startsWith(QDir::tempPath() + QStringLiteral("/"));
  // The key is deleted only when XDG_CONFIG_HOME lies under a temporary folder; an unset variable
  // gives an empty string and is refused as well.
  if (!temporary) return false;
  platform::Registry registry;
  if (!registry.IsOpen()) return false;
  registry.DeleteKey(liveview::kLiveViewKey);
  return !registry.KeyExists(liveview::kLiveViewKey);
}

bool SaveScreenshot(QWidget& widget, const QString& name) {
  QString folder = qEnvironmentVariable("TAVIX_SCREENSHOT_DIR");
  if (folder.isEmpty()) folder = QStringLiteral(TAVIX_DEFAULT_SCREENSHOT_DIR);
  if (!QDir().mkpath(folder)) return false;
  return widget.grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

}  // namespace gui_test
