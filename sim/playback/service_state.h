// What the playback service's threads share: configuration, pictures, the message record,
// open files and the connection threads.
#pragma once

#include <atomic>
#include <condition_variable>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/net/tcp_socket.h"
#include "sim/playback/playback_config.h"
#include "sim/playback/playback_message.h"
#include "sim/playback/recorded_pictures.h"

namespace sim::playback {

struct ServiceState {
  PlaybackConfig config;
  std::shared_ptr<RecordedPictures> pictures;
  platform::TcpListener listener;
  std::atomic<bool> stop{false};

  mutable std::mutex logLock;
  mutable std::condition_variable logChanged;
  std::vector<PlaybackMessage> log;

  std::mutex faultLock;
  std::vector<uint32_t> faultUses;  // per config.faults entry

  std::mutex fileLock;
  uint32_t nextFileId = 1;
  std::map<uint32_t, const Recording*> openFiles;

  struct Connection {
    platform::TcpSocket socket;
    std::thread thread;
    std::atomic<bool> done{false};
  };
  std::mutex connectionLock;
  std::list<std::shared_ptr<Connection>> connections;
  int acceptedCount = 0;
  std::thread acceptThread;
  std::mutex stopLock;
  bool stopped = false;

  void Record(PlaybackMessage message);
  // The first fault that meets this message and has uses left (its use is counted); null
  // when none does.
  const ReplyFault* FaultFor(const PlaybackMessage& message);
  // Sleeps up to `ms` in short steps; false when the service stops meanwhile.
  bool Pause(uint32_t ms) const;
};

// Serves one client connection until it ends or the service stops.
void ServeConnection(ServiceState& state, platform::TcpSocket socket, int connection);

}  // namespace sim::playback
