// The program's message boxes: modal, with an OK button, and wide enough for their title.
#pragma once

#include <QString>

class QWidget;

namespace app {

// Shows `text` under `title` and returns once the user has pressed OK. A box only as wide as
// its text would let the window manager cut a longer title to its first and last letters;
// this one is at least as wide as the title needs.
void ShowMessage(QWidget* parent, const QString& title, const QString& text);

// The least width of a message box whose title is `title`, frame and title bar buttons
// included, in the box's own font.
int MessageBoxWidthForTitle(const QWidget& box, const QString& title);

}  // namespace app
