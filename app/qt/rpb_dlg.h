// RpbDlg: the modal playback dialog, the Qt face of the window-free playback browser.
#pragma once

#include <QDialog>

#include <cstdint>
#include <memory>
#include <vector>

#include "app/core/connect_settings.h"
#include "platform/qt/drop_down_box.h"
#include "platform/qt/qt_window.h"
#include "playback/dialog/rpb_dialog.h"

class QAction;
class QLabel;
class QSlider;
class QTimer;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace app {

class RecordingSaver;

class RpbDlg final : public QDialog, private playback::RpbDialogView {
 public:
  // Control ids of template 174.
  static constexpr int kDayTree = 1018;
  static constexpr int kTimeList = 1025;
  static constexpr int kSlider = 1027;
  static constexpr int kCameraBox = 1029;
  static constexpr int kTimeStamp = 1037;
  // Command ids of toolbar 175.
  static constexpr uint32_t kPlay = 32902;
  static constexpr uint32_t kStop = 32903;
  static constexpr uint32_t kExit = 32904;
  static constexpr uint32_t kPause = 32905;
  static constexpr uint32_t kSnapshot = 32906;

  // Copies host, port, user name, password and recorder kind from `settings`. The dialog
  // connects when it is first shown.
  explicit RpbDlg(const ConnectSettings& settings, QWidget* parent = nullptr);
  ~RpbDlg() override;  // ends the connection before the picture area goes

  // Once shown and connected, chooses and plays that recording (the command line's launch).
  void PlayRecording(const playback::RecordingChoice& choice);

  // The control of template 174 with `id`; null for any other id.
  QWidget* Control(int id) const;
  // The toolbar button of `command_id`; null for any other id.
  QAction* Command(uint32_t command_id) const;
  playback::RpbDialog& Logic() { return *m_logic; }
  platform::QtWindow& PictureArea() { return *m_picture; }
  // True while the dialog shows that it waits for the recorder.
  bool ShowsWaiting() const;
  bool FullScreen() const { return isFullScreen(); }
  void ToggleFullScreen();

  // "Save recording…": the recording chosen in the list, saved as numbered JPEG files in a new
  // folder inside `parent_folder` (the file chooser's answer). False when no recording is
  // chosen or a save runs already.
  bool SaveRecordingTo(const QString& parent_folder);
  QAction* SaveAction() const { return m_saveAction; }
  RecordingSaver& Saver() { return *m_saver; }

  // Ends the dialog: a recorder that keeps silent is left at once.
  void done(int result) override;

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  // F11 switches full screen; Escape leaves full screen first and the dialog only after.
  void keyPressEvent(QKeyEvent* event) override;
  // A double-click on the picture switches full screen.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // RpbDialogView.
  void ShowConnecting(const std::string& text) override;
  void SetCameraList(const std::vector<std::u16string>& names, int selected) override;
  void SetDayTree(const playback::DayNode& root) override;
  void SetTimeList(const std::vector<playback::TimeListItem>& items) override;
  void SetTimeItemImage(int index, int image) override;
  void SelectDay(const playback::DayPath& path) override;
  void SelectTime(int index) override;
  void SetBrowsingVisible(bool visible) override;
  void SetPlayShown(bool play) override;
  void SetSliderShown(bool shown) override;
  void SetSliderRange(uint32_t range) override;
  void SetSliderPosition(uint32_t position) override;
  void SetTimeStamp(const std::string& text) override;
  void SetWaiting(bool waiting) override;
  void ShowMessage(playback::RpbText text) override;
  void Closed() override;

  void RunCommand(uint32_t command_id);
  void Layout();
  void DayItemChosen(QTreeWidgetItem* item);
  void ShowReportsAndMaybeClose();
  void AskAndSaveRecording();
  void UpdateSaveAction();

  platform::QtWindow* m_picture;  // the dialog's child, under the toolbar
  QToolBar* m_toolbar;
  std::vector<QAction*> m_commands;
  QTreeWidget* m_dayTree = nullptr;
  QTreeWidget* m_timeList = nullptr;
  QSlider* m_slider = nullptr;
  platform::DropDownBox* m_cameraBox = nullptr;
  QLabel* m_timeStamp = nullptr;
  QLabel* m_connecting;
  QLabel* m_waitingNote;
  QTimer* m_waitingDelay;
  QAction* m_saveAction;
  RecordingSaver* m_saver;  // the dialog's child
  const playback::RpbLogin m_login;
  std::unique_ptr<playback::RpbDialog> m_logic;

  bool m_started = false;
  bool m_browsingVisible = false;
  bool m_logicClosed = false;
  bool m_ending = false;
  bool m_reportScheduled = false;
  bool m_reporting = false;
  std::vector<playback::RpbText> m_messages;
};

}  // namespace app
