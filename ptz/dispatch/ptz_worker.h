// Camera control's worker thread: it keeps asking the recorder for control of the camera (or,
// on the I/O bars, of the module) and repeats the commands of held buttons and direction keys.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>

#include "live/live_session.h"
#include "platform/worker_thread.h"
#include "ptz/dispatch/camera_control.h"

namespace ptz {

// Whether the button of `command_id` is held down now. Called on the worker's thread.
using HeldButtons = std::function<bool(uint32_t command_id)>;

// The time between two rounds of the worker.
inline constexpr uint32_t kWorkerCycleMs = 250;
// How long a round waits for "ClientMutexPtz" before it skips its control poll.
inline constexpr uint32_t kPollLockWaitMs = 5;

class PtzWorker {
 public:
  enum State : int32_t { kStopped = 0, kRunning = 1, kStopRequested = 2 };

  PtzWorker(live::LiveSession& session, CameraControl& control)
      : m_session(session), m_control(control) {}
  ~PtzWorker();  // asks to stop and joins

  // Set before Start; without it no button counts as held.
  void SetHeldButtons(HeldButtons held) { m_held = std::move(held); }

  // Starts the thread. False when it could not start, when it already ran, or once a stop has
  // been asked for (a teardown that came first).
  bool Start();
  // The teardown's stop request; the worker ends within one round (an exchange in progress
  // ends when the teardown aborts the control channel). Any thread.
  void RequestStop();
  // True once the worker has ended (or never ran).
  bool Stopped() const { return m_state.load() == kStopped; }
  // Waits for the thread. Not from the worker itself.
  void Join();

 private:
  uint32_t Run();
  // The round's control poll. False when an exchange failed: the worker ends.
  bool PollControl();
  void RepeatHeld();
  void SleepRound();

  live::LiveSession& m_session;
  CameraControl& m_control;
  HeldButtons m_held;
  std::atomic<int32_t> m_state{kStopped};
  std::atomic<bool> m_stopAsked{false};
  // The wait between rounds ends early on a stop request; a wait in short sleeps would wake
  // the worker a hundred times a second beside every picture the live view decodes.
  std::mutex m_sleepLock;
  std::condition_variable m_stopped;
  platform::WorkerThread m_thread;
};

}  // namespace ptz
