// RpbDialog: connecting, browsing, playing and closing.
#include "playback/dialog/rpb_dialog.h"

#include "platform/tick.h"
#include "playback/dialog/rpb_dialog_messages.h"
#include "playback/play_schedule.h"
#include "playback/stream_picture_decoder.h"

namespace playback {

namespace {

std::string ConnectingLine(uint32_t ticks) {
  std::string text(TextOf(RpbText::kConnecting));
  text.append(ticks % 10, '.');
  return text;
}

}  // namespace

RpbDialog::RpbDialog(platform::Window& window, RpbDialogView& view, RpbLogin login,
                     RpbDialogOptions options)
    : m_window(window),
      m_view(view),
      m_options(options),
      m_requests(window, kMsgRequestDone),
      m_tree(BuildDayTree({})) {
  m_player = std::make_unique<RpbPlayer>(
      m_play, static_cast<PlayerView*>(this),
      StreamPictureDecoders(options.scrambleKey, options.tagMask), &m_snapshots);
  m_client = std::make_unique<RpbClient>(
      std::move(login), m_play, static_cast<RpbClientHooks*>(this), m_player.get(), options.client);
  m_window.SetMessageHandler(
      [this](uint32_t message, uintptr_t wparam, intptr_t) { OnMessage(message, wparam); });
  m_window.SetTimerHandler([this](uint32_t id) { OnTimer(id); });
}

RpbDialog::~RpbDialog() {
  m_window.SetMessageHandler(nullptr);
  m_window.SetTimerHandler(nullptr);
  m_window.KillTimer(kConnectingTimer);
  m_window.KillTimer(kPlayTimer);
  m_closed = true;
  m_client->SetClosing();
  m_client->Disconnect();
  m_requests.Abandon();
}

void RpbDialog::Start() {
  m_view.SetPlayShown(true);
  m_view.SetSliderShown(false);
  m_view.SetBrowsingVisible(false);
  m_view.SetDayTree(m_tree);
  m_view.SetTimeList({});
  FillPictureArea(m_options.windowColour);
  if (!m_client->StartConnect()) {
    m_view.ShowMessage(RpbText::kNetworkError);
    Close();
    return;
  }
  m_view.ShowConnecting(ConnectingLine(0));
  m_window.SetTimer(kConnectingTimer, kConnectingPeriodMs);
}

void RpbDialog::OnTimer(uint32_t id) {
  if (id == kConnectingTimer) ConnectingTick();
  if (id == kPlayTimer) OnPlayTick();
}

void RpbDialog::ConnectingTick() {
  if (m_closed || m_connected) return;
  const uint32_t state = m_client->ConnectState();
  if (state == kRpbConnecting) {
    m_view.ShowConnecting(ConnectingLine(++m_connectingTicks));
    return;
  }
  m_window.KillTimer(kConnectingTimer);
  m_view.ShowConnecting({});
  if (state == kRpbConnected) {
    EnterBrowsing();
    return;
  }
  m_view.ShowMessage(ConnectStateMessage(state).value_or(RpbText::kConnectFailed));
  Close();
}

void RpbDialog::EnterBrowsing() {
  m_connected = true;
  std::vector<std::u16string> names;
  for (const RpbCamera& camera : m_client->Cameras()) names.push_back(camera.name);
  m_view.SetCameraList(names, names.empty() ? -1 : 0);
  // The connect sequence asked for the first camera's dates already.
  m_tree = BuildDayTree(m_client->Dates());
  m_view.SetDayTree(m_tree);
  m_view.SetTimeList({});
  m_view.SetBrowsingVisible(true);
  if (m_choiceOnConnect) {
    const RecordingChoice choice = *m_choiceOnConnect;
    m_choiceOnConnect.reset();
    PlayRecording(choice);
  }
}

bool RpbDialog::Request(std::function<void()> work, std::function<void()> then) {
  if (!m_requests.Run(std::move(work), std::move(then))) return false;
  m_view.SetWaiting(true);
  return true;
}

void RpbDialog::OnMessage(uint32_t message, uintptr_t wparam) {
  switch (message) {
    case kMsgRequestDone:
      if (m_closed || !m_requests.Finish(wparam)) return;
      AfterRequest();
      return;
    case kMsgPictureShown:
      if (!m_playing) return;
      // Remembered first, so that the slider's own notification of this move seeks nowhere.
      m_lastSliderPosition = static_cast<uint32_t>(wparam);
      m_view.SetSliderPosition(m_lastSliderPosition);
      return;
    case kMsgTimeStampReady:
      if (m_fileShown) m_view.SetTimeStamp(m_player->TimeStampText());
      return;
    case kMsgConnectionLost:
      Exit();
      return;
    case kMsgShowText:
      if (!m_closed) m_view.ShowMessage(static_cast<RpbText>(wparam));
      return;
    case kMsgBrowsingVisible:
      if (!m_closed) m_view.SetBrowsingVisible(wparam != 0);
      return;
    default:
      return;
  }
}

void RpbDialog::AfterRequest() {
  m_view.SetWaiting(false);
  // A seek clears the pause it made; the button follows what the play does now.
  if (m_playing) m_view.SetPlayShown(m_play.paused.load() != 0);
  if (m_stopAfterRequest) {
    m_stopAfterRequest = false;
    m_afterRequest = nullptr;
    Stop();
    return;
  }
  if (m_afterRequest) {
    std::function<void()> next = std::move(m_afterRequest);
    m_afterRequest = nullptr;
    next();
  }
}

bool RpbDialog::Browsable() const {
  return m_connected && !m_closed && !m_playing && !m_fileShown;
}

void RpbDialog::ChooseCamera(int position) {
  if (!Browsable() || position < 0) return;
  if (m_requests.Busy()) {
    m_afterRequest = [this, position] { ChooseCamera(position); };
    return;
  }
  m_tree = BuildDayTree({});
  m_day.reset();
  m_times.clear();
  m_selectedTime = -1;
  m_view.SetDayTree(m_tree);
  m_view.SetTimeList(m_times);
  auto dates = std::make_shared<std::vector<uint32_t>>();
  auto ok = std::make_shared<bool>(false);
  Request([this, position, dates,
           ok] { *ok = m_client->SelectCamera(static_cast<size_t>(position), dates.get()); },
          [this, dates, ok] {
            if (!*ok) return;
            m_tree = BuildDayTree(*dates);
            m_view.SetDayTree(m_tree);
          });
}

void RpbDialog::ChooseDay(const DayPath& path) {
  if (!Browsable()) return;
  if (m_requests.Busy()) {
    m_afterRequest = [this, path] { ChooseDay(path); };
    return;
  }
  const std::optional<ChosenDay> day = DayAt(m_tree, path);
  if (!day) return;
  m_day = day;
  m_times.clear();
  m_selectedTime = -1;
  m_view.SetTimeList(m_times);
  auto times = std::make_shared<std::vector<int32_t>>();
  auto ok = std::make_shared<bool>(false);
  const uint32_t date = day->date;
  const int dayOfMonth = day->day;
  Request([this, date, times, ok] { *ok = m_client->QueryDay(date, times.get()); },
          [this, dayOfMonth, times, ok] {
            // A failed query leaves the list empty.
            if (!*ok) return;
            m_times = BuildTimeList(*times, dayOfMonth);
            m_view.SetTimeList(m_times);
          });
}

void RpbDialog::ChooseTime(int index) {
  if (!Browsable() || !m_day || index < 0 || index >= static_cast<int>(m_times.size())) return;
  if (m_requests.Busy()) {
    m_afterRequest = [this, index] { ChooseTime(index); };
    return;
  }
  const std::optional<RpbTimeKey> key =
      TimeKeyFromItem(m_times[static_cast<size_t>(index)].text, m_day->year, m_day->month,
                      m_day->day, m_client->CameraNumber());
  if (!key) return;
  m_selectedTime = index;
  // The file name arrives with the reply; a failed search leaves none, so Play does nothing.
  Request([this, k = *key] { m_client->FindFile(k); }, nullptr);
}

void RpbDialog::PlayPause() {
  if (!m_connected || m_closed) return;
  if (m_playing) {
    // A seek under way resumes the play by itself.
    if (m_requests.Busy()) return;
    const bool pause = m_play.paused.load() == 0;
    m_play.paused.store(pause ? 1 : 0);
    m_view.SetPlayShown(pause);
    if (!pause) RestartPace(m_play.shown.load());
    return;
  }
  if (m_requests.Busy()) {
    m_afterRequest = [this] { PlayPause(); };
    return;
  }
  if (m_selectedTime < 0 || m_client->FileName().empty()) return;
  const int item = m_selectedTime;
  auto opened = std::make_shared<OpenResult>(OpenResult::kFailed);
  Request([this, opened] { *opened = m_client->OpenFile(); },
          [this, opened, item] {
            if (*opened == OpenResult::kRefused) m_view.SetTimeItemImage(item, 2);
            if (*opened == OpenResult::kOpened) StartPlaying(item);
          });
}

void RpbDialog::StartPlaying(int item) {
  m_view.SetSliderRange(m_play.pictures.load());
  m_view.SetSliderPosition(0);
  m_view.SetSliderShown(true);
  m_lastSliderPosition = 0;
  FillPictureArea(platform::Rgb{0, 0, 0});
  // Started before the first batch: its pictures may be shown before the next line runs.
  RestartPace(0);
  // The first batch hides the browsing controls, or shows them again when it cannot be sent.
  if (!m_client->ReadFrames(FirstBatch())) return;
  m_playing = true;
  m_fileShown = true;
  m_play.paused.store(0);
  m_play.snapshotRequested.store(0);
  m_view.SetPlayShown(false);
  m_view.SetTimeItemImage(item, 1);
  m_window.SetTimer(kPlayTimer, kPlayPeriodMs);
}

void RpbDialog::OnPlayTick() {
  if (!m_playing || m_closed) return;
  // A seek moves the counters; the next batch waits for its answer.
  if (m_requests.Busy()) return;
  const playback::PlayTick tick =
      DecidePlayTick(m_play.pictures.load(), m_play.requested.load(), m_play.shown.load(),
                     m_play.paused.load() != 0, m_client->Stopped());
  if (tick == PlayTick::kFinished) {
    // The slider keeps its last position and the browsing stays hidden until Stop.
    m_playing = false;
    m_play.paused.store(0);
    m_view.SetPlayShown(true);
    m_window.KillTimer(kPlayTimer);
    return;
  }
  if (tick != playback::PlayTick::kRequest) return;
  const uint32_t n = m_play.pictures.load();
  const uint32_t r = m_play.requested.load();
  // The last request, for no pictures, goes out as it always did once all were asked for.
  if (r >= n) {
    m_client->ReadFrames();
    return;
  }
  const uint32_t limit = m_options.pacedPlay ? m_pacer.RequestLimit(platform::TickCount()) : n;
  if (r < limit) m_client->ReadFrames(limit - r);
}

uint32_t RpbDialog::FirstBatch() const {
  return m_options.pacedPlay ? PlayPacer::kLead + 1 : static_cast<uint32_t>(rpb::kMaxBatch);
}

void RpbDialog::RestartPace(uint32_t from) {
  int64_t start = 0, end = 0;
  m_play.Times(&start, &end);
  m_pacer.Start(from, m_play.pictures.load(), start, end, platform::TickCount());
}

void RpbDialog::StopPlaying() {
  m_playing = false;
  m_play.paused.store(0);
  m_window.KillTimer(kPlayTimer);
  m_view.SetSliderShown(false);
  m_view.SetPlayShown(true);
}

void RpbDialog::Stop() {
  if (!m_connected || m_closed) return;
  if (m_requests.Busy()) {
    m_stopAfterRequest = true;
    return;
  }
  StopPlaying();
  auto ok = std::make_shared<bool>(false);
  Request([this, ok] { *ok = m_client->StopFile(); },
          [this, ok] {
            // Without the recorder's answer the link is in doubt: the picture stays, and the
            // lost connection closes the dialog on its own.
            if (!*ok) return;
            m_fileShown = false;
            FillPictureArea(m_options.windowColour);
            m_view.SetTimeStamp({});
          });
}

void RpbDialog::Exit() {
  if (m_closed) return;
  // The recorder frees the open file; the Hello that Stop would wait for is of no use to a
  // dialog that is going, and a recorder that does not answer must not hold it open.
  if (!m_requests.Busy() && m_client->FileId() != 0 && !m_client->Stopped()) {
    m_client->Send(BuildCloseFile(m_client->FileId()));
  }
  Close();
}

void RpbDialog::Close() {
  if (m_closed) return;
  m_closed = true;
  m_client->SetClosing();
  m_window.KillTimer(kConnectingTimer);
  m_playing = false;
  m_window.KillTimer(kPlayTimer);
  // The closed socket ends every wait: the connect sequence, a request, the receive loop.
  m_client->Disconnect();
  m_requests.Abandon();
  m_stopAfterRequest = false;
  m_afterRequest = nullptr;
  m_tree = BuildDayTree({});
  m_times.clear();
  m_view.SetWaiting(false);
  m_view.SetTimeList(m_times);
  m_view.SetDayTree(m_tree);
  m_view.SetCameraList({}, -1);
  m_view.Closed();
}

void RpbDialog::Snapshot() {
  m_play.snapshotRequested.store(1);
}

void RpbDialog::SliderMoved(uint32_t position) {
  if (!m_playing || m_closed || position == m_lastSliderPosition) return;
  m_lastSliderPosition = position;
  if (m_requests.Busy()) {
    m_afterRequest = [this, position] { StartSeek(position); };
    return;
  }
  StartSeek(position);
}

void RpbDialog::StartSeek(uint32_t position) {
  if (!m_playing) return;
  const std::optional<SystemTime> wanted =
      SeekTimeForPosition(m_client->FileInfo(), position, m_play.pictures.load());
  if (!wanted) return;
  Request([this, t = *wanted] { m_client->Seek(t); },
          [this] {
            // The seek moved the requests to where the play resumes; nothing was asked for
            // since.
            if (m_playing) RestartPace(m_play.requested.load());
          });
}

// RpbClientHooks: each reaches the dialog's thread as a posted message.

void RpbDialog::ShowMessage(RpbText text) {
  m_window.Post(kMsgShowText, static_cast<uintptr_t>(text));
}

void RpbDialog::CloseRequested() {
  m_window.Post(kMsgConnectionLost);
}

void RpbDialog::SetBrowsingVisible(bool visible) {
  m_window.Post(kMsgBrowsingVisible, visible ? 1 : 0);
}

}  // namespace playback
