// Saving the window in front as a picture file.
#include "app/qt/screenshot.h"

#include <QApplication>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

namespace app {

bool SaveFrontWindow(const QString& file, QWidget* fallback) {
  QWidget* front = QApplication::activeModalWidget();
  if (!front) front = fallback;
  if (!front) return false;
  // On an X display the pictures are drawn by the display itself, so the window is taken
  // from the screen there, as the user sees it.
  if (QGuiApplication::platformName() == QLatin1String("xcb") && front->screen()) {
    const QPixmap shot = front->screen()->grabWindow(front->winId());
    if (!shot.isNull()) return shot.save(file);
  }
  return front->grab().save(file);
}

}  // namespace app
