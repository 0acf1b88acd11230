// ImgViewDlg's keys and taps: the shortcut table's keys, the direction keys' highlight, the
// action key's toggle and long press, taps on split-view cells, and full screen (taps, F11, a
// double-click, Escape).
#include "app/qt/img_view_dlg.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QMouseEvent>
#include <QStatusBar>

#include "app/qt/shortcuts_dialog.h"
#include "liveview/session/shortcuts.h"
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
      if (ShortcutKey(*key)) return true;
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
      Tap(mouse->position().toPoint());
      return true;
    }
    case QEvent::MouseButtonDblClick: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (watched != m_picture || mouse->button() != Qt::LeftButton) break;
      DoubleClick(mouse->position().toPoint());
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
  if (ShortcutKey(*event)) return;
  // Nor does Escape with a modifier held.
  if (event->key() == Qt::Key_Escape) {
    if (m_fullScreen) LeaveFullScreen();
    return;
  }
  QDialog::keyPressEvent(event);
}

bool ImgViewDlg::ShortcutKey(const QKeyEvent& event) {
  using liveview::ShortcutAction;
  const QString keys = QKeySequence(event.keyCombination()).toString(QKeySequence::PortableText);
  const liveview::Shortcut* shortcut =
      liveview::FindShortcut(liveview::ShortcutScope::kLiveView, keys.toStdString());
  if (!shortcut) return false;
  // A held key gives its command once, not a snapshot for every repeat.
  if (event.isAutoRepeat()) return true;
  switch (shortcut->action) {
    case ShortcutAction::kCommand:
      // Only what the bars offer: a key never gives a command whose button is withheld.
      if (m_core->Connected() && !m_bars.ShownBars().empty() && !m_bars.Hidden(shortcut->command))
        Command(shortcut->command);
      break;
    case ShortcutAction::kBack:
      if (const uint32_t back = m_bars.BackCommand()) Command(back);
      break;
    case ShortcutAction::kNextView:
      StepView(1);
      break;
    case ShortcutAction::kPreviousView:
      StepView(-1);
      break;
    case ShortcutAction::kFullScreen:
      ToggleFullScreen();
      break;
    case ShortcutAction::kLeaveFullScreen:
      if (m_fullScreen) LeaveFullScreen();
      break;
    case ShortcutAction::kEndLiveView:
      // As the window's close button: the dialog ends and its session with it.
      close();
      break;
    case ShortcutAction::kShowShortcuts:
      OpenShortcutsDialog(this);
      break;
    case ShortcutAction::kQuit:
    case ShortcutAction::kLaunch:
    case ShortcutAction::kListed:
      return false;
  }
  return true;
}

void ImgViewDlg::StepView(int delta) {
  if (!m_core->Connected() || m_core->Closed()) return;
  const liveview::CameraBox& box = m_core->Logic().Box();
  const int entry = box.selection + delta;
  if (box.selection < 0 || entry < 0 || entry >= static_cast<int>(box.entries.size())) return;
  ChooseCamera(entry);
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
// limit is the top of the bottom row in the picture area, wherever the window lies on the
// desktop (the handheld's limit, in screen coordinates, moved with the dialog's place).
bool ImgViewDlg::AboveBottomRow(QPoint client) const {
  return client.y() <= m_picture->height() - m_cameraBox->height();
}

void ImgViewDlg::Tap(QPoint client) {
  const bool wasFullScreen = m_fullScreen;
  m_pressSwitchedFullScreen = false;
  if (!AboveBottomRow(client)) return;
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
void ImgViewDlg::DoubleClick(QPoint client) {
  const bool switched = m_pressSwitchedFullScreen;
  m_pressSwitchedFullScreen = false;
  if (!AboveBottomRow(client) || switched) return;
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
  m_statusBar->hide();
  m_fullScreen = true;
  // The desktop's own full screen stands in for the handheld's shell call.
  window()->showFullScreen();
  Relayout();
  m_core->SetFullScreen(true);
  m_picture->Post(platform::kWmPaint);
}

void ImgViewDlg::LeaveFullScreen() {
  m_cameraBox->show();
  m_cameraLabel->show();
  ShowValueControls(true);
  m_statusBar->show();
  m_fullScreen = false;
  window()->showNormal();
  Relayout();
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
