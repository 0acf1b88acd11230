// Saving the window in front as a picture file.
#pragma once

#include <QString>

class QWidget;

namespace app {

// Saves the modal window in front (a live view, a message box) or, when none is open,
// `fallback`, as rendered now. The picture format follows the file's extension. False when the
// file cannot be written.
bool SaveFrontWindow(const QString& file, QWidget* fallback);

}  // namespace app
