// ImgViewDlg: the modal live view dialog, the Qt face of the window-free live view core.
#pragma once

#include <QDialog>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "app/core/connect_settings.h"
#include "app/qt/function_bar_widgets.h"
#include "live/command_queue.h"
#include "liveview/presentation/live_view_core.h"
#include "liveview/session/function_bars.h"
#include "liveview/session/picture_rate.h"
#include "liveview/session/view_navigation.h"
#include "platform/qt/drop_down_box.h"
#include "platform/qt/qt_window.h"

class QKeyEvent;
class QLabel;
class QLineEdit;
class QStatusBar;
class QTimer;

namespace platform {
class Registry;
}

namespace app {

class ConnectingPanel;
class IoControlDlg;

class ImgViewDlg final : public QDialog {
 public:
  // Control ids of the dialog's bottom row.
  static constexpr int kCameraBox = 1010;
  static constexpr int kCameraLabel = 1014;
  static constexpr int kTimeLabel = 1030;
  static constexpr int kTimeEdit = 1031;
  static constexpr int kIoLabel = 1032;
  static constexpr int kIoEdit = 1033;
  // A recorder that has not let the live view in after this long will not: the live view
  // gives up and says so.
  static constexpr uint32_t kLoginTimeoutSeconds = 15;

  // Copies host, user name, password, port and snapshot path from `settings`. The session
  // starts when the dialog is first shown.
  explicit ImgViewDlg(const ConnectSettings& settings, QWidget* parent = nullptr);
  ~ImgViewDlg() override;  // tears the session down before the picture area goes

  // The control with one of the ids above; null for any other id.
  QWidget* Control(int id) const;
  platform::QtWindow& PictureArea() { return *m_picture; }
  liveview::LiveViewCore& Core() { return *m_core; }

  // Ends the dialog; the session's teardown runs first, so no session thread outlives it.
  void done(int result) override;

  // Runs once, on a fresh turn of the event loop, when the session reports connected: the
  // recorder has accepted the login. Set before the dialog is shown.
  void SetConnectedHandler(std::function<void()> handler) { m_onConnected = std::move(handler); }
  // The login timeout in place of kLoginTimeoutSeconds; set before the dialog is shown.
  void SetLoginTimeout(uint32_t seconds);
  // The note and Cancel button shown while the session connects.
  ConnectingPanel& ConnectingNote() { return *m_connecting; }

  // The camera box's notification: entry `index` was chosen.
  void ChooseCamera(int index);

  // A function bar command, as its button runs it.
  void Command(uint32_t command_id);
  // Shows the main bar and the buttons the recorder and camera support.
  void ApplyCapabilities(uint32_t bits, bool has_ptz, uint32_t modules);
  const liveview::FunctionBars& Bars() const { return m_bars; }
  const FunctionBarWidgets& BarWidgets() const { return *m_barWidgets; }
  // The last direction key for camera control: 16 up, 32 down, 128 left, 256 right, 64 long
  // press of the action key, 0 none.
  int32_t KeyMoveMask() const { return m_core->Session().keyMoveMask.load(); }
  bool FullScreen() const { return m_fullScreen; }
  // The camera box's list is about to open: the box is refilled when it has no selection.
  void CameraListOpening();
  // The I/O alarm dialog while "Get Input" has it open; null otherwise.
  IoControlDlg* AlarmDialog() const { return m_alarmDialog; }

  // The status bar at the bottom: its fields (connection, pictures per second, quality, size,
  // grant of control) and the message shown for a while after a command or a snapshot.
  QStatusBar& StatusBar() const { return *m_statusBar; }
  QString StatusFields() const;
  QString StatusMessage() const;
  // Reads the session's state into the title and the status bar now; a timer does so twice a
  // second.
  void RefreshStatus();
  // "host:port" of the recorder, as the title and the remembered views name it.
  const std::string& RecorderName() const { return m_recorder; }

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  // Keys no control took: Escape leaves full screen here and never ends the session.
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void LayoutBottomRow();
  // The picture area above the status bar (which full screen hides), and the bottom row.
  void Relayout();
  // Opens where the window was left, or at the size that fits the picture.
  void PlaceWindow(platform::Registry& registry);
  // Keeps the window's place and the camera or view on screen for the next live view.
  void Remember();
  void UpdateTitle();
  // The status bar's message after a command: the recorder's confirmation, or why nothing
  // happened.
  void ShowOutcome(uint32_t command_id, live::CommandHandOff result);
  // A snapshot that ended since the last look shows its file (or its failure) for a while.
  void ShowSnapshotOutcome();
  void ShowControlLabel(QLabel* label, bool io, bool granted);
  void AfterSessionEvent();
  void ShowReportsAndMaybeClose();
  void SyncCameraBox();
  struct Capabilities {
    uint32_t bits = 0;
    bool hasPtz = false;
    uint32_t modules = 0;
    bool operator==(const Capabilities&) const = default;
  };
  Capabilities SessionCapabilities();
  void ApplySessionCapabilities();
  void RefreshCapabilities();
  void SyncBars();
  // After a bar command: the status view goes off when the command left the main bar, and
  // the bars show the new state.
  void FinishBarCommand(bool status_off);
  // The commands of the module, in/out, input and output bars.
  void IoCommand(uint32_t command_id);
  uint32_t SelectedOutputCount();
  void OpenAlarmDialog();
  void ShowValueControls(bool shown);
  void ControlStateChanged();
  bool KeyDown(int key);
  // The keys of the shortcut table: bar commands, Back, the next or previous view, full screen
  // (F11, Escape), the end of the live view (Ctrl+W) and the shortcut list (F1). True when the
  // key was one of them.
  bool ShortcutKey(const QKeyEvent& event);
  // Shows the camera box's entry `delta` places on, if there is one.
  void StepView(int delta);
  bool KeyUp(int key);
  void MoveHighlight(liveview::Direction direction);
  bool AboveBottomRow(QPoint client) const;
  void Tap(QPoint client);
  void DoubleClick(QPoint client);
  bool TapCell(QPoint client);
  void EnterFullScreen();
  void LeaveFullScreen();
  void ToggleFullScreen();

  platform::QtWindow* m_picture;  // owned by the dialog as its child
  // The controls of template 139, children of the picture area.
  platform::DropDownBox* m_cameraBox = nullptr;
  QLabel* m_cameraLabel = nullptr;
  QLabel* m_timeLabel = nullptr;
  QLineEdit* m_timeEdit = nullptr;
  QLabel* m_ioLabel = nullptr;
  QLineEdit* m_ioEdit = nullptr;
  std::unique_ptr<liveview::LiveViewCore> m_core;
  liveview::FunctionBars m_bars;
  std::unique_ptr<FunctionBarWidgets> m_barWidgets;
  liveview::ActionKey m_actionKey;
  int m_keyReturn = -1;
  int m_tapReturn = -1;
  bool m_fullScreen = false;
  // Whether the last press switched full screen: the double-click it began then switches
  // nothing more, so that a double-click always switches once.
  bool m_pressSwitchedFullScreen = false;
  Capabilities m_applied;
  IoControlDlg* m_alarmDialog = nullptr;
  QStatusBar* m_statusBar = nullptr;
  QLabel* m_statusFields = nullptr;
  QTimer* m_statusTimer = nullptr;
  liveview::PictureRate m_rate;
  std::string m_recorder;
  uint32_t m_snapshotsSeen = 0;
  ConnectingPanel* m_connecting = nullptr;  // a child of the picture area
  std::function<void()> m_onConnected;

  bool m_started = false;
  bool m_boxFilled = false;
  bool m_reportScheduled = false;
  bool m_reporting = false;
  bool m_ending = false;
  size_t m_messagesShown = 0;
};

}  // namespace app
