// PtzWorker: the control poll and the repetition of held buttons and keys.
#include "ptz/dispatch/ptz_worker.h"

#include <algorithm>
#include <chrono>

#include "live/session_messages.h"
#include "platform/named_mutex.h"
#include "ptz/dispatch/control_requests.h"

namespace ptz {

namespace {

constexpr uint8_t kPoll = 0;
constexpr uint8_t kGiveUp = 0xFF;

}  // namespace

PtzWorker::~PtzWorker() {
  RequestStop();
  Join();
}

bool PtzWorker::Start() {
  if (m_stopAsked.load() || m_thread.Started()) return false;
  m_state = kRunning;
  if (!m_thread.Start([this] { return Run(); })) {
    m_state = kStopped;
    return false;
  }
  return true;
}

void PtzWorker::RequestStop() {
  m_stopAsked = true;
  {
    // Under the sleep lock, so that the worker cannot miss the change between its look at
    // the state and its wait.
    std::lock_guard<std::mutex> guard(m_sleepLock);
    int32_t running = kRunning;
    m_state.compare_exchange_strong(running, kStopRequested);
  }
  m_stopped.notify_all();
  m_control.RequestStop();
}

void PtzWorker::Join() {
  m_thread.Join();
}

uint32_t PtzWorker::Run() {
  while (m_state.load() == kRunning) {
    if (!PollControl()) break;
    RepeatHeld();
    SleepRound();
  }
  m_state = kStopped;
  return 0;
}

bool PtzWorker::PollControl() {
  ControlChannel* channel = ControlChannelOf(m_session);
  if (!channel || !m_session.ptzLock) return true;
  if (!m_session.ptzLock->Lock(kPollLockWaitMs)) return true;
  const int32_t camera = m_session.currentCamera.load();
  const uint8_t cameraByte = static_cast<uint8_t>(camera);
  const uint16_t module = m_session.selectedModule.load();
  const uint8_t moduleByte = static_cast<uint8_t>(module - 1);
  uint8_t status = 0;
  uint16_t value = 0;
  bool ok = true;
  auto exchanged = [&](bool done) {
    if (done) m_session.controlStatus = status;
    ok = done;
    return done;
  };
  if (m_session.ioMode.load() != 0) {
    // On the I/O bars the camera is given up and the module asked for.
    if (exchanged(channel->Request(kGiveUp, 0, cameraByte, &status, &value)) && module != 0 &&
        exchanged(channel->ModuleRequest(moduleByte, kPoll, &status, &value))) {
      m_session.ioControlValue = value;
      m_session.Hooks().Post(live::kMsgControlStateChanged);
    }
  } else if (m_session.cameraHasPtz.load() != 0 && camera != -1) {
    if ((module == 0 || exchanged(channel->ModuleRequest(moduleByte, kGiveUp, &status, &value))) &&
        exchanged(channel->Request(kPoll, 0, cameraByte, &status, &value))) {
      m_session.cameraControlValue = value;
      m_session.Hooks().Post(live::kMsgControlStateChanged);
    }
  }
  m_session.ptzLock->Unlock();
  return ok;
}

void PtzWorker::RepeatHeld() {
  // The control status belongs to the module while the I/O bars are up; camera commands wait
  // until the camera bars are back.
  if (m_session.ioMode.load() != 0) return;
  if (m_held) {
    for (uint32_t id : kHeldButtonOrder) {
      if (m_state.load() != kRunning) return;
      if (m_held(id)) m_control.Run(id);
    }
  }
  const int32_t mask = m_session.keyMoveMask.load();
  if (mask == 0 || m_state.load() != kRunning) return;
  for (const KeyCommand& key : kKeyCommands) {
    if ((mask & key.mask) == 0) continue;
    m_control.Run(key.commandId);
    // The long press of the action key sends the camera home once, not every round.
    if (key.mask == kKeyHome) m_session.keyMoveMask = 0;
    break;
  }
}

void PtzWorker::SleepRound() {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWorkerCycleMs);
  std::unique_lock<std::mutex> lock(m_sleepLock);
  m_stopped.wait_until(lock, end, [this] { return m_state.load() != kRunning; });
}

}  // namespace ptz
