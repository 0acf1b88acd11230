// ContainerWriter: upright MPEG-4 pictures, as they are, into a Matroska or MP4 file through
// libavformat. Neither format has a way to turn pictures over that every player honours, so
// the pictures come in turned already.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct AVFormatContext;
struct AVStream;

namespace media {

enum class ContainerFormat { kMatroska, kMp4 };

// The one video stream of a file.
struct ContainerVideo {
  int width = 0;
  int height = 0;
  // The stream headers (visual object sequence, object and layer) that a decoder needs before
  // the first picture; the container keeps them as the codec's set-up.
  std::vector<uint8_t> headers;
  // Pixel aspect ratio: 1:2 for pictures of every other line, shown with their lines doubled.
  int aspectNum = 1;
  int aspectDen = 1;
};

// Used by one thread at a time. The pictures go in as they are, in the order given, with
// times in milliseconds from the first. Each is written once the next one is given, so that
// it lasts until that one; the last lasts what Finish says.
class ContainerWriter {
 public:
  // Creates `path` (replacing a file of that name) and writes the file's header. Null, with
  // libavformat's reason in *error, when it cannot.
  static std::unique_ptr<ContainerWriter> Create(const std::string& path, ContainerFormat format,
                                                 const ContainerVideo& video, std::string* error);
  ContainerWriter(const ContainerWriter&) = delete;
  ContainerWriter& operator=(const ContainerWriter&) = delete;
  // Without Finish, the file is closed as it stands: an MP4 file then has no index.
  ~ContainerWriter();

  // Adds one picture at `timeMs` (above the previous picture's). False, with *error, when the
  // picture before it could not be written; nothing more is written then.
  bool Write(const uint8_t* data, size_t size, int64_t timeMs, bool key, std::string* error);
  // Writes the last picture, lasting `lastDurationMs` (at least 1), and the file's index and
  // closes it. False, with *error, when a write failed.
  bool Finish(int64_t lastDurationMs, std::string* error);

  uint32_t Pictures() const { return m_pictures; }

 private:
  ContainerWriter() = default;
  bool WritePending(int64_t durationMs, std::string* error);
  void Close();

  AVFormatContext* m_context = nullptr;
  AVStream* m_stream = nullptr;
  bool m_failed = false;
  bool m_havePending = false;
  std::vector<uint8_t> m_pending;
  int64_t m_pendingTime = 0;
  bool m_pendingKey = false;
  uint32_t m_pictures = 0;
};

}  // namespace media
