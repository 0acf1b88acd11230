// FeedRegistry: sharing, lingering and ending the feeds.
#include "bridge/feed_registry.h"

namespace bridge {

namespace {

// An idle feed outlives its linger by up to about this long, or longer while the reaper is busy
// tearing others down.
constexpr auto kReapPeriod = std::chrono::milliseconds(200);
constexpr auto kFinalAnswerHeld = std::chrono::seconds(1);

void StopTogether(std::vector<std::shared_ptr<CameraFeed>>& feeds) {
  // All are asked before the first is waited for, so the wait is about that of the slowest
  // teardown and not the sum of them.
  for (auto& feed : feeds) feed->RequestStop();
  for (auto& feed : feeds) feed->Stop();
}

}  // namespace

Watch::Watch(std::shared_ptr<CameraFeed> feed) : m_feed(std::move(feed)) {
  if (m_feed) m_feed->AddWatcher();
}

Watch::~Watch() {
  if (m_feed) m_feed->RemoveWatcher();
}

Watch& Watch::operator=(Watch&& other) noexcept {
  if (this != &other) {
    // The old feed loses its watcher here. The new one's count stays as it is: the hold moves
    // over, and `other`, left null, will not count it down.
    if (m_feed) m_feed->RemoveWatcher();
    m_feed = std::move(other.m_feed);
  }
  return *this;
}

FeedRegistry::FeedRegistry(FeedSettings settings, std::chrono::milliseconds linger)
    : m_settings(std::move(settings)), m_linger(linger) {}

FeedRegistry::~FeedRegistry() {
  StopAll();
}

bool FeedRegistry::Start() {
  try {
    m_reaper = std::thread([this] { Reap(); });
  } catch (const std::system_error&) {
    return false;
  }
  return true;
}

Watch FeedRegistry::Acquire(int camera) {
  if (camera < 1 || camera > kHighestCamera) return Watch();
  std::shared_ptr<CameraFeed> retired;
  Watch watch;
  {
    std::lock_guard<std::mutex> guard(m_lock);
    // Tested under the lock that StopAll() sets it under, so no feed can enter the map after
    // StopAll() has emptied it.
    if (m_stopping) return Watch();
    auto found = m_feeds.find(camera);
    if (found != m_feeds.end()) {
      const FeedStatus status = found->second->Status();
      // A final feed younger than this stays in the map and is handed out below; its waits return
      // its answer at once.
      if (IsFinal(status.state) && Clock::now() - status.since >= kFinalAnswerHeld) {
        retired = std::move(found->second);
        m_feeds.erase(found);
        found = m_feeds.end();
      }
    }
    if (found == m_feeds.end()) {
      auto feed = std::make_shared<CameraFeed>(
          m_settings, camera,
          [this](const std::vector<cli::RecorderCamera>& cameras) { OnCameraList(cameras); });
      // The watch is taken before the feed starts, so that its first pictures are encoded.
      watch = Watch(feed);
      // The feed is not in the map yet, so a failed start leaves nothing behind and the next
      // request tries afresh.
      if (!feed->Start()) return Watch();
      m_feeds.emplace(camera, std::move(feed));
    } else {
      watch = Watch(found->second);
    }
  }
  // A final feed's thread has ended; its object goes outside the lock.
  if (retired) retired->Stop();
  return watch;
}

void FeedRegistry::OnCameraList(const std::vector<cli::RecorderCamera>& cameras) {
  std::lock_guard<std::mutex> guard(m_lock);
  m_cameraList = cameras;
  m_cameraListTime = Clock::now();
}

// Reads m_feeds, so the caller must hold m_lock; taking it here would deadlock, as the mutex is
// not recursive. A camera without a feed is listed as not streaming, with 0 viewers.
std::vector<CameraEntry> FeedRegistry::Entries(
    const std::vector<cli::RecorderCamera>& cameras) const {
  std::vector<CameraEntry> entries;
  for (const cli::RecorderCamera& camera : cameras) {
    CameraEntry entry{camera, false, 0};
    const auto feed = m_feeds.find(camera.number);
    if (feed != m_feeds.end()) {
      entry.streaming = feed->second->Streaming();
      entry.viewers = feed->second->Watchers();
    }
    entries.push_back(std::move(entry));
  }
  return entries;
}

std::optional<std::vector<CameraEntry>> FeedRegistry::KnownCameras(
    std::chrono::milliseconds max_age) const {
  std::lock_guard<std::mutex> guard(m_lock);
  if (!m_cameraList || Clock::now() - m_cameraListTime > max_age) return std::nullopt;
  return Entries(*m_cameraList);
}

std::optional<std::vector<CameraEntry>> FeedRegistry::Cameras(Clock::time_point deadline,
                                                              FeedStatus* failure) {
  constexpr auto kFresh = std::chrono::seconds(30);
  if (auto known = KnownCameras(kFresh)) return known;
  // Any camera's login brings the list; the first is the one a page shows first, so the
  // session opened for the list is the one its first picture reuses.
  {
    Watch watch = Acquire(1);
    if (!watch) return std::nullopt;
    if (!watch->WaitForCameras(deadline)) {
      *failure = watch->Status();
      return std::nullopt;
    }
  }
  // Counted once the list's own watch has gone: it is no viewer.
  return KnownCameras(kFresh);
}

size_t FeedRegistry::FeedCount() const {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_feeds.size();
}

void FeedRegistry::Reap() {
  std::unique_lock<std::mutex> lock(m_lock);
  while (!m_stopping) {
    m_wake.wait_for(lock, kReapPeriod, [&] { return m_stopping; });
    if (m_stopping) break;
    std::vector<std::shared_ptr<CameraFeed>> idle;
    const Clock::time_point now = Clock::now();
    for (auto it = m_feeds.begin(); it != m_feeds.end();) {
      CameraFeed& feed = *it->second;
      // Acquire() adds watchers under m_lock, so a count of 0 cannot rise through it before the
      // feed has left the map.
      if (feed.Watchers() == 0 && now - feed.IdleSince() >= m_linger) {
        idle.push_back(std::move(it->second));
        it = m_feeds.erase(it);
      } else {
        ++it;
      }
    }
    if (idle.empty()) continue;
    // Stopping joins the feed's thread, which may itself be waiting for m_lock in OnCameraList();
    // joining with the lock held would deadlock. It would also block every Acquire() for the whole
    // teardown.
    lock.unlock();
    StopTogether(idle);
    lock.lock();
  }
}

void FeedRegistry::StopAll() {
  std::vector<std::shared_ptr<CameraFeed>> all;
  {
    std::lock_guard<std::mutex> guard(m_lock);
    m_stopping = true;
    for (auto& [camera, feed] : m_feeds) all.push_back(std::move(feed));
    m_feeds.clear();
  }
  m_wake.notify_all();
  // Joined without m_lock, which the reaper needs to leave its loop. Feeds it had already taken
  // out of the map are fully stopped by the time this returns.
  if (m_reaper.joinable()) m_reaper.join();
  StopTogether(all);
}

}  // namespace bridge
