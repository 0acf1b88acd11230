// RecordingSaver.
#include "app/qt/recording_saver.h"

#include <QDir>
#include <QMessageBox>
#include <QProgressDialog>
#include <QStandardPaths>
#include <QWidget>

#include <system_error>

#include "app/qt/text.h"
#include "resources/string_ids.h"

namespace app {

RecordingSaver::RecordingSaver(QWidget* parent) : QObject(parent), m_parent(parent) {}

RecordingSaver::~RecordingSaver() {
  Cancel();
  Join();
}

bool RecordingSaver::Start(playback::RecordingExportSettings settings) {
  if (Running()) return false;
  m_last.reset();
  m_progress = new QProgressDialog(Text(res::kTextSavingRecording), Text(res::kTextCancelSave), 0,
                                   0, m_parent);
  m_progress->setWindowTitle(Text(res::kTextSaveRecording));
  m_progress->setAutoClose(false);
  m_progress->setAutoReset(false);
  // Beside the playing dialog, not over it: the play goes on while the files are written.
  m_progress->setWindowModality(Qt::NonModal);
  m_progress->setMinimumDuration(0);
  QObject::connect(m_progress, &QProgressDialog::canceled, this, [this] { Cancel(); });
  m_progress->show();

  // Progress and the end come from the saving thread and reach the window through its event
  // queue. The saver outlives that thread (its destructor joins it), and events still queued
  // when it goes are dropped with it.
  m_export = std::make_unique<playback::RecordingExport>(
      std::move(settings), [this](uint32_t done, uint32_t total) {
        QMetaObject::invokeMethod(
            this,
            [this, done, total] {
              if (!m_progress) return;
              m_progress->setMaximum(static_cast<int>(total));
              m_progress->setValue(static_cast<int>(done));
            },
            Qt::QueuedConnection);
      });
  playback::RecordingExport* job = m_export.get();
  try {
    m_thread = std::thread([this, job] {
      playback::RecordingExportResult result = job->Run();
      QMetaObject::invokeMethod(
          this, [this, result] { Finished(result); }, Qt::QueuedConnection);
    });
  } catch (const std::system_error&) {
    Join();
    return false;
  }
  return true;
}

void RecordingSaver::Cancel() {
  if (m_export) m_export->Cancel();
}

void RecordingSaver::Join() {
  if (m_thread.joinable()) m_thread.join();
  m_export.reset();
  if (m_progress) {
    m_progress->deleteLater();
    m_progress = nullptr;
  }
}

void RecordingSaver::Finished(playback::RecordingExportResult result) {
  Join();
  m_last = result;
  if (result.outcome == playback::ExportOutcome::kCancelled) return;
  QString text;
  if (result.outcome == playback::ExportOutcome::kOk) {
    text = Text(res::kTextRecordingSaved).arg(result.pictures);
  } else {
    text = Text(res::kTextRecordingNotSaved);
    if (!result.message.empty())
      text += QStringLiteral(": ") + QString::fromStdString(result.message);
  }
  QMessageBox box(QMessageBox::NoIcon, Text(res::kTextSaveRecording), text, QMessageBox::Ok,
                  m_parent);
  box.exec();
}

QString RecordingFolder(const QString& parent, const playback::RecordingChoice& choice) {
  const QString base = QStringLiteral("CAM%1 %2-%3-%4 %5.%6.%7")
                           .arg(choice.camera, 2, 10, QLatin1Char('0'))
                           .arg(choice.date / 10000, 4, 10, QLatin1Char('0'))
                           .arg(choice.date / 100 % 100, 2, 10, QLatin1Char('0'))
                           .arg(choice.date % 100, 2, 10, QLatin1Char('0'))
                           .arg(choice.hour, 2, 10, QLatin1Char('0'))
                           .arg(choice.minute, 2, 10, QLatin1Char('0'))
                           .arg(choice.second, 2, 10, QLatin1Char('0'));
  const QDir folder(parent);
  QString name = base;
  for (int n = 2; folder.exists(name); ++n) name = base + QStringLiteral(" (%1)").arg(n);
  return folder.filePath(name);
}

QString DefaultSaveFolder() {
  const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
  if (!pictures.isEmpty() && QDir(pictures).exists()) return pictures;
  return QDir::homePath();
}

}  // namespace app
