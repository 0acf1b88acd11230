// The simulated recorder's playback service: its own listener on a loopback port, one thread
// per client connection, and a record of everything the clients sent.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "sim/playback/playback_config.h"
#include "sim/playback/playback_message.h"
#include "sim/playback/recorded_pictures.h"

namespace sim::playback {

struct ServiceState;

class PlaybackService {
 public:
  // Listens and starts accepting. Without a picture source the recordings hold opaque test
  // bytes. Null when the port cannot be opened or the thread cannot start.
  static std::unique_ptr<PlaybackService> Start(PlaybackConfig config,
                                                std::shared_ptr<RecordedPictures> pictures = {});
  ~PlaybackService();  // Stop()
  PlaybackService(const PlaybackService&) = delete;
  PlaybackService& operator=(const PlaybackService&) = delete;

  uint16_t Port() const { return m_port; }
  // Closes the listener and every connection and joins every thread; connections notice
  // within a few tens of milliseconds, whatever they are doing. Idempotent.
  void Stop();

  // What the clients sent, in arrival order.
  std::vector<PlaybackMessage> Received() const;
  // Waits until `predicate` holds for what was received, at most `timeout_ms`.
  bool WaitFor(const std::function<bool(const std::vector<PlaybackMessage>&)>& predicate,
               int timeout_ms) const;
  // Files opened and not closed with CloseFile (on any connection, ended or not).
  uint32_t OpenFileCount() const;
  uint32_t OpenConnections() const;

 private:
  PlaybackService();
  void AcceptLoop();

  std::unique_ptr<ServiceState> m_state;
  uint16_t m_port = 0;
};

}  // namespace sim::playback
