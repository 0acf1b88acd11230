// LiveViewCore: the session's messages and timers turned into the live view's reactions.
#include "liveview/presentation/live_view_core.h"

#include <algorithm>

#include "live/connect_failure.h"
#include "live/session_messages.h"
#include "live/session_threads.h"
#include "live/tagged_control.h"
#include "liveview/presentation/camera_status_table.h"
#include "liveview/session/ptz_support_bits.h"
#include "liveview/snapshot/snapshot_request.h"
#include "platform/tick.h"
#include "platform/window/painter.h"
#include "ptz/definitions/definitions_folder.h"
#include "resources/string_ids.h"

namespace liveview {

// Connects the session to the window: session threads call the hooks, these call the presenter or
// post messages, and OnMessage and OnTimer react to what the window delivers. The connecting
// animation and the presentation share one timer id, and m_timerRole tells OnTimer which of them a
// tick belongs to. The box, bar and full-screen setters pass their values to the presenter through
// RefreshViewFacts. Close only records that the view has to end and why; the owner reads this
// through Closed and CloseText. TearDown acts only after Start has succeeded.
LiveViewCore::LiveViewCore(platform::Window& window, live::LoginSettings login,
                           PresenterSettings settings, live::ControlLinkFactory control_links,
                           std::string definitions_folder)
    : m_window(window),
      m_presenter(m_session, window, std::move(settings)),
      m_cameraControl(m_session, definitions_folder.empty() ? ptz::DefinitionsFolder()
                                                            : std::move(definitions_folder)) {
  m_session.login = std::move(login);
  m_session.hooks = this;
  m_session.controlLinkFactory = std::move(control_links);
  m_session.transferMode = live::kContinuousStream;
  m_window.SetMessageHandler([this](uint32_t message, uintptr_t, intptr_t) { OnMessage(message); });
  m_window.SetTimerHandler([this](uint32_t id) { OnTimer(id); });
  // The bars learn what the camera can do from its definition; the control-state message makes
  // the dialog look at them again.
  m_cameraControl.SetSupportListener([this](const ptz::PtzSupport& support) {
    // Published before the post, so that the handler of the message already finds the new support
    // bits.
    PublishPtzSupport(m_session, support);
    m_window.Post(live::kMsgControlStateChanged);
  });
}

LiveViewCore::~LiveViewCore() {
  // The session is torn down first, as it calls back into this object through its hooks. The
  // handlers go next because they capture this.
  TearDown();
  m_window.SetMessageHandler(nullptr);
  m_window.SetTimerHandler(nullptr);
}

bool LiveViewCore::Start() {
  m_startTick = platform::TickCount();
  if (!live::StartSession(m_session)) {
    Close(res::kTextMutexCreateFailed);
    return false;
  }
  m_started = live::StartConnectWorker(m_session);
  if (!m_started) Close(res::kTextConnectedFailed);
  return m_started;
}

void LiveViewCore::TearDown() {
  if (!m_started || m_tornDown) return;
  m_tornDown = true;
  m_window.KillTimer(Presenter::kTimerId);
  live::TearDown(m_session);
  // Killed a second time because a session thread may have started the timer again through a hook
  // before the teardown finished.
  m_window.KillTimer(Presenter::kTimerId);
}

void LiveViewCore::SetBoxHeight(int height) {
  m_boxHeight = height;
  RefreshViewFacts();
}

void LiveViewCore::SetBarHeight(int height) {
  m_barHeight = height;
  RefreshViewFacts();
}

void LiveViewCore::SetFullScreen(bool on) {
  m_fullScreen = on;
  RefreshViewFacts();
}

void LiveViewCore::RequestSnapshot() {
  // The qualified name is needed: inside the class, the member of the same name hides the free
  // function.
  liveview::RequestSnapshot(m_session, m_presenter.Snapshot());
}

void LiveViewCore::RefreshViewFacts() {
  // Built afresh from the logic and the stored sizes on each call, so the presenter gets one
  // complete set of facts instead of single changes.
  ViewFacts facts;
  facts.selection = m_logic.Box().selection;
  // A negative count is passed on as no cameras.
  facts.cameraCount = m_logic.Box().cameraCount < 0 ? 0 : m_logic.Box().cameraCount;
  facts.splitCells = m_logic.Box().Views().CellsOf(facts.selection);
  facts.cameraName = m_logic.CameraName();
  facts.fullScreen = m_fullScreen;
  facts.boxHeight = m_boxHeight;
  facts.barHeight = m_barHeight;
  m_presenter.SetViewFacts(facts);
}

std::vector<uint32_t> LiveViewCore::Messages() const {
  // The copy is made under the lock because ShowMessage can append from a session thread.
  std::lock_guard<std::mutex> guard(m_messagesLock);
  return m_messages;
}

void LiveViewCore::Close(uint32_t text_id) {
  if (text_id) ShowMessage(text_id);
  uint32_t none = 0;
  // Succeeds only while no text is stored, so the first non-zero reason is kept. If a connect
  // failure is followed by Close(0), the failure text remains.
  m_closeText.compare_exchange_strong(none, text_id);
  // Set last, so that whoever sees Closed() return true also finds the text in place.
  m_closed = true;
}

void LiveViewCore::OnPlainConnected() {
  switch (m_logic.OnPlainConnected()) {
    case LiveViewLogic::Connected::kIgnored:
      return;
    case LiveViewLogic::Connected::kFailed:
      m_window.KillTimer(Presenter::kTimerId);
      Close(m_logic.FailureText());
      return;
    case LiveViewLogic::Connected::kConnected:
      break;
  }
  RefreshViewFacts();
  m_connected = true;
  m_window.Post(platform::kWmPaint);
}

void LiveViewCore::OnMessage(uint32_t message) {
  if (m_session.closing.load()) return;
  switch (message) {
    case live::kMsgPaintPicture:
      m_presenter.PaintPicture();
      break;
    case live::kMsgPlainConnected:
      if (m_session.loginPending.load()) break;
      // After the login the network thread pauses before it takes any command; the live view
      // keeps showing that it connects meanwhile, instead of waiting for that pause inside
      // its first command with a frozen window. The timer posts this message again.
      if (m_session.settling.load()) break;
      // The connecting timer stops before the first commands, which start the stream and its
      // own timer of the same id.
      if (m_timerRole.load() == TimerRole::kConnecting) {
        m_window.KillTimer(Presenter::kTimerId);
        m_timerRole = TimerRole::kNone;
      }
      if (!m_connected.load() && !m_closed.load()) OnPlainConnected();
      break;
    case live::kMsgUnknownFormat:
      live::SelectTaggedCameras(m_session, 0);
      m_presenter.DrawCentredMessage(res::kTextSetupResolution, false);
      break;
    case live::kMsgEmptyPicture:
      m_presenter.DrawCentredMessage(res::kTextVideoLost, true);
      break;
    case live::kMsgTaggedConnected:
      m_window.KillTimer(Presenter::kTimerId);
      m_timerRole = TimerRole::kNone;
      if (!m_connected.load()) {
        m_logic.OnTaggedConnected();
        RefreshViewFacts();
        m_connected = true;
      }
      m_window.Post(platform::kWmPaint);
      break;
    case live::kMsgConnectFailed:
      m_window.KillTimer(Presenter::kTimerId);
      // Where the network or the recorder said why, the user is told which it was.
      Close(live::ConnectFailedText(
          static_cast<live::ConnectFailure>(m_session.connectFailure.load())));
      break;
    case live::kMsgTooManyUsers:
      m_window.KillTimer(Presenter::kTimerId);
      Close(res::kTextTooManyUsers);
      break;
    case live::kMsgClientRefused:
      m_window.KillTimer(Presenter::kTimerId);
      Close(res::kTextServerRejectClient);
      break;
    case live::kMsgMediaLost:
    case live::kWmClose:
      Close(0);
      break;
    case live::kWmPaint:
      Paint();
      break;
    default:
      break;
  }
}

// The picture area is cleared; the picture comes back with the next frame. The status view's
// first paint clears the whole client area, the bottom row's strip too, so that nothing of the
// picture is left beside the table; later paints redraw the table with the newest states.
void LiveViewCore::Paint() {
  platform::ScreenLock screen = m_window.LockScreen();
  const platform::Size client = screen.ClientSize();
  const platform::Rect all{0, 0, client.width, client.height};
  uint32_t asked = 1;
  // The value 1 asks for the status view and 2 means it is on. The exchange turns 1 into 2 in one
  // step, so only one paint per request counts as the entering one.
  const bool entering = m_session.cameraStatusView.compare_exchange_strong(asked, 2);
  platform::FillRect(
      screen.GetCanvas(),
      entering ? all : platform::Rect{0, 0, client.width, client.height - m_boxHeight}, {0, 0, 0});
  // With the view off, the paint ends after the clearing. A request that arrives just after the
  // exchange also returns here and is taken up by the next paint.
  if (!entering && m_session.cameraStatusView.load() != 2) return;
  CameraStates states;
  // Each byte is read atomically on its own, so one table may mix states from before and after an
  // update.
  for (size_t k = 0; k < states.size(); ++k) states[k] = m_session.cameraStatus[k].load();
  const CameraStatusLayout layout = LayOutCameraStatus(
      {0, std::min(m_barHeight, client.height), client.width, client.height}, states);
  const int height = CameraStatusFontHeight(layout.rowHeight);
  // The font is made again only when its height changes. After a failed creation the pointer is
  // null, so the next paint tries once more.
  if (!m_statusFont || m_statusFontHeight != height) {
    m_statusFont = platform::Font::Create({"Arial", height, 0});
    m_statusFontHeight = height;
  }
  if (m_statusFont) DrawCameraStatus(screen.GetCanvas(), *m_statusFont, layout);
}

bool LiveViewCore::LoginTimedOut() {
  if (m_loginTimeoutSeconds == 0 || m_connected.load() || m_closed.load()) return false;
  if (platform::TicksSince(m_startTick) < m_loginTimeoutSeconds * 1000) return false;
  // A recorder that stopped answering in the middle of the login would keep the live view
  // connecting for good; the teardown that follows ends every wait of the session's threads.
  m_window.KillTimer(Presenter::kTimerId);
  m_timerRole = TimerRole::kNone;
  Close(res::kTextNoAnswer);
  return true;
}

void LiveViewCore::OnTimer(uint32_t id) {
  if (id != Presenter::kTimerId) return;
  switch (m_timerRole.load()) {
    case TimerRole::kConnecting:
      if (LoginTimedOut()) break;
      m_presenter.ConnectingTick();
      break;
    case TimerRole::kPresenting:
      m_presenter.PresentFromRing();
      break;
    case TimerRole::kNone:
      break;
  }
}

bool LiveViewCore::RecreatePicture(int width, int height) {
  // SetupPicture returns 0 for success, which the hook reports as true.
  return m_presenter.SetupPicture(width, height) == 0;
}

void LiveViewCore::StartPresentationTimer() {
  // The role is set before the timer starts, so that the first tick already goes to
  // PresentFromRing.
  m_timerRole = TimerRole::kPresenting;
  m_window.SetTimer(Presenter::kTimerId, Presenter::kPresentPeriodMs);
}

void LiveViewCore::StopPresentationTimer() {
  // The id is shared, so without this test a stop meant for the presentation would also end the
  // connecting animation.
  if (m_timerRole.load() == TimerRole::kPresenting) {
    m_window.KillTimer(Presenter::kTimerId);
    m_timerRole = TimerRole::kNone;
  }
}

void LiveViewCore::StillPicture(const uint8_t* jpeg, size_t length, bool save_snapshot) {
  m_presenter.PresentStill(jpeg, length, save_snapshot);
}

void LiveViewCore::MediaPicture(const live::MediaHeader& header, uint8_t* picture, size_t length) {
  m_presenter.PresentMediaPicture(header, picture, length);
}

void LiveViewCore::Post(uint32_t message) {
  m_window.Post(message);
}

void LiveViewCore::ShowMessage(uint32_t text_id) {
  // Only queues the id under the lock; nothing is displayed here, and the owner collects the texts
  // with Messages().
  std::lock_guard<std::mutex> guard(m_messagesLock);
  m_messages.push_back(text_id);
}

bool LiveViewCore::RunCameraCommand(uint32_t command_id) {
  // During closing the command is not run, but the result still tells whether the id is a camera
  // command.
  if (m_session.closing.load()) return ptz::FindPtzCommand(command_id) != nullptr;
  return m_cameraControl.Run(command_id);
}

void LiveViewCore::SetupPtz(int entry) {
  m_cameraControl.PtzSetup(entry);
}

bool LiveViewCore::StartPtzWorker() {
  return m_ptzWorker.Start();
}

void LiveViewCore::StopPtzWorker() {
  m_ptzWorker.RequestStop();
}

bool LiveViewCore::PtzWorkerStopped() {
  return m_ptzWorker.Stopped();
}

void LiveViewCore::JoinPtzWorker() {
  m_ptzWorker.Join();
}

void LiveViewCore::AttachAlarmDialog(AlarmInbox* inbox, platform::Window* window) {
  // IoInputTriggered holds the same lock until its post is done. Once a detaching call returns, no
  // report can still be using the old pointers.
  std::lock_guard<std::mutex> guard(m_alarmLock);
  m_alarmInbox = inbox;
  m_alarmWindow = window;
}

void LiveViewCore::IoInputTriggered(const std::string& date, const std::string& time,
                                    const std::string& message) {
  std::lock_guard<std::mutex> guard(m_alarmLock);
  // With no dialog attached the report is dropped, not kept for later.
  if (!m_alarmInbox || !m_alarmWindow) return;
  // Pushed before the post, so that the entry is in the inbox when the dialog handles the message.
  m_alarmInbox->Push({date, time, message});
  m_alarmWindow->Post(live::kMsgAlarmEntry);
}

void LiveViewCore::StartConnectingTimer() {
  // As in StartPresentationTimer, the role comes first, so that no tick of the new timer is taken
  // for another role.
  m_timerRole = TimerRole::kConnecting;
  m_window.SetTimer(Presenter::kTimerId, Presenter::kConnectingPeriodMs);
}

}  // namespace liveview
