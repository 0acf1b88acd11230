// LiveRecordTap: the pictures of a live session, as the recorder coded them, into a
// container file, while the live view handles everything else as it always does.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "live/session_hooks.h"
#include "liveview/presentation/live_view_core.h"
#include "media/container/picture_recorder.h"

namespace cli {

// Stands between the session and its live view: every hook goes on to the live view, and the
// tagged media pictures are recorded on their way there. The plain stream's frames are read
// out of the stream ring by DrainRing() on the live view's own thread, in the presentation
// timer's place, so that each frame is recorded before its slot is given back to the network
// thread; the live view shows no plain pictures meanwhile.
//
// Pictures are recorded between Arm() and Stop(); before Arm() the frames are read and
// dropped.
class LiveRecordTap final : public live::SessionHooks {
 public:
  // `core` outlives the tap. Install() before the session starts.
  LiveRecordTap(liveview::LiveViewCore& core, media::PictureRecorderSettings settings);

  // Puts the tap between the session and the live view. User-interface thread, before Start.
  void Install();

  // User-interface thread.
  void Arm();
  // Reads every frame the network thread has published so far and records it when armed.
  void DrainRing();
  // Stops recording and completes the file (true when it holds at least one picture and was
  // written whole). Later pictures are dropped.
  bool Stop();

  // Any thread.
  const media::PictureRecorder& Recorder() const { return m_recorder; }
  // Milliseconds between the first and the latest picture recorded.
  int64_t RecordedMs() const { return m_lastMs.load() - m_firstMs.load(); }
  bool Started() const { return m_recorder.Written() > 0; }

  // SessionHooks: every call goes on to the live view.
  bool RecreatePicture(int width, int height) override {
    return m_core.RecreatePicture(width, height);
  }
  // The plain stream's frames are read by DrainRing(), not by the live view's timer.
  void StartPresentationTimer() override {}
  void StopPresentationTimer() override {}
  void StillPicture(const uint8_t* jpeg, size_t length, bool save_snapshot) override {
    m_core.StillPicture(jpeg, length, save_snapshot);
  }
  void MediaPicture(const live::MediaHeader& header, uint8_t* picture, size_t length) override;
  void IoInputTriggered(const std::string& date, const std::string& time,
                        const std::string& message) override {
    m_core.IoInputTriggered(date, time, message);
  }
  void Post(uint32_t message) override { m_core.Post(message); }
  void ShowMessage(uint32_t text_id) override { m_core.ShowMessage(text_id); }
  void StartConnectingTimer() override { m_core.StartConnectingTimer(); }
  void ShowMainFunctionBar() override { m_core.ShowMainFunctionBar(); }
  void SetupPtz(int entry) override { m_core.SetupPtz(entry); }
  bool StartPtzWorker() override { return m_core.StartPtzWorker(); }
  void StopPtzWorker() override { m_core.StopPtzWorker(); }
  bool PtzWorkerStopped() override { return m_core.PtzWorkerStopped(); }
  void JoinPtzWorker() override { m_core.JoinPtzWorker(); }

 private:
  // Records one picture shown at `timeMs`, under m_lock.
  void Record(uint8_t* payload, size_t length, int64_t timeMs);

  liveview::LiveViewCore& m_core;
  // Guards the recorder between the media reader (tagged) or the user-interface thread
  // (plain) that records and the user-interface thread that stops.
  std::mutex m_lock;
  media::PictureRecorder m_recorder;
  std::atomic<bool> m_armed{false};
  bool m_stopped = false;  // under m_lock
  std::atomic<int64_t> m_firstMs{0};
  std::atomic<int64_t> m_lastMs{0};

  // The plain stream's clock: each frame's time record, counted from the first frame
  // recorded; frames without a date (year 0) take the arrival time instead. User-interface
  // thread.
  bool m_clockStarted = false;
  int64_t m_firstFrameMs = 0;
  int64_t m_firstArrivalMs = 0;
};

}  // namespace cli
