// One camera of the recorder as the bridge serves it: a live session of its own, kept up
// (connected again after a loss) while anyone watches, its pictures encoded once for all.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "bridge/feed_settings.h"
#include "bridge/tapped_live_view.h"
#include "cli/recorder_cameras.h"
#include "media/jpeg/jpeg_encoder.h"
#include "media/planar_picture.h"

namespace bridge {

enum class FeedState {
  kConnecting,    // the first connect and login are under way
  kStreaming,     // connected; pictures come
  kReconnecting,  // the recorder was lost; connecting again after a wait
  kRefused,       // the first connect failed: the recorder refused the login or did not answer
  kNotOffered,    // the recorder has no such camera
  kStopped,
};

// True for the states a feed does not leave.
inline bool IsFinal(FeedState state) {
  return state == FeedState::kRefused || state == FeedState::kNotOffered ||
         state == FeedState::kStopped;
}

using Clock = std::chrono::steady_clock;

struct FeedStatus {
  FeedState state = FeedState::kConnecting;
  std::string reason;  // the live view's message for the last failure, empty when none
  Clock::time_point since = Clock::now();  // when the feed came into this state
};

// One picture as JPEG, shared by every viewer that sends it.
struct EncodedPicture {
  std::vector<uint8_t> jpeg;
  int width = 0;
  int height = 0;
  uint64_t sequence = 0;  // from 1, one up per picture encoded by the feed
};
using PictureRef = std::shared_ptr<const EncodedPicture>;

class CameraFeed {
 public:
  // `camera` counts as --camera does (plain: slot + 1; tagged: bit number + 1). `on_cameras`
  // (may be empty) hears the recorder's camera list on every connect, on the feed's thread.
  CameraFeed(FeedSettings settings, int camera,
             std::function<void(const std::vector<cli::RecorderCamera>&)> on_cameras = {},
             CodedPictureSink coded_pictures = {});
  ~CameraFeed();  // Stop()
  CameraFeed(const CameraFeed&) = delete;
  CameraFeed& operator=(const CameraFeed&) = delete;

  // Starts the feed's thread. False when it could not start.
  bool Start();
  // Any thread: asks the feed to end, at once. Stop() then waits for it: the session's
  // teardown takes a second or two.
  void RequestStop();
  void Stop();

  int Camera() const { return m_camera; }
  FeedStatus Status() const;
  // The recorder's cameras as the last connect found them.
  std::optional<std::vector<cli::RecorderCamera>> Cameras() const;

  // Viewers. Pictures are encoded only while at least one watches; the count is also what
  // decides when the feed is no longer needed.
  void AddWatcher();
  void RemoveWatcher();
  int Watchers() const { return m_watchers.load(); }
  // When the last watcher left (meaningful while Watchers() is 0).
  Clock::time_point IdleSince() const;

  struct Wait {
    PictureRef picture;  // null when none came
    FeedStatus status;
  };
  // Waits for a picture newer than sequence `after`, until `deadline` or until the feed is in
  // a final state. Any thread.
  Wait WaitForPicture(uint64_t after, Clock::time_point deadline) const;
  // Waits until the recorder's camera list is known, the feed is in a final state, or
  // `deadline`.
  std::optional<std::vector<cli::RecorderCamera>> WaitForCameras(Clock::time_point deadline) const;
  // The newest picture's sequence, 0 before the first.
  uint64_t LatestSequence() const;
  // True while the session is connected and has decoded a picture within the last 2 seconds.
  bool Streaming() const;
  uint64_t PicturesDecoded() const { return m_decoded.load(); }

 private:
  enum class Ending { kStopped, kConnectFailed, kNotOffered, kLost };
  struct Outcome {
    Ending ending = Ending::kStopped;
    std::string reason;
    Clock::duration connectedFor{};
  };

  void Run();
  Outcome RunSession();
  // Checks the camera on a connected session; false when the recorder does not offer it.
  bool Offered(TappedLiveView& view) const;
  void OnPicture(const media::PlanarPicture& picture);
  void SetStatus(FeedState state, std::string reason);
  // Sleeps up to `ms`, less when asked to stop.
  void Pause(uint32_t ms);

  const FeedSettings m_settings;
  const int m_camera;
  std::function<void(const std::vector<cli::RecorderCamera>&)> m_onCameras;
  CodedPictureSink m_codedPictures;

  std::thread m_thread;
  std::atomic<bool> m_stop{false};
  std::atomic<int> m_watchers{0};
  std::atomic<uint64_t> m_decoded{0};
  std::atomic<int64_t> m_lastPictureMs{0};  // steady clock, 0 before the first picture
  std::atomic<bool> m_connected{false};

  // The decoding thread's: the media reader (tagged) or the feed's own (plain).
  media::JpegEncoder m_encoder;
  std::vector<uint8_t> m_encodeBuffer;

  mutable std::mutex m_lock;  // guards everything below
  mutable std::condition_variable m_changed;
  FeedStatus m_status;
  PictureRef m_latest;
  uint64_t m_sequence = 0;
  std::optional<std::vector<cli::RecorderCamera>> m_cameras;
  Clock::time_point m_idleSince = Clock::now();
};

}  // namespace bridge
