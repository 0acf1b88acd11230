// Recorder: listeners, accept loops and the shared context of one simulated recorder.
#include "sim/recorder.h"

#include "sim/acceptor.h"
#include "sim/connection_set.h"
#include "sim/control_channel.h"
#include "sim/plain_connection.h"
#include "sim/recorder_context.h"
#include "sim/tagged_connection.h"

namespace sim {

// Brings a simulated recorder up and down. Start checks the RSA key, builds the shared context,
// opens the ports the generation needs and only then starts one accept loop per port. Each
// accepted socket is handed to the handler for its port, and all handlers work on the same
// RecorderContext, from which the query methods also read. Stop raises the context's stopping
// flag, then ends the accept loops and the connections.
Recorder::Recorder() = default;

// Also runs when Start gives up halfway, so Stop has to cope with a recorder that has no acceptors
// yet.
Recorder::~Recorder() {
  Stop();
}

std::unique_ptr<Recorder> Recorder::Start(RecorderConfig config,
                                          std::unique_ptr<PictureSource> pictures) {
  auto key = RsaKey::Make(config.rsaPrimeP, config.rsaPrimeQ, config.rsaExponent);
  if (!key) return nullptr;
  if (!pictures) pictures = MakeOpaquePictureSource();

  std::unique_ptr<Recorder> recorder(new Recorder());
  recorder->m_connections = std::make_unique<ConnectionSet>();
  // Copied out because config is moved into the context on the next statement.
  const Generation generation = config.generation;
  recorder->m_context =
      std::make_unique<RecorderContext>(std::move(config), std::move(pictures), *key);
  RecorderContext& context = *recorder->m_context;

  platform::TcpListener main =
      platform::TcpListener::Listen(context.config.bindAddress, context.config.port);
  if (!main.Valid()) return nullptr;
  // Stay unopened outside the plain generation, which leaves both control ports in the context at
  // 0.
  platform::TcpListener first, second;
  if (generation == Generation::kPlain) {
    first =
        platform::TcpListener::Listen(context.config.bindAddress, context.config.controlFirstPort);
    second =
        platform::TcpListener::Listen(context.config.bindAddress, context.config.controlSecondPort);
    if (!first.Valid() || !second.Valid()) return nullptr;
    context.controlFirstPort = first.Port();
    context.controlSecondPort = second.Port();
  }
  context.mainPort = main.Port();
  recorder->m_port = main.Port();

  auto count_main = [&context] { context.counters.Add(&RecorderCounters::connectionsAccepted); };
  auto count_control = [&context] {
    context.counters.Add(&RecorderCounters::controlConnectionsAccepted);
  };
  // Every handler counts itself as open while it runs.
  auto serve = [&context](void (*handler)(RecorderContext&, platform::TcpSocket)) {
    // The handler is captured by value because the parameter is gone once serve returns. The
    // context can be captured by reference: it sits on the heap and does not move when the
    // recorder's pointer is returned.
    return [&context, handler](platform::TcpSocket socket) {
      // A recorder streams in many small messages; held back until the client acknowledges
      // the previous one, each would wait for the client's delayed acknowledgement. Some
      // recorders do keep Nagle's algorithm on; `nagle` plays one.
      socket.SetNoDelay(!context.config.nagle);
      context.counters.Add(&RecorderCounters::openConnections);
      handler(context, std::move(socket));
      context.counters.Add(&RecorderCounters::openConnections, -1);
    };
  };

  auto start = [&](platform::TcpListener listener, ConnectionSet::Body body,
                   Acceptor::OnAccept on_accept) {
    auto acceptor = std::make_unique<Acceptor>();
    if (!acceptor->Start(listener, *recorder->m_connections, std::move(body),
                         std::move(on_accept))) {
      return false;
    }
    recorder->m_acceptors.push_back(std::move(acceptor));
    return true;
  };
  bool started = false;
  switch (generation) {
    case Generation::kTagged:
      started = start(main, serve(&ServeTaggedConnection), count_main);
      break;
    case Generation::kPlain:
      // The control ports start accepting before the main port, whose hello sends clients to them.
      // The chain ends at the first failure.
      started = start(first, serve(&ServeControlFirst), count_control) &&
                start(second, serve(&ServeControlSecond), count_control) &&
                start(main, serve(&ServePlainConnection), count_main);
      break;
    case Generation::kRefuse:
      started = start(main, serve(&ServeRefusingConnection), count_main);
      break;
  }
  if (!started) return nullptr;  // the destructor stops what did start
  return recorder;
}

uint16_t Recorder::ControlFirstPort() const {
  return m_context->controlFirstPort;
}
uint16_t Recorder::ControlSecondPort() const {
  return m_context->controlSecondPort;
}

void Recorder::Stop() {
  // Held until everything has stopped, so a second caller returns only after the first has
  // finished.
  std::lock_guard<std::mutex> lock(m_stopMutex);
  if (m_stopped) return;
  m_stopped = true;
  if (m_context) m_context->stopping.store(true, std::memory_order_release);
  // The accept loops go first, since they were given the connection set that StopAll then ends.
  for (auto& acceptor : m_acceptors) acceptor->Stop();
  if (m_connections) m_connections->StopAll();
}

std::vector<ClientMessage> Recorder::Received() const {
  return m_context->log.Snapshot();
}

void Recorder::SetMessageSink(std::function<void(const ClientMessage&)> sink) {
  m_context->log.SetSink(std::move(sink));
}

bool Recorder::WaitFor(std::function<bool(const std::vector<ClientMessage>&)> predicate,
                       int timeout_ms) const {
  return m_context->log.WaitFor(predicate, timeout_ms);
}

RecorderCounters Recorder::Counters() const {
  return m_context->counters.Snapshot();
}

// The reference is valid as long as the recorder. Ports configured as 0 still read 0 here; Port()
// has the real one.
const RecorderConfig& Recorder::Config() const {
  return m_context->config;
}

}  // namespace sim
