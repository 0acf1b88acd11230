// ContainerWriter over libavformat's Matroska and MP4 muxers.
#include "media/container/container_writer.h"

#include <algorithm>
#include <climits>
#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/error.h>
#include <libavutil/mem.h>
}

namespace media {
namespace {

// Packs finished MPEG-4 pictures into a container through libavformat, without encoding anything.
// Create builds the context with its single video stream and writes the header. Write then holds
// each picture back until the next one arrives, because only the next time stamp tells how long
// the held one lasts; WritePending turns the held picture into a packet. Finish sends out the last
// held picture, writes the trailer and closes the file. A failed packet sets m_failed, which stops
// further pictures but not the trailer.
constexpr AVRational kMilliseconds{1, 1000};

std::string ErrorText(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

const char* MuxerName(ContainerFormat format) {
  return format == ContainerFormat::kMp4 ? "mp4" : "matroska";
}

}  // namespace

std::unique_ptr<ContainerWriter> ContainerWriter::Create(const std::string& path,
                                                         ContainerFormat format,
                                                         const ContainerVideo& video,
                                                         std::string* error) {
  // Recorders send at most 720 x 576.
  if (video.width <= 0 || video.height <= 0 || video.width > 8192 || video.height > 8192 ||
      video.headers.size() > INT_MAX / 2 || video.aspectNum <= 0 || video.aspectDen <= 0) {
    *error = "no picture size to write";
    return nullptr;
  }
  // From here on every early return destroys the writer, and its Close releases the context and
  // any open file.
  std::unique_ptr<ContainerWriter> writer(new ContainerWriter());
  int result =
      avformat_alloc_output_context2(&writer->m_context, nullptr, MuxerName(format), path.c_str());
  if (result < 0 || writer->m_context == nullptr) {
    *error = ErrorText(result);
    return nullptr;
  }
  AVStream* stream = avformat_new_stream(writer->m_context, nullptr);
  if (stream == nullptr) {
    *error = ErrorText(AVERROR(ENOMEM));
    return nullptr;
  }
  writer->m_stream = stream;
  stream->time_base = kMilliseconds;
  AVCodecParameters* codec = stream->codecpar;
  codec->codec_type = AVMEDIA_TYPE_VIDEO;
  codec->codec_id = AV_CODEC_ID_MPEG4;
  codec->width = video.width;
  codec->height = video.height;
  codec->format = AV_PIX_FMT_YUV420P;
  codec->sample_aspect_ratio = AVRational{video.aspectNum, video.aspectDen};
  stream->sample_aspect_ratio = codec->sample_aspect_ratio;
  if (!video.headers.empty()) {
    const size_t size = video.headers.size();
    // libavcodec wants zeroed padding behind the extradata because its readers may run past the
    // end. The buffer has to come from libavutil's allocator, since freeing the context frees it
    // too.
    codec->extradata = static_cast<uint8_t*>(av_mallocz(size + AV_INPUT_BUFFER_PADDING_SIZE));
    if (codec->extradata == nullptr) {
      *error = ErrorText(AVERROR(ENOMEM));
      return nullptr;
    }
    std::memcpy(codec->extradata, video.headers.data(), size);
    codec->extradata_size = static_cast<int>(size);
  }
  result = avio_open(&writer->m_context->pb, path.c_str(), AVIO_FLAG_WRITE);
  if (result < 0) {
    *error = ErrorText(result);
    return nullptr;
  }
  // The muxer may replace the stream's time base in this call, which is why WritePending rescales
  // every packet instead of relying on milliseconds.
  result = avformat_write_header(writer->m_context, nullptr);
  if (result < 0) {
    *error = ErrorText(result);
    return nullptr;
  }
  return writer;
}

ContainerWriter::~ContainerWriter() {
  Close();
}

void ContainerWriter::Close() {
  if (m_context == nullptr) return;
  // Freeing the context does not close a file opened with avio_open, so this has to come first.
  if (m_context->pb != nullptr) avio_closep(&m_context->pb);
  avformat_free_context(m_context);
  m_context = nullptr;
  m_stream = nullptr;
}

bool ContainerWriter::WritePending(int64_t durationMs, std::string* error) {
  if (!m_havePending) return true;
  // Cleared before the attempt, so a picture that fails is not tried again by Finish.
  m_havePending = false;
  AVPacket* packet = av_packet_alloc();
  int result = packet != nullptr ? av_new_packet(packet, static_cast<int>(m_pending.size()))
                                 : AVERROR(ENOMEM);
  if (result == 0) {
    std::memcpy(packet->data, m_pending.data(), m_pending.size());
    packet->pts = m_pendingTime;
    packet->dts = m_pendingTime;  // no picture is stored ahead of its turn
    packet->duration = std::max<int64_t>(durationMs, 1);
    packet->stream_index = m_stream->index;
    if (m_pendingKey) packet->flags |= AV_PKT_FLAG_KEY;
    av_packet_rescale_ts(packet, kMilliseconds, m_stream->time_base);
    result = av_write_frame(m_context, packet);
  }
  // av_write_frame leaves the packet with its caller, so it is freed here after success and
  // failure alike; a null packet is accepted.
  av_packet_free(&packet);
  if (result < 0) {
    m_failed = true;
    *error = ErrorText(result);
    return false;
  }
  ++m_pictures;
  return true;
}

bool ContainerWriter::Write(const uint8_t* data, size_t size, int64_t timeMs, bool key,
                            std::string* error) {
  if (m_failed || m_context == nullptr || size == 0 || size > INT_MAX / 2) {
    if (error->empty()) *error = "the picture cannot be written";
    return false;
  }
  // With pictures at 0, 40 and 120 ms, the second call writes the first picture with a duration of
  // 40 and the third writes the second with 80. On the first call nothing is pending and the
  // difference goes unused.
  if (!WritePending(timeMs - m_pendingTime, error)) return false;
  m_pending.assign(data, data + size);
  m_pendingTime = timeMs;
  m_pendingKey = key;
  m_havePending = true;
  return true;
}

bool ContainerWriter::Finish(int64_t lastDurationMs, std::string* error) {
  if (m_context == nullptr) return false;
  bool ok = !m_failed && WritePending(lastDurationMs, error);
  // The index goes in even after a failed picture: the pictures before it stay playable.
  const int result = av_write_trailer(m_context);
  if (result < 0 && ok) {
    *error = ErrorText(result);
    ok = false;
  }
  if (m_context->pb != nullptr) {
    // Output is buffered, so an error such as a full disk may show only after this flush; it must
    // be read before Close drops the I/O context.
    avio_flush(m_context->pb);
    if (m_context->pb->error < 0 && ok) {
      *error = ErrorText(m_context->pb->error);
      ok = false;
    }
  }
  Close();
  return ok;
}

}  // namespace media
