// PlaybackService: the accept loop, the connection threads and their teardown.
#include "sim/playback/playback_service.h"

#include <chrono>
#include <system_error>

#include "sim/playback/service_state.h"

namespace sim::playback {

namespace {
// Runs the service's threads and the record that tests read. Start fills the shared state before
// it launches the accept thread, which then gives each accepted client its own thread and joins
// those that are done. Stop first ends the accept thread, then shuts the sockets and joins the
// connection threads. Those threads append to the log through Record, while Received and WaitFor
// read it under the same lock. This poll time brings the accept loop back to the stop flag when
// nobody connects.
constexpr int kAcceptPollMs = 20;
}

void ServiceState::Record(PlaybackMessage message) {
  {
    std::lock_guard<std::mutex> guard(logLock);
    log.push_back(std::move(message));
  }
  logChanged.notify_all();
}

const ReplyFault* ServiceState::FaultFor(const PlaybackMessage& message) {
  std::lock_guard<std::mutex> guard(faultLock);
  for (size_t i = 0; i < config.faults.size(); ++i) {
    const ReplyFault& f = config.faults[i];
    // Spent faults are passed over: with two faults of one use each for the same command, the
    // first message meets the first, the second meets the other and a third meets none.
    if (!message.Is(f.messageClass, f.command) || faultUses[i] >= f.times) continue;
    if (f.camera != 0 && message.Byte(64) != f.camera) continue;
    ++faultUses[i];
    return &f;
  }
  return nullptr;
}

bool ServiceState::Pause(uint32_t ms) const {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < until) {
    if (stop.load()) return false;
    // Short steps let Stop join this thread without sitting out the whole delay.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return !stop.load();
}

PlaybackService::PlaybackService() : m_state(std::make_unique<ServiceState>()) {}

PlaybackService::~PlaybackService() {
  // The threads hold references into m_state, so they must be joined before it is destroyed.
  Stop();
}

std::unique_ptr<PlaybackService> PlaybackService::Start(
    PlaybackConfig config, std::shared_ptr<RecordedPictures> pictures) {
  std::unique_ptr<PlaybackService> service(new PlaybackService());
  ServiceState& s = *service->m_state;
  s.listener = platform::TcpListener::Listen(config.bindAddress, config.port);
  if (!s.listener.Valid()) return nullptr;
  service->m_port = s.listener.Port();
  // Sized here because the next line moves config away. Both must be in place before the accept
  // thread starts.
  s.faultUses.assign(config.faults.size(), 0);
  s.config = std::move(config);
  s.pictures = pictures ? std::move(pictures) : MakeOpaqueRecordedPictures();
  try {
    s.acceptThread = std::thread([raw = service.get()] { raw->AcceptLoop(); });
  } catch (const std::system_error&) {
    return nullptr;
  }
  return service;
}

void PlaybackService::AcceptLoop() {
  ServiceState& s = *m_state;
  while (!s.stop.load()) {
    platform::TcpSocket socket = s.listener.Accept(kAcceptPollMs);
    if (!socket) continue;
    std::lock_guard<std::mutex> guard(s.connectionLock);
    // Threads of connections that ended are joined here, so a long run does not pile them up.
    for (auto it = s.connections.begin(); it != s.connections.end();) {
      // A thread sets done as its last step, after it has let go of connectionLock, so joining it
      // while holding that lock cannot deadlock.
      if ((*it)->done.load()) {
        (*it)->thread.join();
        it = s.connections.erase(it);
      } else {
        ++it;
      }
    }
    if (s.stop.load()) {
      socket.Close();
      break;
    }
    auto connection = std::make_shared<ServiceState::Connection>();
    connection->socket = socket;
    const int number = ++s.acceptedCount;
    try {
      connection->thread = std::thread([&s, connection, socket, number] {
        ServeConnection(s, socket, number);
        {
          // Stop() shuts this copy down under the same lock.
          std::lock_guard<std::mutex> guard(s.connectionLock);
          connection->socket.Close();
        }
        connection->done.store(true);
      });
    } catch (const std::system_error&) {
      socket.Close();
      continue;
    }
    // The lock has been held since before the thread started, so a connection that ends at once
    // cannot close its socket until it is listed.
    s.connections.push_back(connection);
  }
}

void PlaybackService::Stop() {
  ServiceState& s = *m_state;
  std::lock_guard<std::mutex> stop_guard(s.stopLock);
  if (s.stopped) return;
  s.stopped = true;
  s.stop.store(true);
  // Joined before connectionLock is taken, since the accept loop needs that lock to finish.
  // Afterwards no new connection can be added.
  if (s.acceptThread.joinable()) s.acceptThread.join();
  s.listener.Close();
  std::list<std::shared_ptr<ServiceState::Connection>> connections;
  {
    std::lock_guard<std::mutex> guard(s.connectionLock);
    // The list is swapped out so that the joins run without connectionLock; an ending thread takes
    // that lock to close its socket and would otherwise wait forever.
    connections.swap(s.connections);
    for (auto& c : connections) c->socket.Shutdown();
  }
  for (auto& c : connections) {
    if (c->thread.joinable()) c->thread.join();
  }
  s.logChanged.notify_all();
}

std::vector<PlaybackMessage> PlaybackService::Received() const {
  std::lock_guard<std::mutex> guard(m_state->logLock);
  return m_state->log;
}

bool PlaybackService::WaitFor(
    const std::function<bool(const std::vector<PlaybackMessage>&)>& predicate,
    int timeout_ms) const {
  std::unique_lock<std::mutex> lock(m_state->logLock);
  // The predicate runs with logLock held, so it must not call Received or WaitFor on this service.
  return m_state->logChanged.wait_for(lock, std::chrono::milliseconds(timeout_ms),
                                      [&] { return predicate(m_state->log); });
}

uint32_t PlaybackService::OpenFileCount() const {
  std::lock_guard<std::mutex> guard(m_state->fileLock);
  return static_cast<uint32_t>(m_state->openFiles.size());
}

uint32_t PlaybackService::OpenConnections() const {
  std::lock_guard<std::mutex> guard(m_state->connectionLock);
  uint32_t open = 0;
  // Ended connections stay listed until the next accept or Stop, so the done flags are counted
  // rather than the list size.
  for (const auto& c : m_state->connections) open += c->done.load() ? 0 : 1;
  return open;
}

}  // namespace sim::playback
