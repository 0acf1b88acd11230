// Pushing a camera's MPEG-4 video, as it came, to an RTSP server with libavformat's RTSP
// output over TCP, connecting again whenever the server goes away.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct AVFormatContext;

namespace bridge {

// One picture of the push: MPEG-4 as the recorder coded it, cleaned for a standard decoder.
struct PushPicture {
  std::vector<uint8_t> bytes;
  // Bytes of stream headers (visual object sequence, object, layer) before the picture, when
  // it carries them; 0 otherwise.
  size_t configLength = 0;
  bool keyFrame = false;
  // The size the headers announce; 0 x 0 without them.
  int width = 0;
  int height = 0;
};

struct PublisherSettings {
  std::string url;  // rtsp://SERVER[:PORT]/PATH, credentials allowed
  // The waits between attempts after the server refused or went away: doubling.
  uint32_t backoffFirstMs = 500;
  uint32_t backoffMaxMs = 10000;
  // The longest one exchange with the server may take (connect, announce, a write).
  uint32_t ioTimeoutMs = 5000;
  // Pictures waiting to go out. When the server is slower, the waiting ones are dropped and the
  // push goes on at the next key frame: the camera's session never waits for the server.
  size_t queueLimit = 50;
  // Told of every connect and of every loss, with a line for the user; on the push's thread.
  std::function<void(const std::string& line)> report;
};

class RtspPublisher {
 public:
  explicit RtspPublisher(PublisherSettings settings);
  ~RtspPublisher();  // Stop()
  RtspPublisher(const RtspPublisher&) = delete;
  RtspPublisher& operator=(const RtspPublisher&) = delete;

  // Starts the push's thread. False when it could not start.
  bool Start();
  // Ends the push (with a TEARDOWN when connected); returns once its thread has ended.
  void Stop();

  // Any thread, never waits: queues one picture with its time in milliseconds.
  void Push(PushPicture picture, int64_t time_ms);

  uint64_t PicturesSent() const { return m_sent.load(); }
  uint32_t Connects() const { return m_connects.load(); }
  bool Connected() const { return m_connected.load(); }

 private:
  struct Queued {
    PushPicture picture;
    int64_t timeMs;
  };
  using Deadline = std::chrono::steady_clock::time_point;

  void Run();
  void Send(Queued& item);
  bool Open(const std::vector<uint8_t>& config, int width, int height);
  bool Write(const std::vector<uint8_t>& bytes, bool key, int64_t time_ms);
  void Close(bool polite);
  void Fail(const std::string& what, int error);
  static int Interrupted(void* self);

  const PublisherSettings m_settings;
  std::thread m_thread;
  std::atomic<bool> m_stop{false};
  std::atomic<uint64_t> m_sent{0};
  std::atomic<uint32_t> m_connects{0};
  std::atomic<bool> m_connected{false};

  std::mutex m_lock;  // guards the queue
  std::condition_variable m_wake;
  std::deque<Queued> m_queue;
  bool m_waitForKey = false;

  // The push's thread alone.
  AVFormatContext* m_output = nullptr;
  std::atomic<int64_t> m_deadlineMs{0};  // the current exchange's end, on the steady clock
  std::vector<uint8_t> m_config;         // the newest configuration headers seen
  std::vector<uint8_t> m_openConfig;     // those the connection was opened with
  int m_width = 0, m_height = 0;
  int64_t m_firstTime = 0;
  int64_t m_lastPts = -1;
  bool m_sendConfig = false;
  Deadline m_retryAt{};
  uint32_t m_backoff = 0;
};

// `url` without the user name and password it may carry, for messages.
std::string UrlForMessages(const std::string& url);

}  // namespace bridge
