// Saving the window in front as a picture file.
#include "app/qt/screenshot.h"

#include <QApplication>
#include <QPixmap>
#include <QWidget>

namespace app {

bool SaveFrontWindow(const QString& file, QWidget* fallback) {
  QWidget* front = QApplication::activeModalWidget();
  if (!front) front = fallback;
  return front && front->grab().save(file);
}

}  // namespace app
