// Saving the window in front as a picture file.
#include "app/qt/screenshot.h"

#include <QApplication>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

#include "platform/qt/qt_window.h"

namespace app {

bool SaveFrontWindow(const QString& file, QWidget* fallback) {
  QWidget* front = QApplication::activeModalWidget();
  if (!front) front = fallback;
  if (!front) return false;
  // A picture the display scales is drawn by the display alone, so such a window is taken
  // from the screen, as the user sees it; any other is drawn again into the picture.
  bool scaledByDisplay = false;
  for (const platform::QtWindow* area : front->findChildren<platform::QtWindow*>())
    scaledByDisplay = scaledByDisplay || area->ScaledByDisplay();
  if (scaledByDisplay && front->screen()) {
    const QPixmap shot = front->screen()->grabWindow(front->winId());
    if (!shot.isNull()) return shot.save(file);
  }
  return front->grab().save(file);
}

}  // namespace app
