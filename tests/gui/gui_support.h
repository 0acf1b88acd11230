// What the window tests share: the offscreen application, waiting on the event loop, message
// boxes answered as a user would, picture comparisons and the screenshot folder.
#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

class QTimer;
class QWidget;

namespace gui_test {

// Creates the QApplication on Qt's offscreen platform once per test program.
void EnsureApplication();

// Runs the event loop until `done` holds or `ms` pass; true when it held.
bool RunUntil(const std::function<bool()>& done, int ms = 8000);
// Runs the event loop for `ms`.
void RunFor(int ms);

// Presses OK on every message box that opens while it lives, keeping their texts, titles and
// widths in order.
class MessageBoxAnswerer {
 public:
  MessageBoxAnswerer();
  ~MessageBoxAnswerer();
  const QStringList& Texts() const { return m_texts; }
  const QStringList& Titles() const { return m_titles; }
  // True when every box was at least as wide as its title needs (app::ShowMessage's rule).
  bool TitlesFit() const { return m_titlesFit; }

 private:
  QTimer* m_timer;
  QStringList m_texts;
  QStringList m_titles;
  bool m_titlesFit = true;
};

// The part of `image` above `bottom_row` pixels, as RGB.
QImage Above(const QImage& image, int bottom_row);
// How many pixels of two equally sized pictures differ.
int DifferingPixels(const QImage& a, const QImage& b);
// How many pixels are not black.
int LitPixels(const QImage& image);

// Forgets what earlier live views remembered (the window's place, the last view of each
// recorder), so that a test's live view opens as a first one does. Only in a settings store of
// the test's own (a temporary folder): never the user's. True when forgotten.
bool ForgetLiveViews();

// Saves a widget's rendering as NAME.png in the screenshot folder ($TAVIX_SCREENSHOT_DIR or a
// folder of the build); true when written.
bool SaveScreenshot(QWidget& widget, const QString& name);

}  // namespace gui_test
