// RecordingExport: find, open, read in batches as the play timer does, write, close; and the
// cancel that cuts the connection.
#include "playback/export/recording_export.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/tick.h"
#include "playback/export/connect_steps.h"
#include "playback/export/container_sink.h"
#include "playback/export/export_folder.h"
#include "playback/export/export_sink.h"
#include "playback/export/signalling_sink.h"
#include "playback/play_schedule.h"
#include "playback/system_time.h"
#include "resources/string_ids.h"
#include "resources/string_table.h"

namespace playback {

namespace {

// An export has no dialog: nothing to show, nothing to hide. A connection that ends wakes the
// reading, which would otherwise wait out its bound.
class ExportHooks final : public RpbClientHooks {
 public:
  explicit ExportHooks(ArrivalSignal& arrival) : m_arrival(arrival) {}
  void CloseRequested() override { m_arrival.Notify(); }

 private:
  ArrivalSignal& m_arrival;
};

// The longest the reading waits without a wake: it then looks at the connection and the
// inactivity timeout again, whatever woke it or not.
constexpr uint32_t kArrivalWaitMs = 20;

constexpr uint32_t kProgressPeriodMs = 100;

std::string TimedOutText() {
  return std::string(res::LoadString(res::kTextTimedOut));
}

std::string DisconnectedText() {
  return std::string(TextOf(RpbText::kDisconnected));
}

void SetOutcome(ExportOutcome outcome, std::string message, RecordingExportResult* result) {
  result->outcome = outcome;
  result->message = std::move(message);
}

// The result of a connect step that did not reach the camera.
void SetConnectFailure(const CameraConnect& step, int camera, RecordingExportResult* result) {
  switch (step.outcome) {
    case CameraConnectOutcome::kConnected:
      break;
    case CameraConnectOutcome::kFailed:
      SetOutcome(ExportOutcome::kConnectFailed, std::string(TextOf(step.text)), result);
      result->connectState = step.state;
      result->connectText = step.text;
      break;
    case CameraConnectOutcome::kTimedOut:
      SetOutcome(ExportOutcome::kTimedOut, TimedOutText(), result);
      break;
    case CameraConnectOutcome::kDisconnected:
      SetOutcome(ExportOutcome::kDisconnected, DisconnectedText(), result);
      break;
    case CameraConnectOutcome::kNoSuchCamera:
      SetOutcome(ExportOutcome::kNoSuchCamera,
                 "the recorder offers no camera " + std::to_string(camera), result);
      break;
    case CameraConnectOutcome::kCancelled:
      SetOutcome(ExportOutcome::kCancelled, "", result);
      break;
  }
}

}  // namespace

RecordingExport::RecordingExport(RecordingExportSettings settings, ExportProgress progress)
    : m_settings(std::move(settings)), m_progress(std::move(progress)) {}

void RecordingExport::Cancel() {
  m_cancelled.store(true, std::memory_order_release);
  m_arrival.Notify();
  std::lock_guard<std::mutex> guard(m_clientLock);
  // During the connect sequence Run() polls the flag itself, and joining the connect thread
  // here could wait for a name lookup. Past it, Run() may wait for a reply: cutting the
  // connection ends that wait at once.
  if (m_client != nullptr && m_clientConnected && !m_ended) {
    m_client->SetClosing();
    m_client->Disconnect();
  }
}

std::unique_ptr<RecordingSink> RecordingExport::PrepareSink(RpbPlayState& play,
                                                            RecordingExportResult* result) {
  if (m_settings.format == ExportFormat::kJpeg) {
    ExportFolder folder;
    switch (folder.Prepare(m_settings.folder, m_settings.force ? ExportFolder::Existing::kWriteInto
                                                               : ExportFolder::Existing::kRefuse)) {
      case ExportFolder::Prepared::kReady:
        break;
      case ExportFolder::Prepared::kNotEmpty:
        SetOutcome(ExportOutcome::kFolderNotEmpty,
                   "the folder " + m_settings.folder + " is not empty", result);
        return nullptr;
      case ExportFolder::Prepared::kCannotMake:
        SetOutcome(ExportOutcome::kCannotMakeFolder, "cannot make the folder " + m_settings.folder,
                   result);
        return nullptr;
    }
    return std::make_unique<ExportSink>(play, m_settings.scrambleKey, m_settings.maskTag,
                                        m_settings.folder, std::move(folder),
                                        ExportSink::EncodersForThisMachine());
  }

  namespace fs = std::filesystem;
  std::error_code ignored;
  const fs::path file(m_settings.file);
  // An earlier export of the same name would otherwise be lost to a connection that fails.
  if (!m_settings.force && fs::exists(fs::symlink_status(file, ignored))) {
    SetOutcome(ExportOutcome::kFileExists, "the file " + m_settings.file + " exists", result);
    return nullptr;
  }
  const fs::path parent = file.parent_path().empty() ? fs::path(".") : file.parent_path();
  if (!file.has_filename() || fs::is_directory(file, ignored) ||
      !fs::is_directory(parent, ignored)) {
    SetOutcome(ExportOutcome::kWriteFailed, "cannot write " + m_settings.file, result);
    return nullptr;
  }
  media::PictureRecorderSettings recorder;
  recorder.path = m_settings.file;
  recorder.format = m_settings.format == ExportFormat::kMp4 ? media::ContainerFormat::kMp4
                                                            : media::ContainerFormat::kMatroska;
  recorder.scrambleKey = m_settings.scrambleKey;
  recorder.tagMask = m_settings.maskTag;
  return std::make_unique<ContainerSink>(play, std::move(recorder));
}

RecordingExportResult RecordingExport::Run() {
  RecordingExportResult result;
  {
    std::lock_guard<std::mutex> guard(m_clientLock);
    if (m_ran) return result;
    m_ran = true;
  }
  if (Cancelled()) return result;

  // The sink and the play counters outlive the client: its receive thread hands pictures to
  // the sink until the client's teardown joins that thread.
  ExportHooks hooks(m_arrival);
  RpbPlayState play;
  const std::unique_ptr<RecordingSink> sink = PrepareSink(play, &result);
  if (!sink) return result;
  SignallingSink signalling(*sink, m_arrival);
  RpbClient client(m_settings.login, play, &hooks, &signalling, m_settings.client);
  bool registered = false, started = false;
  {
    std::lock_guard<std::mutex> guard(m_clientLock);
    if (!Cancelled()) {
      m_client = &client;
      registered = true;
      started = client.StartConnect();
    }
  }
  if (registered) {
    if (started) {
      Export(client, *sink, play, &result);
    } else {
      SetOutcome(ExportOutcome::kConnectFailed, std::string(TextOf(RpbText::kNetworkError)),
                 &result);
      result.connectText = RpbText::kNetworkError;
    }
  }

  bool cancelled = false;
  {
    std::lock_guard<std::mutex> guard(m_clientLock);
    // From here on Cancel() leaves the client alone; one that came before wins over whatever
    // the export reached.
    m_client = nullptr;
    m_ended = true;
    cancelled = Cancelled();
  }
  client.SetClosing();
  // Every picture the receive thread had is handed to the sink once this returns; Complete()
  // or Discard() then deals with those still being encoded.
  client.Disconnect();

  if (cancelled) {
    sink->Discard();
    result.pictures = 0;
    result.rejected = sink->Rejected();
    SetOutcome(ExportOutcome::kCancelled, "", &result);
    return result;
  }
  // A file that ends early is still completed: the pictures it holds stay playable.
  const bool completed = sink->Complete();
  result.pictures = sink->Written();
  result.rejected = sink->Rejected();
  result.dropped = sink->Dropped();
  if (!completed && result.outcome == ExportOutcome::kOk) {
    if (sink->Failed() == RecordingSink::Failure::kWriteFailed) {
      SetOutcome(ExportOutcome::kWriteFailed, sink->FailureText(), &result);
    } else if (result.pictures == 0 && result.rejected > 0) {
      SetOutcome(ExportOutcome::kNothingDecodable,
                 "no picture of " + result.fileName + " could be decoded", &result);
    } else {
      SetOutcome(ExportOutcome::kNotContainable, sink->FailureText(), &result);
    }
  }
  return result;
}

void RecordingExport::RequestFailed(const RpbClient& client, uint32_t sentTick,
                                    ExportOutcome outcome, std::string message,
                                    RecordingExportResult* result) const {
  switch (ClassifyFailedRequest(client, sentTick, m_settings.client.replyTimeoutMs)) {
    case RequestFailure::kTimedOut:
      SetOutcome(ExportOutcome::kTimedOut, TimedOutText(), result);
      return;
    case RequestFailure::kDisconnected:
      SetOutcome(ExportOutcome::kDisconnected, DisconnectedText(), result);
      return;
    case RequestFailure::kRefused:
      SetOutcome(outcome, std::move(message), result);
      return;
  }
}

void RecordingExport::ReportProgress(uint32_t done, uint32_t total) const {
  if (m_progress) m_progress(std::min(done, total), total);
}

void RecordingExport::Export(RpbClient& client, RecordingSink& sink, RpbPlayState& play,
                             RecordingExportResult* result) {
  if (!ReachCamera(client, result) || !OpenRecording(client, result)) return;
  if (!ReadPictures(client, sink, play, result) || Cancelled()) return;
  Finish(client, sink, play, result);
}

bool RecordingExport::ReachCamera(RpbClient& client, RecordingExportResult* result) {
  const uint32_t replyTimeoutMs = m_settings.client.replyTimeoutMs;
  const CameraConnect connected =
      AwaitConnect(client, replyTimeoutMs, [this] { return Cancelled(); });
  if (connected.outcome == CameraConnectOutcome::kConnected) {
    std::lock_guard<std::mutex> guard(m_clientLock);
    m_clientConnected = true;
  }
  // A Cancel() that saw the connect sequence still running left the connection to us.
  if (Cancelled()) return false;
  if (connected.outcome != CameraConnectOutcome::kConnected) {
    SetConnectFailure(connected, m_settings.camera, result);
    return false;
  }
  const CameraConnect chosen = ChooseCamera(client, m_settings.camera, replyTimeoutMs);
  if (chosen.outcome != CameraConnectOutcome::kConnected) {
    SetConnectFailure(chosen, m_settings.camera, result);
    return false;
  }
  return true;
}

bool RecordingExport::OpenRecording(RpbClient& client, RecordingExportResult* result) {
  const std::string notFound =
      "no recording of camera " + std::to_string(m_settings.camera) + " holds that time";
  const uint32_t date = m_settings.date;
  RpbTimeKey key;
  key.year = static_cast<uint16_t>(date / 10000);
  key.month = static_cast<uint16_t>(date / 100 % 100);
  key.day = static_cast<uint16_t>(date % 100);
  key.hour = m_settings.time.hour;
  key.minute = m_settings.time.minute;
  key.second = m_settings.time.second;
  key.camera = static_cast<uint16_t>(m_settings.camera);
  uint32_t asked = platform::TickCount();
  if (!client.FindFile(key)) {
    RequestFailed(client, asked, ExportOutcome::kNotFound, notFound, result);
    return false;
  }
  result->fileName = client.FileName();
  if (result->fileName.empty()) {
    SetOutcome(ExportOutcome::kNotFound, notFound, result);
    return false;
  }
  asked = platform::TickCount();
  const OpenResult opened = client.OpenFile();
  if (opened == OpenResult::kFailed) {
    RequestFailed(client, asked, ExportOutcome::kNotFound, notFound, result);
    return false;
  }
  if (opened == OpenResult::kRefused) {
    SetOutcome(ExportOutcome::kCannotOpen, "the recorder cannot open " + result->fileName, result);
    return false;
  }
  result->start = FormatTimeStamp(client.FileInfo().Start());
  result->end = FormatTimeStamp(client.FileInfo().End());
  if (!m_settings.seekTo) return true;
  SystemTime wanted;
  wanted.year = key.year;
  wanted.month = key.month;
  wanted.day = key.day;
  wanted.hour = m_settings.seekTo->hour;
  wanted.minute = m_settings.seekTo->minute;
  wanted.second = m_settings.seekTo->second;
  asked = platform::TickCount();
  if (!client.Seek(wanted)) {
    RequestFailed(client, asked, ExportOutcome::kSeekUnanswered, "the seek was not answered",
                  result);
    return false;
  }
  return true;
}

bool RecordingExport::ReadPictures(RpbClient& client, RecordingSink& sink, RpbPlayState& play,
                                   RecordingExportResult* result) {
  const uint32_t n = play.pictures.load();
  const uint32_t first = play.requested.load();
  result->first = first;
  const uint32_t total = n - std::min(first, n);
  auto done = [&play, first] {
    const uint32_t s = play.shown.load();
    return s > first ? s - first : 0;
  };
  uint32_t lastShown = play.shown.load();
  uint32_t lastProgress = platform::TickCount();
  uint32_t lastChange = lastProgress;
  // Requests go out as the play timer sends them (a new batch when fewer than 4 asked-for
  // pictures are still unshown), but without the 33 ms pause between ticks: nothing is shown
  // on a screen, so the pictures come as fast as the recorder and the decoder allow. Between
  // requests the loop sleeps until a picture is shown, the connection ends or a cancel comes.
  for (;;) {
    const uint64_t seen = m_arrival.Generation();
    if (Cancelled()) return false;
    if (sink.Failed() != RecordingSink::Failure::kNone) {
      client.StopFile();  // the recorder keeps no file open for a client that gave up
      return true;
    }
    const uint32_t r = play.requested.load();
    const uint32_t s = play.shown.load();
    const PlayTick tick = DecidePlayTick(n, r, s, false, client.Stopped());
    if (tick == PlayTick::kFinished) break;
    if (tick == PlayTick::kRequest && r < n) {
      if (!client.ReadFrames()) break;
    } else if (s == play.shown.load() && !client.Stopped()) {
      m_arrival.WaitPast(seen, kArrivalWaitMs);
    }
    if (s != lastShown) {
      lastShown = s;
      lastChange = platform::TickCount();
    } else if (platform::TicksSince(lastChange) >= m_settings.inactivityTimeoutMs) {
      SetOutcome(ExportOutcome::kTimedOut, TimedOutText(), result);
      return false;
    }
    if (platform::TicksSince(lastProgress) >= kProgressPeriodMs) {
      lastProgress = platform::TickCount();
      ReportProgress(done(), total);
    }
  }
  ReportProgress(done(), total);
  return true;
}

void RecordingExport::Finish(RpbClient& client, RecordingSink& sink, const RpbPlayState& play,
                             RecordingExportResult* result) {
  sink.AwaitWritten();
  switch (sink.Failed()) {
    case RecordingSink::Failure::kNone:
      break;
    case RecordingSink::Failure::kNotShown:
      SetOutcome(ExportOutcome::kPictureNotShown, sink.FailureText(), result);
      return;
    case RecordingSink::Failure::kWriteFailed:
      SetOutcome(ExportOutcome::kWriteFailed, sink.FailureText(), result);
      return;
    case RecordingSink::Failure::kNotContainable:
      SetOutcome(ExportOutcome::kNotContainable, sink.FailureText(), result);
      return;
  }
  if (client.Stopped() || play.shown.load() < play.pictures.load()) {
    SetOutcome(ExportOutcome::kDisconnected, DisconnectedText(), result);
    return;
  }
  const uint32_t asked = platform::TickCount();
  if (!client.StopFile()) {
    RequestFailed(client, asked, ExportOutcome::kNotClosed, "the file was not closed", result);
    return;
  }
  // Files of pictures the decoder refused all hold black: that is no export of the recording.
  const uint32_t written = sink.Written();
  if (written > 0 && sink.Rejected() >= written) {
    SetOutcome(ExportOutcome::kNothingDecodable,
               "no picture of " + result->fileName + " could be decoded", result);
    return;
  }
  SetOutcome(ExportOutcome::kOk, "", result);
}

}  // namespace playback
