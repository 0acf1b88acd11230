// SessionHarness: the live client's steps run against an in-process recorder.
#include "tests/live_sim/session_harness.h"

#include <cstring>

#include "live/command_queue.h"
#include "live/connection.h"
#include "live/plain_login.h"
#include "live/requests.h"
#include "platform/tick.h"
#include "ptz/control_channel.h"

namespace testing_support {

// Returns true so that the session carries on as if the picture had been made. The values are
// atomic, so tests read them without the lock.
bool RecordingHooks::RecreatePicture(int width, int height) {
  recreated++;
  lastWidth = width;
  lastHeight = height;
  return true;
}

void RecordingHooks::MediaPicture(const live::MediaHeader& header, uint8_t* picture,
                                  size_t length) {
  std::lock_guard<std::mutex> guard(lock);
  lastMedia = header;
  // Copies the bytes, so a test can look at them after the caller has reused its buffer. Only the
  // first kKeptPictures are kept, which bounds the memory, while mediaPictures goes on counting.
  if (firstPictures.size() < kKeptPictures) firstPictures.emplace_back(picture, picture + length);
  mediaPictures++;
}

void RecordingHooks::StillPicture(const uint8_t* jpeg, size_t length, bool snapshot) {
  std::lock_guard<std::mutex> guard(lock);
  lastStill.assign(jpeg, jpeg + length);
  lastStillSnapshot = snapshot;
}

void RecordingHooks::IoInputTriggered(const std::string& date, const std::string& time,
                                      const std::string& message) {
  std::lock_guard<std::mutex> guard(lock);
  ioMessages.push_back(date + " " + time + " " + message);
}

std::u16string Port16(uint16_t port) {
  std::string text = std::to_string(port);
  // Widening each character is enough because the text holds only the digits 0 to 9.
  return std::u16string(text.begin(), text.end());
}

std::vector<uint32_t> Codes(const std::vector<sim::ClientMessage>& log,
                            sim::Connection connection) {
  std::vector<uint32_t> codes;
  for (const auto& m : log) {
    if (m.connection == connection) codes.push_back(m.code);
  }
  return codes;
}

uint32_t LastCode(const std::vector<sim::ClientMessage>& log, sim::Connection connection) {
  auto codes = Codes(log, connection);
  return codes.empty() ? 0xFFFFFFFFu : codes.back();
}

SessionHarness::SessionHarness(sim::RecorderConfig config, std::u16string user,
                               std::u16string password)
    : m_recorder(sim::Recorder::Start(std::move(config))) {
  // The recorder must already be running here, since the login uses the port it reports.
  m_session.login = {u"127.0.0.1", Port16(m_recorder->Port()), std::move(user),
                     std::move(password)};
  m_session.hooks = &m_hooks;
  m_session.controlLinkFactory = ptz::MakeControlChannelFactory();
  m_session.sessionLock = platform::NamedMutex::Create("ClientMutex");
  m_session.ptzLock = platform::NamedMutex::Create("ClientMutexPtz");
  m_session.paintLock = platform::NamedMutex::Create("PaintMutex");
}

SessionHarness::~SessionHarness() {
  // The threads use the connections and the ring, so they are joined before anything is closed. It
  // does nothing when the loop was never started or is already stopped.
  StopNetworkLoop();
  m_session.mainConnection.Close();
  m_session.mediaConnection.Close();
  m_session.eventConnection.Close();
  m_session.controlLink.reset();
  m_recorder->Stop();
}

uint32_t SessionHarness::LoginPlain() {
  // The two results read in opposite ways: OpenMainConnection returns nonzero on failure,
  // RunControlLogin returns false.
  if (live::OpenMainConnection(m_session)) return kNotPlain;
  if (m_session.hello.Word(0) != live::kPlainHello) return kNotPlain;
  if (!live::RunControlLogin(m_session)) return kControlLoginFailed;
  // The buffer has to exist and be tied to the main connection before the credentials are
  // exchanged.
  m_session.buffer = std::make_unique<live::MessageBuffer>();
  m_session.buffer->socket = m_session.mainConnection;
  m_session.loginPending = 1;
  uint32_t error = live::RunPlainCredentials(m_session);
  if (error == 0) {
    m_session.loginPending = 0;
    // Set only after a full login. The network loop runs while this is nonzero, so it ends at once
    // after a failed login.
    m_session.running = 1;
  }
  return error;
}

bool SessionHarness::Command(uint32_t code, std::vector<uint8_t> payload) {
  // Writes the slot directly instead of waiting for it as Queue does, so it is for use only while
  // no network loop is running. The flag is set after the slot is filled.
  m_session.pending.Set(code, payload.data(), static_cast<uint32_t>(payload.size()));
  m_session.commandPending = 1;
  return live::SendQueuedCommand(m_session);
}

live::CommandHandOff SessionHarness::Queue(uint32_t code, std::vector<uint8_t> payload) {
  m_session.outgoing.Set(code, payload.data(), static_cast<uint32_t>(payload.size()));
  return live::QueueCommand(m_session);
}

void SessionHarness::StartNetworkLoop() {
  m_loopEnded = false;
  m_consumerStop = false;
  m_network = std::thread([this] {
    uint32_t error = 0;
    while (m_session.running.load()) {
      if (!live::SendQueuedCommand(m_session)) {
        // SendQueuedCommand tells only success or failure, so a fixed number stands for the error.
        error = 65016;
        break;
      }
      if ((error = live::RunStream(m_session)) != 0) break;
      platform::SleepMs(1);
    }
    // A stop by the teardown is no error: its closed socket is what ended the exchange.
    if (!m_session.running.load()) error = 0;
    // The error is stored before the flag, because WaitLoopEnded reads it as soon as it sees the
    // flag set.
    m_loopError = error;
    m_loopEnded = true;
  });
  m_consumer = std::thread([this] {
    live::StreamRing& ring = m_session.buffer->ring;
    while (!m_consumerStop.load()) {
      while (ring.Available() > 0) {
        const uint32_t slot = ring.ReadCount();
        {
          std::lock_guard<std::mutex> guard(consumedLock);
          const uint32_t size = ring.Info(slot).frameSize;
          // The slot belongs to the reader until Consume, so everything needed is copied before
          // that. framesConsumed goes up last, so a test that sees the count finds the size
          // already stored.
          consumedSizes.push_back(size);
          consumedFirstBytes.emplace_back(ring.Slot(slot),
                                          ring.Slot(slot) + std::min<uint32_t>(size, 64));
        }
        ring.Consume();
        framesConsumed++;
      }
      platform::SleepMs(5);
    }
  });
}

bool SessionHarness::WaitLoopEnded(int timeout_ms, uint32_t* error) {
  const uint32_t start = platform::TickCount();
  while (!m_loopEnded.load()) {
    // On a timeout the caller's error variable is left as it was.
    if (platform::TicksSince(start) > static_cast<uint32_t>(timeout_ms)) return false;
    platform::SleepMs(5);
  }
  if (error) *error = m_loopError.load();
  return true;
}

uint32_t SessionHarness::StopNetworkLoop() {
  // A second call, such as the one from the destructor, returns 0 and not the error of the loop.
  if (!m_network.joinable()) return 0;
  // Cleared before the shutdown, so that the loop takes the failing connection for a stop and not
  // for an error. The shutdown wakes a thread that is waiting for data.
  m_session.running = 0;
  m_session.closing = 1;
  m_session.mainConnection.Shutdown();
  m_network.join();
  // The consumer is stopped after the network thread, so the ring is still being emptied while
  // that thread finishes.
  m_consumerStop = true;
  m_consumer.join();
  return m_loopError.load();
}

}  // namespace testing_support
