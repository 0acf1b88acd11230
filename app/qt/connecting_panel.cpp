// ConnectingPanel: the note and the Cancel button laid out in one row.
#include "app/qt/connecting_panel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

#include "app/qt/text.h"
#include "resources/string_ids.h"

namespace app {

ConnectingPanel::ConnectingPanel(QWidget* parent, std::function<void()> cancel)
    : QWidget(parent),
      m_note(new QLabel(this)),
      m_cancel(new QPushButton(Text(res::kTextCancelConnecting), this)) {
  // The picture area is black around the animation; the panel carries the dialog's own
  // background so that its text stays readable.
  setAutoFillBackground(true);
  auto* row = new QHBoxLayout(this);
  row->addWidget(m_note, 1);
  row->addWidget(m_cancel);
  QObject::connect(m_cancel, &QPushButton::clicked, this, [cancel = std::move(cancel)] {
    if (cancel) cancel();
  });
  hide();
}

void ConnectingPanel::Show(bool connecting, uint32_t timeout_seconds) {
  if (timeout_seconds != m_timeoutSeconds || m_note->text().isEmpty()) {
    m_timeoutSeconds = timeout_seconds;
    m_note->setText(Text(res::kTextConnectingNote).arg(timeout_seconds));
    Place(parentWidget()->size());
  }
  if (connecting == isVisible()) return;
  setVisible(connecting);
  if (connecting) raise();
}

void ConnectingPanel::Place(QSize size) {
  const QSize wanted = sizeHint();
  const int width = std::min(wanted.width(), size.width());
  // Below the middle, where the animation's text is, and clear of the bottom row.
  const int y = size.height() / 2 + wanted.height();
  setGeometry((size.width() - width) / 2, y, width, wanted.height());
}

QString ConnectingPanel::Note() const {
  return m_note->text();
}

}  // namespace app
