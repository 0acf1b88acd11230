// The bridge's camera feeds: one per camera, shared by all of its viewers, started by the
// first and ended a while after the last has gone.
#pragma once

#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "bridge/camera_feed.h"

namespace bridge {

class FeedRegistry;

// A viewer's hold on a feed: the feed stays while a Watch of it exists. Move-only.
class Watch {
 public:
  Watch() = default;
  explicit Watch(std::shared_ptr<CameraFeed> feed);
  ~Watch();
  Watch(Watch&& other) noexcept = default;
  Watch& operator=(Watch&& other) noexcept;
  Watch(const Watch&) = delete;
  Watch& operator=(const Watch&) = delete;

  CameraFeed* operator->() const { return m_feed.get(); }
  CameraFeed& operator*() const { return *m_feed; }
  explicit operator bool() const { return m_feed != nullptr; }

 private:
  std::shared_ptr<CameraFeed> m_feed;
};

// What the bridge knows of one camera for its list.
struct CameraEntry {
  cli::RecorderCamera camera;
  bool streaming = false;  // a feed of the bridge is receiving its pictures now
  int viewers = 0;
};

class FeedRegistry {
 public:
  static constexpr int kHighestCamera = 32;

  // `linger`: how long a feed stays after its last viewer left, so that a page reload finds
  // it still connected.
  FeedRegistry(FeedSettings settings, std::chrono::milliseconds linger);
  ~FeedRegistry();  // StopAll()
  FeedRegistry(const FeedRegistry&) = delete;
  FeedRegistry& operator=(const FeedRegistry&) = delete;

  // Starts the thread that ends idle feeds. False when it could not start.
  bool Start();

  // The feed of `camera` (1..kHighestCamera), started when there is none, with a new watcher.
  // A feed that ended refused or without the camera is replaced once its answer is older than
  // a second: a burst of requests shares one answer, and the recorder sees at most one login
  // a second for a camera it keeps refusing. An empty Watch for a camera out of range, or when
  // a feed could not start.
  Watch Acquire(int camera);

  // The recorder's cameras, with what the bridge's feeds are doing, when a feed has reported
  // the camera list within `max_age`.
  std::optional<std::vector<CameraEntry>> KnownCameras(std::chrono::milliseconds max_age) const;
  // The same after asking the recorder: when no list is known, a feed of camera 1 is watched
  // until its list comes or `deadline` passes; nothing when it does not come (`failure` then
  // tells the recorder's answer, when it gave one).
  std::optional<std::vector<CameraEntry>> Cameras(Clock::time_point deadline, FeedStatus* failure);

  // Feeds that exist now (lingering ones too).
  size_t FeedCount() const;

  // Ends every feed, waiting for their teardowns, which run side by side.
  void StopAll();

 private:
  void Reap();
  void OnCameraList(const std::vector<cli::RecorderCamera>& cameras);
  std::vector<CameraEntry> Entries(const std::vector<cli::RecorderCamera>& cameras) const;

  const FeedSettings m_settings;
  const std::chrono::milliseconds m_linger;

  mutable std::mutex m_lock;  // guards everything below
  std::condition_variable m_wake;
  std::map<int, std::shared_ptr<CameraFeed>> m_feeds;
  std::optional<std::vector<cli::RecorderCamera>> m_cameraList;
  Clock::time_point m_cameraListTime;
  bool m_stopping = false;
  std::thread m_reaper;
};

}  // namespace bridge
