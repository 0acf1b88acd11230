// Drives the live client's login and exchanges against the simulated recorder, the way the
// session threads do, so a test can stop at any step and look at both sides.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "live/command_queue.h"
#include "live/live_session.h"
#include "sim/recorder.h"

namespace testing_support {

// Records what the session asks of its live view.
class RecordingHooks : public live::SessionHooks {
 public:
  bool RecreatePicture(int width, int height) override;
  void StartPresentationTimer() override { timerStarts++; }
  void StopPresentationTimer() override { timerStops++; }
  void MediaPicture(const live::MediaHeader& header, uint8_t* picture, size_t length) override;
  void StillPicture(const uint8_t* jpeg, size_t length, bool snapshot) override;
  void IoInputTriggered(const std::string& date, const std::string& time,
                        const std::string& message) override;

  std::atomic<int> timerStarts{0}, timerStops{0}, mediaPictures{0}, recreated{0};
  std::atomic<int> lastWidth{0}, lastHeight{0};
  std::mutex lock;
  std::vector<uint8_t> lastStill;
  bool lastStillSnapshot = false;
  std::vector<std::string> ioMessages;  // "date time message"
  live::MediaHeader lastMedia;
  static constexpr size_t kKeptPictures = 120;
  std::vector<std::vector<uint8_t>> firstPictures;  // the first kKeptPictures payloads
};

class SessionHarness {
 public:
  explicit SessionHarness(sim::RecorderConfig config, std::u16string user = u"admin",
                          std::u16string password = u"1234");
  ~SessionHarness();

  sim::Recorder& Recorder() { return *m_recorder; }
  live::LiveSession& Session() { return m_session; }
  RecordingHooks& Hooks() { return m_hooks; }

  // Plain protocol up to the accepted client check. Returns 0 or the error of the step that
  // failed; kControlLoginFailed when the control channel refused.
  static constexpr uint32_t kControlLoginFailed = 0xC0;
  static constexpr uint32_t kNotPlain = 0xC1;
  uint32_t LoginPlain();
  // Sends one command through the pending slot on this thread. False when it failed.
  bool Command(uint32_t code, std::vector<uint8_t> payload = {});
  // Starts the network loop (queued command, then the stream) on its own thread, with a
  // consumer that empties the ring as the presentation timer would.
  void StartNetworkLoop();
  // Stops the loop as the teardown does and returns the error that ended it (0: stopped).
  uint32_t StopNetworkLoop();
  // The error the loop ended with by itself, once it has ended (waits at most timeout_ms).
  bool WaitLoopEnded(int timeout_ms, uint32_t* error);
  // Queues a command from this thread as the user interface does.
  live::CommandHandOff Queue(uint32_t code, std::vector<uint8_t> payload = {});

  std::atomic<uint32_t> framesConsumed{0};
  std::vector<uint32_t> consumedSizes;  // guarded by consumedLock
  std::vector<std::vector<uint8_t>> consumedFirstBytes;
  std::mutex consumedLock;

 private:
  std::unique_ptr<sim::Recorder> m_recorder;
  live::LiveSession m_session;
  RecordingHooks m_hooks;
  std::thread m_network;
  std::thread m_consumer;
  std::atomic<bool> m_consumerStop{false};
  std::atomic<bool> m_loopEnded{false};
  std::atomic<uint32_t> m_loopError{0};
};

std::vector<uint32_t> Codes(const std::vector<sim::ClientMessage>& log, sim::Connection connection);
std::u16string Port16(uint16_t port);
// The code of the last message on `connection`, or 0xFFFFFFFF when there is none.
uint32_t LastCode(const std::vector<sim::ClientMessage>& log, sim::Connection connection);

}  // namespace testing_support
