// DropDownBox: the open notification ahead of the list.
#include "platform/qt/drop_down_box.h"

namespace platform {

void DropDownBox::showPopup() {
  if (m_onOpen) m_onOpen();
  QComboBox::showPopup();
}

}  // namespace platform
