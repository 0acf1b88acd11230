// The RTSP push: queue, connection, packets and reconnects.
#include "bridge/rtsp_publisher.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/mem.h>
}

#include <algorithm>
#include <cstring>

namespace bridge {

namespace {

int64_t SteadyMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

std::string ErrorText(int error) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(error, text, sizeof text);
  return text;
}

// The leave-taking of a connection that still stands is short: the server may be going.
constexpr uint32_t kTeardownMs = 1000;
constexpr auto kQueueWait = std::chrono::milliseconds(250);

}  // namespace

std::string UrlForMessages(const std::string& url) {
  const size_t scheme = url.find("://");
  if (scheme == std::string::npos) return url;
  const size_t hostStart = scheme + 3;
  const size_t pathStart = url.find('/', hostStart);
  const size_t at = url.rfind('@', pathStart == std::string::npos ? url.size() : pathStart);
  if (at == std::string::npos || at < hostStart) return url;
  return url.substr(0, hostStart) + url.substr(at + 1);
}

RtspPublisher::RtspPublisher(PublisherSettings settings) : m_settings(std::move(settings)) {
  m_backoff = m_settings.backoffFirstMs;
  // libavformat's own lines would name the address with its credentials; the push reports
  // in its own words.
  av_log_set_level(AV_LOG_QUIET);
}

RtspPublisher::~RtspPublisher() {
  Stop();
}

bool RtspPublisher::Start() {
  if (m_thread.joinable()) return false;
  try {
    m_thread = std::thread([this] { Run(); });
  } catch (const std::system_error&) {
    return false;
  }
  return true;
}

void RtspPublisher::Stop() {
  {
    std::lock_guard<std::mutex> guard(m_lock);
    m_stop = true;
  }
  m_wake.notify_all();
  if (m_thread.joinable()) m_thread.join();
}

void RtspPublisher::Push(PushPicture picture, int64_t time_ms) {
  if (!picture.configLength && picture.bytes.empty()) return;
  {
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_waitForKey && !picture.keyFrame) return;
    m_waitForKey = false;
    if (m_queue.size() >= m_settings.queueLimit) {
      // Later pictures refer to the dropped ones: nothing goes until the next key frame.
      m_queue.clear();
      if (!picture.keyFrame) {
        m_waitForKey = true;
        return;
      }
    }
    m_queue.push_back({std::move(picture), time_ms});
  }
  m_wake.notify_one();
}

int RtspPublisher::Interrupted(void* self) {
  auto* p = static_cast<RtspPublisher*>(self);
  return p->m_stop.load() || SteadyMs() > p->m_deadlineMs.load();
}

void RtspPublisher::Run() {
  while (true) {
    Queued item;
    {
      std::unique_lock<std::mutex> lock(m_lock);
      m_wake.wait_for(lock, kQueueWait, [&] { return m_stop.load() || !m_queue.empty(); });
      if (m_stop.load()) break;
      if (m_queue.empty()) continue;
      item = std::move(m_queue.front());
      m_queue.pop_front();
    }
    Send(item);
  }
  Close(true);
}

void RtspPublisher::Send(Queued& item) {
  PushPicture& picture = item.picture;
  std::vector<uint8_t> config;
  if (picture.configLength > 0) {
    config.assign(picture.bytes.begin(),
                  picture.bytes.begin() + static_cast<std::ptrdiff_t>(picture.configLength));
    m_config = config;
    if (picture.width > 0) {
      m_width = picture.width;
      m_height = picture.height;
    }
  }
  // The server announces the picture size and the configuration once per connection: new
  // ones need a new connection.
  if (m_output && !config.empty() && config != m_openConfig) Close(true);
  if (!m_output) {
    // A connection starts at a key frame, once the stream's headers have been seen.
    if (!picture.keyFrame || m_config.empty() || m_width <= 0) return;
    if (std::chrono::steady_clock::now() < m_retryAt) return;
    if (!Open(m_config, m_width, m_height)) return;
    m_sendConfig = picture.configLength == 0;
  }
  if (m_sendConfig) {
    // Players that join the stream read the headers in-band as well.
    picture.bytes.insert(picture.bytes.begin(), m_openConfig.begin(), m_openConfig.end());
    m_sendConfig = false;
  }
  Write(picture.bytes, picture.keyFrame, item.timeMs);
}

bool RtspPublisher::Open(const std::vector<uint8_t>& config, int width, int height) {
  AVFormatContext* output = nullptr;
  int error = avformat_alloc_output_context2(&output, nullptr, "rtsp", m_settings.url.c_str());
  if (error < 0 || !output) {
    Fail("cannot push to", error);
    return false;
  }
  output->interrupt_callback = {&RtspPublisher::Interrupted, this};
  AVStream* stream = avformat_new_stream(output, nullptr);
  uint8_t* extradata =
      static_cast<uint8_t*>(av_mallocz(config.size() + AV_INPUT_BUFFER_PADDING_SIZE));
  if (!stream || !extradata) {
    av_free(extradata);
    avformat_free_context(output);
    Fail("out of memory for", AVERROR(ENOMEM));
    return false;
  }
  stream->time_base = {1, 1000};
  AVCodecParameters* codec = stream->codecpar;
  codec->codec_type = AVMEDIA_TYPE_VIDEO;
  codec->codec_id = AV_CODEC_ID_MPEG4;
  codec->width = width;
  codec->height = height;
  std::memcpy(extradata, config.data(), config.size());
  codec->extradata = extradata;
  codec->extradata_size = static_cast<int>(config.size());

  AVDictionary* options = nullptr;
  av_dict_set(&options, "rtsp_transport", "tcp", 0);
  m_deadlineMs = SteadyMs() + m_settings.ioTimeoutMs;
  error = avformat_write_header(output, &options);
  av_dict_free(&options);
  if (error < 0) {
    avformat_free_context(output);
    Fail("cannot reach", error);
    return false;
  }
  m_output = output;
  m_openConfig = config;
  m_firstTime = 0;
  m_lastPts = -1;
  m_backoff = m_settings.backoffFirstMs;
  m_connects++;
  m_connected = true;
  if (m_settings.report) {
    m_settings.report("pushing " + std::to_string(width) + "x" + std::to_string(height) +
                      " MPEG-4 to " + UrlForMessages(m_settings.url));
  }
  return true;
}

bool RtspPublisher::Write(const std::vector<uint8_t>& bytes, bool key, int64_t time_ms) {
  AVPacket* packet = av_packet_alloc();
  if (!packet || av_new_packet(packet, static_cast<int>(bytes.size())) < 0) {
    av_packet_free(&packet);
    return false;
  }
  std::memcpy(packet->data, bytes.data(), bytes.size());
  if (m_lastPts < 0) m_firstTime = time_ms;
  // Times from the start of this connection, strictly increasing: a repeated or backwards
  // time (the recorder's clock was set) goes one millisecond past the last.
  int64_t pts = time_ms - m_firstTime;
  if (pts <= m_lastPts) pts = m_lastPts + 1;
  m_lastPts = pts;
  packet->pts = packet->dts = pts;
  packet->stream_index = 0;
  if (key) packet->flags |= AV_PKT_FLAG_KEY;
  av_packet_rescale_ts(packet, {1, 1000}, m_output->streams[0]->time_base);
  m_deadlineMs = SteadyMs() + m_settings.ioTimeoutMs;
  const int error = av_write_frame(m_output, packet);
  av_packet_free(&packet);
  if (error < 0) {
    Close(false);
    Fail("lost", error);
    return false;
  }
  m_sent++;
  return true;
}

void RtspPublisher::Close(bool polite) {
  if (!m_output) return;
  // A lost server gets no TEARDOWN: there is no one to take it, and the wait would only hold
  // the next attempt back.
  m_deadlineMs = SteadyMs() + (polite ? kTeardownMs : 0);
  av_write_trailer(m_output);
  avformat_free_context(m_output);
  m_output = nullptr;
  m_connected = false;
}

void RtspPublisher::Fail(const std::string& what, int error) {
  m_retryAt = std::chrono::steady_clock::now() + std::chrono::milliseconds(m_backoff);
  if (m_settings.report && !m_stop.load()) {
    m_settings.report(what + " " + UrlForMessages(m_settings.url) + ": " + ErrorText(error) +
                      "; trying again in " + std::to_string(m_backoff) + " ms");
  }
  m_backoff = std::min(m_backoff * 2, m_settings.backoffMaxMs);
}

}  // namespace bridge
