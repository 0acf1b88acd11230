// PictureRecorder: the recorder's payloads, with the time each was shown, into one container
// file, without decoding them.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "media/container/container_writer.h"
#include "media/decode/standard_bitstream.h"
#include "media/flip/flip_vertical.h"

namespace media {

struct PictureRecorderSettings {
  std::string path;  // the file to make; it is written under path + ".part" until Finish
  ContainerFormat format = ContainerFormat::kMatroska;
  uint8_t scrambleKey = 0x00;  // the recorder's, as for StreamDecoder
  uint32_t tagMask = 0x00000000;
};

// Used by one thread (Add, then Finish or Discard); the counts and the failure may be read
// from any thread.
//
// The file starts with the first picture that is a key picture carrying the stream's headers,
// since a decoder can begin nowhere else; pictures before it are skipped. The times become
// the pictures' time stamps, counted from that first picture; a time that does not move on is
// moved on by a millisecond, so that every picture keeps its place. Pictures the recorder codes
// bottom row first are turned upright in the compressed domain on the way (no player would
// turn a Matroska file, few an MP4 one); a picture that cannot be turned is dropped with every
// picture after it up to the next key picture, never written the wrong way up among upright
// ones. One file holds one picture
// size: a stream that changes its size ends the file there, and so does a mask the recorder
// asks for, since blacking parts of the picture out would need the pictures decoded and
// encoded again.
class PictureRecorder {
 public:
  enum class Failure {
    kNone,
    kWriteFailed,  // the file could not be made or written
    kSizeChanged,  // the stream went over to another picture size
    kMasked,       // the recorder asks for parts of the picture to be blacked out
  };
  enum class Taken {
    kWritten,
    kRejected,  // StreamDecoder rejects it too, or it holds no picture
    kSkipped,   // before the first key picture with the stream's headers
    kStopped,   // after a failure, nothing more is written
    kDropped,   // could not be turned upright, or is predicted from one that could not
  };

  explicit PictureRecorder(PictureRecorderSettings settings);
  PictureRecorder(const PictureRecorder&) = delete;
  PictureRecorder& operator=(const PictureRecorder&) = delete;
  ~PictureRecorder();  // a file neither finished nor discarded is discarded

  // One payload, shown at `timeMs` on the caller's clock. The payload is worked on in place
  // and is as it was on return.
  Taken Add(uint8_t* payload, size_t length, int64_t timeMs);

  // Writes the file's end and gives it its name, the last picture lasting `lastDurationMs`
  // (the gap before it when 0). True when the file is complete; false when it never started
  // (no picture written) or a write failed (the pictures written before stay playable).
  bool Finish(int64_t lastDurationMs = 0);
  // Removes the file, finished or not.
  void Discard();

  uint32_t Written() const { return m_written.load(); }
  uint32_t Rejected() const { return m_rejected.load(); }
  uint32_t Skipped() const { return m_skipped.load(); }
  uint32_t Dropped() const { return m_dropped.load(); }
  Failure Failed() const { return m_failed.load(); }
  // What failed, for the user; empty before a failure.
  std::string FailureText() const;
  // The picture size of the file; 0 x 0 before it started.
  int Width() const { return m_width; }
  int Height() const { return m_height; }
  bool TopDown() const { return m_bitstream.TopDown(); }

 private:
  Taken Start(const StandardPicture& picture, const std::vector<uint8_t>& bits);
  void Fail(Failure failure, std::string text);
  std::string PartPath() const { return m_settings.path + ".part"; }

  const PictureRecorderSettings m_settings;
  StandardBitstream m_bitstream;
  std::vector<uint8_t> m_bits;
  flip::VerticalFlipper m_flipper;
  std::vector<uint8_t> m_upright;
  std::unique_ptr<ContainerWriter> m_writer;
  bool m_finished = false;
  int m_width = 0;
  int m_height = 0;
  int64_t m_firstTime = 0;
  int64_t m_lastStamp = -1;
  int64_t m_lastGap = 40;

  std::atomic<uint32_t> m_written{0};
  std::atomic<uint32_t> m_rejected{0};
  std::atomic<uint32_t> m_skipped{0};
  std::atomic<uint32_t> m_dropped{0};
  std::atomic<Failure> m_failed{Failure::kNone};
  mutable std::mutex m_failureLock;
  std::string m_failureText;
};

}  // namespace media
