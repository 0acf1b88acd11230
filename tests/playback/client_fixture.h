// A playback client against the simulated playback service, with hooks and a picture sink
// that record what the client did.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/tick.h"
#include "playback/play_schedule.h"
#include "playback/rpb_client.h"
#include "sim/playback/playback_service.h"

namespace rpbtest {

class RecordingHooks : public playback::RpbClientHooks {
 public:
  void ShowMessage(playback::RpbText text) override {
    std::lock_guard<std::mutex> guard(m_lock);
    m_messages.push_back(text);
  }
  void CloseRequested() override { closeRequests.fetch_add(1); }
  void SetBrowsingVisible(bool visible) override {
    std::lock_guard<std::mutex> guard(m_lock);
    m_visibility.push_back(visible);
  }
  std::vector<playback::RpbText> Messages() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_messages;
  }
  std::vector<bool> Visibility() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_visibility;
  }
  std::atomic<int> closeRequests{0};

 private:
  mutable std::mutex m_lock;
  std::vector<playback::RpbText> m_messages;
  std::vector<bool> m_visibility;
};

// Counts pictures into the play state, as the player does, and remembers set-ups.
class CountingSink : public playback::RpbPictureSink {
 public:
  explicit CountingSink(playback::RpbPlayState& play) : m_play(play) {}
  uint32_t SetUpWidth() const override { return width.load(); }
  uint32_t SetUpHeight() const override { return height.load(); }
  void SetUp(uint32_t w, uint32_t h) override {
    width = w;
    height = h;
    setUps.fetch_add(1);
  }
  void ShowPicture(uint8_t*, size_t length) override {
    bytes.fetch_add(length);
    pictures.fetch_add(1);
    m_play.shown.fetch_add(1);
  }
  std::atomic<uint32_t> width{320}, height{240};
  std::atomic<int> setUps{0};
  std::atomic<uint32_t> pictures{0};
  std::atomic<size_t> bytes{0};

 private:
  playback::RpbPlayState& m_play;
};

inline playback::RpbLogin LoginFor(uint16_t port, std::string password = "1234") {
  playback::RpbLogin login;
  login.host = "127.0.0.1";
  login.port = std::to_string(port);
  login.user = "admin";
  login.password = std::move(password);
  return login;
}

// Waits until the connect sequence has left a state, at most `timeout_ms`.
inline uint32_t WaitConnected(playback::RpbClient& client, uint32_t timeout_ms = 5000) {
  const uint32_t start = platform::TickCount();
  while (client.ConnectState() == playback::kRpbConnecting &&
         platform::TicksSince(start) < timeout_ms) {
    platform::SleepMs(5);
  }
  return client.ConnectState();
}

// A service and a client with its hooks and sink, connected or not.
struct Session {
  explicit Session(sim::playback::PlaybackConfig config, playback::RpbClientOptions options = {},
                   std::string password = "1234")
      : service(sim::playback::PlaybackService::Start(std::move(config))),
        sink(play),
        client(LoginFor(service ? service->Port() : 1, std::move(password)), play, &hooks, &sink,
               options) {}
  std::unique_ptr<sim::playback::PlaybackService> service;
  RecordingHooks hooks;
  playback::RpbPlayState play;
  CountingSink sink;
  playback::RpbClient client;
};

// The play timer, every 5 ms instead of 33: ReadFrames as the schedule asks, until the file
// has been shown or `timeout_ms` pass. Returns the number of ReadFrames sent.
inline int PlayToEnd(playback::RpbClient& client, uint32_t timeout_ms = 10000) {
  int requests = 0;
  playback::RpbPlayState& p = client.PlayState();
  if (!client.ReadFrames()) return requests;
  ++requests;
  const uint32_t start = platform::TickCount();
  while (platform::TicksSince(start) < timeout_ms) {
    const playback::PlayTick tick =
        playback::DecidePlayTick(p.pictures.load(), p.requested.load(), p.shown.load(),
                                 p.paused.load() != 0, client.Stopped());
    if (tick == playback::PlayTick::kFinished) break;
    if (tick == playback::PlayTick::kRequest) {
      if (!client.ReadFrames()) break;
      ++requests;
    }
    platform::SleepMs(5);
  }
  return requests;
}

}  // namespace rpbtest
