// PictureRecorder: where a file starts and ends, the time stamps, and the file's name.
#include "media/container/picture_recorder.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace media {
namespace {

// Recordings of every other line (720 x 240 and 720 x 288) are shown with their lines
// doubled.
bool FieldPicture(int width, int height) {
  return width == 720 && (height == 240 || height == 288);
}

std::string SizeText(int width, int height) {
  return std::to_string(width) + "x" + std::to_string(height);
}

}  // namespace

// The settings are declared before the bitstream in the class, so they are already filled when its
// key and tag mask are read from them.
PictureRecorder::PictureRecorder(PictureRecorderSettings settings)
    : m_settings(std::move(settings)), m_bitstream(m_settings.scrambleKey, m_settings.tagMask) {}

PictureRecorder::~PictureRecorder() {
  // Finish releases the writer, so a finished file is not removed here.
  if (m_writer) Discard();
}

void PictureRecorder::Fail(Failure failure, std::string text) {
  {
    std::lock_guard<std::mutex> guard(m_failureLock);
    m_failureText = std::move(text);
  }
  // Stored after the text, so a thread that sees the failure also finds its reason in FailureText.
  m_failed.store(failure);
}

std::string PictureRecorder::FailureText() const {
  std::lock_guard<std::mutex> guard(m_failureLock);
  return m_failureText;
}

PictureRecorder::Taken PictureRecorder::Start(const StandardPicture& picture,
                                              const std::vector<uint8_t>& bits) {
  ContainerVideo video;
  video.width = picture.width;
  video.height = picture.height;
  // Turning the pictures over keeps the stream headers as they were.
  video.headers.assign(bits.begin(), bits.begin() + picture.headerBytes);
  if (FieldPicture(picture.width, picture.height)) video.aspectDen = 2;
  std::string error;
  m_writer = ContainerWriter::Create(PartPath(), m_settings.format, video, &error);
  if (!m_writer) {
    // Create can fail after it has opened the file, for example while writing the header, so a
    // leftover part file is removed.
    std::error_code ignored;
    std::filesystem::remove(PartPath(), ignored);
    Fail(Failure::kWriteFailed, "cannot write " + m_settings.path + ": " + error);
    return Taken::kStopped;
  }
  m_width = picture.width;
  m_height = picture.height;
  return Taken::kWritten;
}

PictureRecorder::Taken PictureRecorder::Add(uint8_t* payload, size_t length, int64_t timeMs) {
  // A failure leaves the writer open: further pictures are refused, but Finish can still complete
  // the file with those already written.
  if (m_failed.load() != Failure::kNone || m_finished) return Taken::kStopped;
  const StandardPicture picture = m_bitstream.Extract(payload, length, &m_bits);
  if (picture.rejected || picture.type == VopType::kNone) {
    m_rejected.fetch_add(1);
    return Taken::kRejected;
  }
  const bool started = m_writer != nullptr;
  // Until the file has started, the picture's own size stands in; afterwards the file's size
  // counts, since later pictures need not carry a header.
  const int width = started ? m_width : picture.width;
  const int height = started ? m_height : picture.height;
  if (!started && (picture.type != VopType::kIntra || !picture.hasHeader)) {
    // The masks are looked at once the picture size is known.
    m_skipped.fetch_add(1);
    return Taken::kSkipped;
  }
  if (m_bitstream.Masks(width, height)) {
    Fail(Failure::kMasked, "the recorder blacks out parts of the pictures from picture " +
                               std::to_string(m_written.load() + m_skipped.load()) +
                               " on, which only decoded pictures can show");
    return Taken::kStopped;
  }
  if (started && picture.hasHeader && (picture.width != m_width || picture.height != m_height)) {
    Fail(Failure::kSizeChanged, "the pictures change from " + SizeText(m_width, m_height) + " to " +
                                    SizeText(picture.width, picture.height) + " after picture " +
                                    std::to_string(m_written.load()) +
                                    "; a file holds one picture size");
    return Taken::kStopped;
  }
  const std::vector<uint8_t>* bits = &m_bits;
  if (!m_bitstream.TopDown()) {
    if (!m_flipper.Flip(m_bits.data(), m_bits.size(), &m_upright)) {
      m_dropped.fetch_add(1);
      return Taken::kDropped;
    }
    bits = &m_upright;
  }
  if (!started) {
    // Starting comes after the turning, so a first picture that cannot be turned creates no file
    // and the next key picture with headers gets its chance.
    if (const Taken taken = Start(picture, *bits); taken != Taken::kWritten) return taken;
    m_firstTime = timeMs;
  }

  // Times 1000, 1040, 1040 and 1030 become stamps 0, 40, 41 and 42: a repeated or backward time
  // lands one past the last stamp. ContainerWriter needs rising stamps, as their differences
  // become durations.
  int64_t stamp = timeMs - m_firstTime;
  if (stamp <= m_lastStamp) stamp = m_lastStamp + 1;
  // The first picture has no gap before it, as m_lastStamp is still -1, so a file of one picture
  // falls back on the initial 40 ms.
  if (m_lastStamp >= 0) m_lastGap = stamp - m_lastStamp;
  std::string error;
  if (!m_writer->Write(bits->data(), bits->size(), stamp, picture.type == VopType::kIntra,
                       &error)) {
    Fail(Failure::kWriteFailed, "cannot write " + m_settings.path + ": " + error);
    return Taken::kStopped;
  }
  m_lastStamp = stamp;
  m_written.fetch_add(1);
  return Taken::kWritten;
}

bool PictureRecorder::Finish(int64_t lastDurationMs) {
  if (!m_writer) return false;
  std::string error;
  // The last picture has no successor to give its duration, so without one from the caller it
  // repeats the previous gap.
  bool ok = m_writer->Finish(lastDurationMs > 0 ? lastDurationMs : m_lastGap, &error);
  m_writer.reset();
  m_finished = true;
  // An earlier failure, such as a changed picture size, keeps its own reason.
  if (!ok && m_failed.load() == Failure::kNone) {
    Fail(Failure::kWriteFailed, "cannot write " + m_settings.path + ": " + error);
  }
  // What was written stays playable whatever ended the file, so it gets its name.
  std::error_code renamed;
  // The writer has closed the file by now, which matters on platforms that refuse to rename an
  // open file.
  std::filesystem::rename(PartPath(), m_settings.path, renamed);
  if (renamed) {
    if (m_failed.load() == Failure::kNone) {
      Fail(Failure::kWriteFailed, "cannot name " + m_settings.path + ": " + renamed.message());
    }
    ok = false;
  }
  return ok;
}

void PictureRecorder::Discard() {
  // Releasing the writer closes the part file before it is removed.
  m_writer.reset();
  std::error_code ignored;
  std::filesystem::remove(PartPath(), ignored);
  // Finish has moved the file to its final name, so removing the part file alone would leave it
  // behind.
  if (m_finished) std::filesystem::remove(m_settings.path, ignored);
  m_finished = true;
}

}  // namespace media
