// ShowMessage: a message box sized for its title.
#include "app/qt/message_box.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>

namespace app {

namespace {

// Room beside the title in the title bar: the window manager's icon, its close, maximise and
// minimise buttons and its margins, which this program cannot ask for.
constexpr int kTitleBarRoom = 160;

}  // namespace

int MessageBoxWidthForTitle(const QWidget& box, const QString& title) {
  // Title bars often use a bold font a little larger than the dialog's own.
  QFont font = box.font();
  font.setBold(true);
  font.setPointSizeF(font.pointSizeF() * 1.2);
  return QFontMetrics(font).horizontalAdvance(title) + kTitleBarRoom;
}

void ShowMessage(QWidget* parent, const QString& title, const QString& text) {
  QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::Ok, parent);
  // A message box fixes its own size from its contents; a spacer across its layout is what
  // it takes into account.
  if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
    grid->addItem(new QSpacerItem(MessageBoxWidthForTitle(box, title), 0, QSizePolicy::Minimum,
                                  QSizePolicy::Fixed),
                  grid->rowCount(), 0, 1, grid->columnCount());
  }
  box.exec();
}

}  // namespace app
