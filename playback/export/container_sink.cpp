// ContainerSink: the pictures' times and the end of the file.
#include "playback/export/container_sink.h"

#include "playback/system_time.h"

namespace playback {
namespace {

constexpr int64_t kFileTimesPerMs = 10000;
constexpr int64_t kNominalPictureMs = 40;

}  // namespace

ContainerSink::ContainerSink(RpbPlayState& play, media::PictureRecorderSettings settings)
    : m_play(play), m_recorder(std::move(settings)) {}

// For 100 pictures over 10 seconds, picture 50 lies at 5000 ms; without usable times it lies at 50
// * 40 = 2000 ms.
int64_t ContainerSink::PictureTimeMs(int64_t start, int64_t end, uint32_t index,
                                     uint32_t pictures) {
  if (pictures == 0 || end <= start) return int64_t{index} * kNominalPictureMs;
  return (InterpolateFileTime(start, end, index, pictures) - start) / kFileTimesPerMs;
}

void ContainerSink::ShowPicture(uint8_t* payload, size_t length) {
  int64_t start = 0, end = 0;
  m_play.Times(&start, &end);
  // Read before the count goes up, so the first picture has index 0 and lies at the recording's
  // start.
  const uint32_t index = m_play.shown.load();
  m_recorder.Add(payload, length, PictureTimeMs(start, end, index, m_play.pictures.load()));
  // Counted whatever became of it, as the player counts: the play must still reach its end.
  m_play.shown.fetch_add(1);
}

// The recorder's own failure comes first; m_noStart counts only while the recorder reports none.
RecordingSink::Failure ContainerSink::Failed() const {
  switch (m_recorder.Failed()) {
    case media::PictureRecorder::Failure::kNone:
      return m_noStart ? Failure::kNotContainable : Failure::kNone;
    case media::PictureRecorder::Failure::kWriteFailed:
      return Failure::kWriteFailed;
    case media::PictureRecorder::Failure::kSizeChanged:
    case media::PictureRecorder::Failure::kMasked:
      return Failure::kNotContainable;
  }
  return Failure::kWriteFailed;
}

std::string ContainerSink::FailureText() const {
  if (m_recorder.Failed() == media::PictureRecorder::Failure::kNone && m_noStart.load()) {
    return "no key picture with the stream's headers came, so no file could begin";
  }
  return m_recorder.FailureText();
}

bool ContainerSink::Complete() {
  // The last picture lasts as long as every other of the recording.
  int64_t start = 0, end = 0;
  m_play.Times(&start, &end);
  const uint32_t n = m_play.pictures.load();
  // Picture n would start at the recording's end, so the difference is the last picture's length:
  // 3 pictures over 100 ms give 100 - 66 = 34 ms. The test for n > 0 keeps the unsigned n - 1 from
  // wrapping round.
  const int64_t last =
      n > 0 ? PictureTimeMs(start, end, n, n) - PictureTimeMs(start, end, n - 1, n) : 0;
  if (m_recorder.Finish(last)) return true;
  // Nothing written and no failure reported means that no picture could begin the file; the flag
  // makes Failed() return kNotContainable from here on, where the recorder alone would still say
  // kNone.
  if (m_recorder.Written() == 0 && m_recorder.Failed() == media::PictureRecorder::Failure::kNone) {
    m_noStart = true;
  }
  return false;
}

}  // namespace playback
