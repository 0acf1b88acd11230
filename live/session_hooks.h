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
  // Media reader: one picture of the tagged media connection; valid during the call only.
  virtual void MediaPicture(const MediaHeader& /*header*/, const uint8_t* /*picture*/,
                            size_t /*length*/) {}
  // Network thread: an alarm input triggered; the I/O dialog shows the three texts.
  virtual void IoInputTriggered(const std::string& /*date*/, const std::string& /*time*/,
                                const std::string& /*message*/) {}
};

}  // namespace live
