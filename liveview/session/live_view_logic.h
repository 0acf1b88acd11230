// What the live view does with its session that needs no window: the camera box, the plain
// connected handler's sequence and the camera selection, for both generations.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "live/live_session.h"
#include "liveview/session/camera_box.h"
#include "liveview/session/view_commands.h"

namespace liveview {

// What a live view without a camera box (the command-line client) selects first, in place of
// the desktop view's defaults (the largest split view, 176x144, "Mid Quality", streaming).
struct FirstView {
  // splitCells for the desktop view's own choice: the largest split view the recorder offers,
  // else its first camera.
  static constexpr int kLargestSplitView = -1;

  // The camera's number from 1: plain camera table slot camera - 1, tagged camera bit
  // camera - 1. 0: the recorder's first camera (or the split view below).
  int camera = 0;
  // 4, 9 or 16: that split view instead of a camera (plain only); or kLargestSplitView.
  int splitCells = 0;
  PictureSize size = PictureSize::k176x144;
  Quality quality = Quality::kMid;
  bool rotate = false;
  live::TransferMode transferMode = live::kContinuousStream;
};

class LiveViewLogic {
 public:
  explicit LiveViewLogic(live::LiveSession& session) : m_session(session) {}

  enum class Connected {
    kIgnored,   // the login is still running; the timer posts again
    kFailed,    // show FailureText() and close
    kConnected  // the first view, size and quality have been asked for
  };

  // The plain protocol's connected message: camera list, first view, 176x144, "Mid Quality";
  // or, after RequestFirstView, the camera list and the requested view, size, quality,
  // rotation and transfer mode, all sent before the first picture exchange.
  Connected OnPlainConnected();
  // Before the session starts: the first view to select. The tagged login then selects the
  // requested camera itself; the plain connected handler selects it as above.
  void RequestFirstView(const FirstView& view);
  // True when the connected handler found the requested first view not offered by the
  // recorder and selected nothing (plain protocol).
  bool FirstViewRefused() const { return m_firstViewRefused; }
  // True when a command of the connected sequence could not be handed to the network thread
  // ("Ui Send Command Error" was reported); after RequestFirstView the rest of the sequence was
  // not sent.
  bool FirstViewUnsent() const { return m_firstViewUnsent; }
  // True when the recorder has answered every command of the connected sequence (plain
  // protocol), the requested first view's or the desktop view's own. False as well when a
  // command is still waiting for its answer after the hand-over's limit.
  bool FirstViewAnswered() const { return m_firstViewAnswered; }
  // Plain protocol: false until the recorder has answered the camera list request of
  // FillCameraBox (the box stays empty until then).
  bool CameraListReceived() const { return m_cameraListReceived; }
  // The text to show when OnPlainConnected failed.
  uint32_t FailureText() const { return m_failureText; }

  // The tagged protocol's connected state: the box holds the login's camera list.
  void OnTaggedConnected();

  // Plain protocol only, and only while nothing is selected: asks for the camera list and
  // fills the box from the reply.
  void FillCameraBox();

  // Acts on the box's current selection (list, taps, Enter key).
  void ApplyCameraSelection();

  // Before the session starts: the entry (its text) to show first in place of the largest
  // split view, as last watched on this recorder. An entry the recorder no longer offers is
  // passed over; the desktop's defaults then hold. Tagged: the login's camera is replaced by
  // it once connected.
  void PreferEntry(std::string entry) { m_preferredEntry = std::move(entry); }

  // "High Quality", "Mid Quality", "Low Quality" and the two sizes, remembered once handed to
  // the recorder: the buttons of the active ones show checked. Each returns how the hand-off
  // went.
  live::CommandHandOff SetQuality(Quality quality);
  live::CommandHandOff SetPictureSize(PictureSize size);
  // What the recorder was last given; none before the first, or when it takes none (tagged).
  std::optional<Quality> ActiveQuality() const { return m_quality; }
  std::optional<PictureSize> ActivePictureSize() const { return m_pictureSize; }

  CameraBox& Box() { return m_box; }
  const CameraBox& Box() const { return m_box; }
  int RequestedView() const { return m_requestedView; }
  int CurrentListEntry() const { return m_currentListEntry; }
  // The text drawn over a single camera's picture.
  const std::string& CameraName() const { return m_cameraName; }

 private:
  bool IsPlain() const;
  void PublishSelection();
  // The requested first view's box entry and its code 14 view; false when not offered.
  bool ResolveFirstView(const FirstView& view, int* entry, uint32_t* code) const;
  void QueueFirstView(const FirstView& view);
  // The box entry of the preferred entry's text; -1 when there is none.
  int PreferredEntry() const;
  // Keeps the outcome of a command of the connected sequence; true when it was handed over.
  bool NoteSequenceStep(live::CommandHandOff result);

  live::LiveSession& m_session;
  CameraBox m_box;
  int m_requestedView = -1;
  int m_currentListEntry = -1;
  std::string m_cameraName;
  uint32_t m_failureText = 0;
  std::optional<FirstView> m_firstView;
  bool m_firstViewRefused = false;
  bool m_firstViewUnsent = false;
  bool m_firstViewAnswered = false;
  bool m_cameraListReceived = false;
  std::string m_preferredEntry;
  std::optional<Quality> m_quality;
  std::optional<PictureSize> m_pictureSize;
};

}  // namespace liveview
