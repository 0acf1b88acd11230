// ConnectingPanel: the live view's note while it connects, with the Cancel button that ends
// the attempt.
#pragma once

#include <QWidget>

#include <cstdint>
#include <functional>

class QLabel;
class QPushButton;

namespace app {

// A child of the picture area, below the middle where the connecting animation is drawn. UI
// thread only.
class ConnectingPanel final : public QWidget {
 public:
  // `cancel` runs when the user presses Cancel.
  ConnectingPanel(QWidget* parent, std::function<void()> cancel);

  // Shows the panel while `connecting`, saying that the attempt ends after `timeout_seconds`.
  void Show(bool connecting, uint32_t timeout_seconds);
  // Places the panel in its parent of `size`; called whenever the parent's size changes.
  void Place(QSize size);

  QPushButton& CancelButton() { return *m_cancel; }
  QString Note() const;

 private:
  QLabel* m_note;
  QPushButton* m_cancel;
  uint32_t m_timeoutSeconds = 0;
};

}  // namespace app
