// ConnectWorker, NetworkThread, the readers and TearDown.
#include "live/session_threads.h"

#include "live/connection.h"
#include "live/hello_kind.h"
#include "live/plain_login.h"
#include "live/readers.h"
#include "live/requests.h"
#include "live/session_messages.h"
#include "live/tagged_login.h"
#include "platform/tick.h"
#include "resources/string_ids.h"

namespace live {

namespace {

// Sleeps up to `ms`, returning early once the session stops running.
void SleepWhileRunning(LiveSession& s, uint32_t ms) {
  const uint32_t start = platform::TickCount();
  while (s.running.load() && platform::TicksSince(start) < ms) platform::SleepMs(std::min<uint32_t>(10, ms));
}

void StartReader(LiveSession& s, bool media) {
  if (media) {
    s.mediaReaderStop = 0;
    platform::TcpSocket socket = ConnectionCopy(s, s.mediaConnection);
    s.mediaReader.Start([&s, socket]() -> uint32_t {
      const bool stopped = RunMediaReader(s, socket, s.mediaReaderStop);
      if (!stopped && !s.closing.load()) {
        s.Hooks().ShowMessage(res::kTextDisconnect);
        s.Hooks().Post(kMsgMediaLost);
      }
      return 0;
    });
  } else {
    s.eventReaderStop = 0;
    platform::TcpSocket socket = ConnectionCopy(s, s.eventConnection);
    s.eventReader.Start([&s, socket]() -> uint32_t {
      RunEventReader(socket, s.eventReaderStop);
      return 0;
    });
  }
}

// The network thread's exchanges once the session runs. Returns the error that ended them.
uint32_t RunExchanges(LiveSession& s) {
  while (s.running.load()) {
    if (s.ioView.load()) {
      if (!PollInputStatus(s)) return res::kErrGetIoInputStatus;
      continue;
    }
    if (!SendQueuedCommand(s)) return res::kErrUiSendCommand;
    if (s.cameraStatusView.load()) {
      // The status view repeats its request about once a second. A command the user queued
      // meanwhile goes out first, without waiting out the second; the request that follows
      // it is the status request again, not a repeat of the user's command.
      s.Hooks().Post(kWmPaint);
      const uint32_t start = platform::TickCount();
      while (s.running.load() && !s.commandPending.load() &&
             platform::TicksSince(start) < kStatusRepeatMs)
        platform::SleepMs(10);
      if (s.sessionLock->Lock()) {
        if (s.cameraStatusView.load() && !s.commandPending.load()) {
          s.pending.Set(plain::kCameraStatus);
          s.commandPending = 1;
        }
        s.sessionLock->Unlock();
      }
      continue;
    }
    if (s.holdPictures.load()) {
      // The live view is still queueing its connected sequence; a picture exchange started
      // now would carry a view, size or mode that is about to change.
      platform::SleepMs(2);
      continue;
    }
    uint32_t error = 0;
    switch (s.transferMode.load()) {
      case kStillPictures: error = FetchStillPicture(s); break;
      case kContinuousStream: error = RunStream(s); break;
      case kReceiveOnly: error = RunReceiveOnly(s); break;
      default: break;
    }
    if (error) return error;
    // An exchange that had nothing to do (no camera yet) must not spin.
    if (!s.streaming.load()) platform::SleepMs(2);
  }
  return 0;
}

}  // namespace

bool StartSession(LiveSession& s) {
  s.commandPending = 0;
  s.loginPending = 1;
  s.credentialsReached = 0;
  s.loginError = 0;
  s.connectFailure = 0;
  s.settling = 0;
  s.sessionLock = platform::NamedMutex::Create("ClientMutex");
  s.ptzLock = platform::NamedMutex::Create("ClientMutexPtz");
  s.paintLock = platform::NamedMutex::Create("PaintMutex");
  s.currentCamera = -1;
  if (!s.sessionLock || !s.ptzLock || !s.paintLock) {
    s.Hooks().ShowMessage(res::kTextMutexCreateFailed);
    return false;
  }
  return true;
}

bool StartConnectWorker(LiveSession& s) {
  return s.connectWorker.Start([&s] { return ConnectWorker(s); });
}

uint32_t ConnectWorker(LiveSession& s) {
  s.Hooks().StartConnectingTimer();
  if (ConnectTagged(s, [&s](bool media) { StartReader(s, media); })) {
    s.Hooks().ShowMainFunctionBar();
    s.connectState = kConnectedTagged;
    if (s.selectedEntry.load() >= 0) s.Hooks().SetupPtz(s.selectedEntry.load());
    s.Hooks().StartPtzWorker();
    return 0;
  }
  switch (ClassifyHello(s.hello)) {
    case HelloKind::kPlainRefused:
      s.connectState = kConnectRefusedByHello;
      return 0;
    case HelloKind::kPlain:
      break;
    default:
      s.connectState = kConnectFailed;
      return 0;
  }
  if (!RunControlLogin(s)) {
    s.connectState = kConnectFailed;
    return 0;
  }
  s.pictureWidth = 176;
  s.pictureHeight = 144;
  s.Hooks().RecreatePicture(176, 144);
  if (!s.networkThread.Start([&s] { return NetworkThread(s); })) {
    s.connectState = kConnectFailed;
    return 0;
  }
  s.connectState = kConnectedPlain;
  return 0;
}

uint32_t NetworkThread(LiveSession& s) {
  platform::TcpSocket socket = ConnectionCopy(s, s.mainConnection);
  s.buffer = std::make_unique<MessageBuffer>();
  s.buffer->socket = socket;

  uint32_t error = RunPlainCredentials(s);
  bool ran = false;
  if (error == 0) {
    s.sessionLock->Lock();
    s.settling = 1;
    s.loginPending = 0;
    s.running = 1;
    s.sessionLock->Unlock();
    ran = true;
    s.connectedForPresentation = 1;
    SleepWhileRunning(s, kPlainSettleMs);
    s.settling = 0;
    if (s.running.load() && !s.Hooks().StartPtzWorker()) {
      s.Hooks().ShowMessage(res::kTextPtzThreadCreateFailed);
      error = kErrLoginStep;
    } else {
      error = RunExchanges(s);
    }
    if (!s.running.load()) error = 0;
  } else if (!s.closing.load()) {
    // The login ended before the session ran; the live view reports it instead of coming up
    // without pictures.
    s.loginError = error;
  }

  s.connectedForPresentation = 0;
  socket.Close();

  if (ran && error != 0 && s.credentialsReached.load() && !s.closing.load() && s.running.load()) {
    ReportDisconnect(s, error);
    platform::SleepMs(300);
    s.Hooks().Post(kWmClose);
  }
  s.sessionLock->Lock();
  s.running = 0;
  s.loginPending = 0;
  s.commandPending = 0;
  s.sessionLock->Unlock();
  return error;
}

void ReportDisconnect(LiveSession& s, uint32_t error) {
  if (error == res::kErrServerRejectClientType) {
    s.connectState = kClientRejected;
    return;
  }
  if (error >= res::kErrUiSendCommand && error <= res::kErrGetImageEndResponse) {
    s.Hooks().ShowMessage(res::kTextDisconnected);
  } else if (error >= res::kErrFirst && error <= res::kErrNameOrPassword) {
    s.Hooks().ShowMessage(error);
  } else {
    s.Hooks().ShowMessage(res::kTextDisconnect);
  }
  platform::SleepMs(300);
}

void TearDown(LiveSession& s) {
  s.Hooks().StopPtzWorker();
  s.running = 0;
  s.closing = 1;

  const uint32_t start = platform::TickCount();
  s.mediaReaderStop = 1;
  s.eventReaderStop = 1;
  CloseConnections(s);
  {
    std::lock_guard<std::mutex> guard(s.controlLinkLock);
    if (s.controlLink) s.controlLink->Abort();
  }
  // Every point where the connect worker can block has just been ended, and once it is joined
  // no thread can start any more, so the handles below are stable.
  s.connectWorker.Join();

  if (s.networkThread.Started()) {
    while (!s.networkThread.HasEnded() && platform::TicksSince(start) <= kNetworkThreadWaitMs) {
      platform::SleepMs(kNetworkThreadPollMs);
    }
  }
  const uint32_t ptzStop = platform::TickCount();
  while (!s.Hooks().PtzWorkerStopped() && platform::TicksSince(ptzStop) <= kPtzStopWaitMs) {
    platform::SleepMs(kPtzStopPollMs);
  }
  platform::SleepMs(kTeardownSettleMs);

  // Every socket is shut down, so every thread of the session has ended or is about to.
  s.networkThread.Join();
  s.mediaReader.Join();
  s.eventReader.Join();
  // Camera control's worker uses the control channel, which goes below.
  s.Hooks().JoinPtzWorker();

  s.connectedForPresentation = 0;
  s.commandPending = 0;
  s.currentCamera = -1;
  s.cameraHasPtz = 0;
  std::lock_guard<std::mutex> guard(s.controlLinkLock);
  s.controlLink.reset();
}

}  // namespace live
