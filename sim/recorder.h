// The simulated recorder that tests start in-process: it listens on loopback ports and speaks
// the tagged or the plain live protocol (with its control channel) to whatever connects.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "sim/client_message.h"
#include "sim/counters.h"
#include "sim/opaque_picture_source.h"
#include "sim/picture_source.h"
#include "sim/recorder_config.h"

namespace sim {

struct RecorderContext;
class Acceptor;
class ConnectionSet;

class Recorder {
 public:
  // Opens the listening ports and starts the accept loops. Without a picture source the
  // recorder sends opaque test frames. Null when a port cannot be opened, a thread cannot
  // start, or the configuration is unusable (an RSA modulus outside 256..2^32 − 1).
  static std::unique_ptr<Recorder> Start(RecorderConfig config,
                                         std::unique_ptr<PictureSource> pictures = nullptr);
  ~Recorder();  // Stop()
  Recorder(const Recorder&) = delete;
  Recorder& operator=(const Recorder&) = delete;

  // The main port on the bind address.
  uint16_t Port() const { return m_port; }
  // The control channel's ports (plain generation; 0 otherwise), as the hello announces them.
  uint16_t ControlFirstPort() const;
  uint16_t ControlSecondPort() const;

  // Closes every socket and joins every thread; connection loops notice within a few tens of
  // milliseconds. Idempotent; safe from any thread but the recorder's own.
  void Stop();

  // What the clients sent, in arrival order.
  std::vector<ClientMessage> Received() const;
  // Waits until `predicate` holds for what was received, at most `timeout_ms`.
  bool WaitFor(std::function<bool(const std::vector<ClientMessage>&)> predicate,
               int timeout_ms) const;
  // Hands every message received from now on to `sink` as well, on the connection's thread.
  void SetMessageSink(std::function<void(const ClientMessage&)> sink);
  RecorderCounters Counters() const;
  const RecorderConfig& Config() const;

 private:
  Recorder();

  std::unique_ptr<RecorderContext> m_context;
  std::unique_ptr<ConnectionSet> m_connections;
  std::vector<std::unique_ptr<Acceptor>> m_acceptors;
  uint16_t m_port = 0;
  std::mutex m_stopMutex;
  bool m_stopped = false;
};

}  // namespace sim
