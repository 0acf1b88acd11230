// What the live view does with its session that needs no window: the camera box, the plain
// connected handler's sequence and the camera selection, for both generations.
#pragma once

#include <cstdint>

#include "live/live_session.h"
#include "liveview/session/camera_box.h"

namespace liveview {

class LiveViewLogic {
 public:
  explicit LiveViewLogic(live::LiveSession& session) : m_session(session) {}

  enum class Connected {
    kIgnored,   // the login is still running; the timer posts again
    kFailed,    // show FailureText() and close
    kConnected  // the first view, size and quality have been asked for
  };

  // The plain protocol's connected message: camera list, first view, 176x144, "Mid Quality".
  Connected OnPlainConnected();
  // The text to show when OnPlainConnected failed.
  uint32_t FailureText() const { return m_failureText; }

  // The tagged protocol's connected state: the box holds the login's camera list.
  void OnTaggedConnected();

  // Plain protocol only, and only while nothing is selected: asks for the camera list and
  // fills the box from the reply.
  void FillCameraBox();

  // Acts on the box's current selection (list, taps, Enter key).
  void ApplyCameraSelection();

  CameraBox& Box() { return m_box; }
  const CameraBox& Box() const { return m_box; }
  int RequestedView() const { return m_requestedView; }
  int CurrentListEntry() const { return m_currentListEntry; }
  // The text drawn over a single camera's picture.
  const std::string& CameraName() const { return m_cameraName; }

 private:
  bool IsPlain() const;
  void PublishSelection();

  live::LiveSession& m_session;
  CameraBox m_box;
  int m_requestedView = -1;
  int m_currentListEntry = -1;
  std::string m_cameraName;
  uint32_t m_failureText = 0;
};

}  // namespace liveview
