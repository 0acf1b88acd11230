// ContainerSink: every picture of a recording, as the recorder coded it, into one Matroska or
// MP4 file, time-stamped from the recording's start, end and picture count.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "media/container/picture_recorder.h"
#include "playback/export/recording_sink.h"
#include "playback/play_state.h"

namespace playback {

// Stands where the player stands for the receive thread, without decoding: it counts the
// pictures shown as the player does, so that the batches of the play go on as they would.
class ContainerSink final : public RecordingSink {
 public:
  // `play` is shared with the client and must outlive the sink.
  ContainerSink(RpbPlayState& play, media::PictureRecorderSettings settings);

  // The picture sink; receive thread only. The set-up size is only kept: the file takes its
  // size from the stream's own headers.
  uint32_t SetUpWidth() const override { return m_width; }
  uint32_t SetUpHeight() const override { return m_height; }
  void SetUp(uint32_t width, uint32_t height) override {
    m_width = width;
    m_height = height;
  }
  // Puts the picture into the file at its time: picture s of n lies at
  // (end - start) * s / n after the recording's start.
  void ShowPicture(uint8_t* payload, size_t length) override;

  // Any thread.
  uint32_t Written() const override { return m_recorder.Written(); }
  uint32_t Rejected() const override { return m_recorder.Rejected(); }
  uint32_t Dropped() const override { return m_recorder.Dropped(); }
  Failure Failed() const override;
  std::string FailureText() const override;

  // Writes the file's end and gives it its name; false when no picture could start it or a
  // write failed.
  bool Complete() override;
  void Discard() override { m_recorder.Discard(); }

  // Milliseconds after the recording's start of picture `index` of `pictures` between the file
  // times `start` and `end`. A recording whose end is not after its start is taken at 25
  // pictures a second.
  static int64_t PictureTimeMs(int64_t start, int64_t end, uint32_t index, uint32_t pictures);

 private:
  RpbPlayState& m_play;
  media::PictureRecorder m_recorder;
  uint32_t m_width = 320;  // as the player's first set-up
  uint32_t m_height = 240;
  // Complete() found no picture to start the file with.
  std::atomic<bool> m_noStart{false};
};

}  // namespace playback
