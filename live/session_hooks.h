// What the live session asks of the live view it belongs to.
//
// The session's threads call these; the live view implements them by posting to its window
// or drawing under the paint lock. Every method has a harmless default, so a caller without
// a window (tests, the command-line client) overrides only what it needs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "live/wire_formats.h"

namespace live {

class SessionHooks {
 public:
  virtual ~SessionHooks() = default;

  // Network thread: the session's picture size changed (view selection, size or rotation
  // reply). The live view re-creates its picture bitmap; false when that failed.
  virtual bool RecreatePicture(int /*width*/, int /*height*/) { return true; }
  // Network thread: a stream starts or ends; the presentation timer (33 ms) follows it.
  virtual void StartPresentationTimer() {}
  virtual void StopPresentationTimer() {}
  // Network thread: a still picture arrived. `save_snapshot` is true when a snapshot was asked
  // for; the bytes are valid during the call only.
  virtual void StillPicture(const uint8_t* /*jpeg*/, size_t /*length*/, bool /*save_snapshot*/) {}
  // Media reader: one picture of the tagged media connection; valid during the call only. The
  // decoder works on the bytes in place and leaves them as they were.
  virtual void MediaPicture(const MediaHeader& /*header*/, uint8_t* /*picture*/, size_t /*length*/) {}
  // Network thread: an alarm input triggered; the I/O dialog shows the three texts.
  virtual void IoInputTriggered(const std::string& /*date*/, const std::string& /*time*/,
                                const std::string& /*message*/) {}

  // Any session thread: posts a window message (WM_USER + n, WM_PAINT, WM_CLOSE) to the live
  // view; it is handled later on the user-interface thread.
  virtual void Post(uint32_t /*message*/) {}
  // Any session thread: the user is to see a message box with the text of `text_id`. The
  // live view shows it on its own thread; the calling thread does not wait for it.
  virtual void ShowMessage(uint32_t /*text_id*/) {}
  // Connect worker: the 66 ms connecting timer (id 1) starts.
  virtual void StartConnectingTimer() {}
  // Connect worker, tagged protocol: the main function bar appears.
  virtual void ShowMainFunctionBar() {}
  // Connect worker, tagged protocol: camera control is set up for the selected entry.
  virtual void SetupPtz(int /*entry*/) {}
  // The camera-control worker: started once logged in (false when it could not start),
  // asked to stop at teardown, polled until it reports that it has stopped, and joined before
  // the control channel goes. A caller without camera control has no worker: there is nothing
  // to start, stop or join.
  virtual bool StartPtzWorker() { return true; }
  virtual void StopPtzWorker() {}
  virtual bool PtzWorkerStopped() { return true; }
  virtual void JoinPtzWorker() {}
};

}  // namespace live
