// ImgViewDlg's keys and taps: the direction keys' highlight, the action key's toggle and long
// press, taps on split-view cells, and full screen (taps, F11, a double-click, Escape).
#include "app/qt/img_view_dlg.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>

#include "platform/tick.h"

namespace app {

namespace {

// Enter, and the handheld's action button, which Qt knows as Select.
bool IsActionKey(int key) {
  return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Select;
}

}  // namespace

bool ImgViewDlg::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress: {
      auto* key = static_cast<QKeyEvent*>(event);
      if (WindowKey(key->key(), key->modifiers())) return true;
      // A held action key repeats; its press counts from the first key-down.
      if (key->isAutoRepeat() && IsActionKey(key->key())) return true;
      return KeyDown(key->key());
    }
    case QEvent::KeyRelease: {
      auto* key = static_cast<QKeyEvent*>(event);
      if (key->isAutoRepeat()) return IsActionKey(key->key());
      return KeyUp(key->key());
    }
    case QEvent::MouseButtonPress: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (watched != m_picture || mouse->button() != Qt::LeftButton) break;
      Tap(mouse->globalPosition().toPoint(), mouse->position().toPoint());
      return true;
    }
    case QEvent::MouseButtonDblClick: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (watched != m_picture || mouse->button() != Qt::LeftButton) break;
      DoubleClick(mouse->globalPosition().toPoint());
      return true;
    }
    default:
      break;
  }
  return QDialog::eventFilter(watched, event);
}

void ImgViewDlg::keyPressEvent(QKeyEvent* event) {
  // The dialog's own Escape would reject it and so end the session; here it only leaves
  // full screen.
  if (WindowKey(event->key(), event->modifiers())) return;
  QDialog::keyPressEvent(event);
}

bool ImgViewDlg::WindowKey(int key, Qt::KeyboardModifiers modifiers) {
  switch (key) {
    case Qt::Key_F11:
      ToggleFullScreen();
      return true;
    case Qt::Key_Escape:
      if (m_fullScreen) LeaveFullScreen();
      return true;
    case Qt::Key_W:
      if (!(modifiers & Qt::ControlModifier)) return false;
      // As the window's close button: the dialog ends and its session with it.
      close();
      return true;
    default:
      return false;
  }
}

// Returns true when the key is eaten.
bool ImgViewDlg::KeyDown(int key) {
  switch (key) {
    case Qt::Key_Down:
      m_core->Session().keyMoveMask = 32;
      MoveHighlight(liveview::Direction::kDown);
      return true;
    case Qt::Key_Up:
      m_core->Session().keyMoveMask = 16;
      MoveHighlight(liveview::Direction::kUp);
      return true;
    case Qt::Key_Left:
      m_core->Session().keyMoveMask = 128;
      MoveHighlight(liveview::Direction::kLeft);
      return true;
    case Qt::Key_Right:
      m_core->Session().keyMoveMask = 256;
      MoveHighlight(liveview::Direction::kRight);
      return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Select:
      m_actionKey.Down(platform::TickCount());
      return true;
    default:
      m_actionKey.OtherKey();
      return false;
  }
}

bool ImgViewDlg::KeyUp(int key) {
  if (!IsActionKey(key)) {
    m_core->Session().keyMoveMask = 0;
    m_actionKey.OtherKey();
    return false;
  }
  if (!m_actionKey.Up(platform::TickCount())) return true;
  if (!m_core->Connected()) return true;
  const liveview::CameraBox& box = m_core->Logic().Box();
  const int entry = liveview::ToggleView(box.Views(), box.selection,
                                         m_core->Session().selectedSubPicture.load(), &m_keyReturn);
  if (entry >= 0) ChooseCamera(entry);
  return true;
}

void ImgViewDlg::MoveHighlight(liveview::Direction direction) {
  m_actionKey.OtherKey();
  live::LiveSession& session = m_core->Session();
  const liveview::CameraBox& box = m_core->Logic().Box();
  const int cells = box.Views().CellsOf(box.selection);
  if (cells == 0) {
    session.selectedSubPicture = -1;
    return;
  }
  session.selectedSubPicture = liveview::MoveHighlight(cells, session.selectedSubPicture.load(),
                                                       session.activeChannelBits.load(), direction);
}

// A tap on the picture: taps above the bottom row switch full screen and may open a cell. The
// limit is taken in screen coordinates against the window's height, as the handheld did, so a
// dialog placed lower on the screen moves it up by its top offset.
bool ImgViewDlg::AboveBottomRow(QPoint global) const {
  return global.y() <= frameGeometry().height() - m_cameraBox->frameGeometry().height();
}

void ImgViewDlg::Tap(QPoint global, QPoint client) {
  const bool wasFullScreen = m_fullScreen;
  m_pressSwitchedFullScreen = false;
  if (!AboveBottomRow(global)) return;
  if (m_fullScreen) {
    LeaveFullScreen();
    TapCell(client);
  } else {
    EnterFullScreen();
    if (TapCell(client)) LeaveFullScreen();
  }
  m_pressSwitchedFullScreen = m_fullScreen != wasFullScreen;
}

// The double-click's first press was a tap; the double-click switches full screen unless
// that tap already did.
void ImgViewDlg::DoubleClick(QPoint global) {
  const bool switched = m_pressSwitchedFullScreen;
  m_pressSwitchedFullScreen = false;
  if (!AboveBottomRow(global) || switched) return;
  ToggleFullScreen();
}

bool ImgViewDlg::TapCell(QPoint client) {
  if (!m_core->Connected() || m_core->Closed()) return false;
  live::LiveSession& session = m_core->Session();
  const liveview::CameraBox& box = m_core->Logic().Box();
  if (box.cameraCount < 0) return false;
  const liveview::TapResult result = liveview::TapCell(
      client.x(), client.y(), box.Views(), box.selection, m_core->Presentation().LastClientCells(),
      session.rotated.load() != 0, session.activeChannelBits.load(), &m_tapReturn);
  if (result.selectEntry >= 0) ChooseCamera(result.selectEntry);
  return result.handled;
}

void ImgViewDlg::EnterFullScreen() {
  m_cameraBox->hide();
  m_cameraLabel->hide();
  ShowValueControls(false);
  m_fullScreen = true;
  // The desktop's own full screen stands in for the handheld's shell call.
  window()->showFullScreen();
  m_core->SetFullScreen(true);
  m_picture->Post(platform::kWmPaint);
}

void ImgViewDlg::LeaveFullScreen() {
  m_cameraBox->show();
  m_cameraLabel->show();
  ShowValueControls(true);
  m_fullScreen = false;
  window()->showNormal();
  m_core->SetFullScreen(false);
  m_picture->Post(platform::kWmPaint);
}

void ImgViewDlg::ToggleFullScreen() {
  if (m_fullScreen) {
    LeaveFullScreen();
  } else {
    EnterFullScreen();
  }
}

}  // namespace app
