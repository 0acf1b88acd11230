// RecordingSaver: the playback dialog's "Save recording…": one recording written as numbered
// JPEG files on a thread of its own, with a progress bar and Cancel, the dialog staying usable.
#pragma once

#include <QObject>
#include <QString>

#include <memory>
#include <optional>
#include <thread>

#include "playback/dialog/rpb_dialog.h"
#include "playback/export/recording_export.h"

class QProgressDialog;
class QWidget;

namespace app {

class RecordingSaver final : public QObject {
 public:
  explicit RecordingSaver(QWidget* parent);
  ~RecordingSaver() override;  // cancels a save that runs, and waits for its end

  // Starts saving; false while another save runs. The result is told in a message box.
  bool Start(playback::RecordingExportSettings settings);
  bool Running() const { return m_thread.joinable(); }
  // Ends a running save; its files are removed again.
  void Cancel();

  // For the tests: the progress window while a save runs, and the last save's result.
  QProgressDialog* Progress() const { return m_progress; }
  const std::optional<playback::RecordingExportResult>& LastResult() const { return m_last; }

 private:
  void Finished(playback::RecordingExportResult result);
  void Join();

  QWidget* const m_parent;
  QProgressDialog* m_progress = nullptr;
  std::unique_ptr<playback::RecordingExport> m_export;
  std::thread m_thread;
  std::optional<playback::RecordingExportResult> m_last;
};

// The folder a save of `choice` goes to inside `parent`: a new one named after the camera, the
// day and the time, so that no earlier files mix with it ("CAM01 2007-12-15 17.00.00", then
// "... (2)" when that one is taken).
QString RecordingFolder(const QString& parent, const playback::RecordingChoice& choice);

// Where the file chooser starts: the user's Pictures folder, else the home folder.
QString DefaultSaveFolder();

}  // namespace app
