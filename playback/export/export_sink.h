// ExportSink: the player, with every picture it shows written as the next numbered JPEG file
// of an export's folder.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "media/jpeg/jpeg_encoder.h"
#include "playback/export/export_folder.h"
#include "playback/export/jpeg_file_writers.h"
#include "playback/export/recording_sink.h"
#include "playback/play_state.h"
#include "playback/player.h"

namespace playback {

class ExportSink final : public RecordingSink {
 public:
  // `play` is shared with the client and must outlive the sink. The pictures go to
  // folder/000000.jpg, folder/000001.jpg, ... in the order they are shown. `made` is the
  // folder as prepared for them, which Discard() takes away again. With `encoders` above 0
  // the pictures are encoded and written on that many threads of their own while the next
  // ones decode; with 0 on the receive thread, each before the next is decoded.
  ExportSink(RpbPlayState& play, uint8_t scrambleKey, uint32_t maskTag, std::string folder,
             ExportFolder made = {}, int encoders = 0);
  ~ExportSink() override;

  // The encoder threads worth starting beside the receive thread on this machine.
  static int EncodersForThisMachine();

  // The picture sink; receive thread only.
  uint32_t SetUpWidth() const override { return m_player.SetUpWidth(); }
  uint32_t SetUpHeight() const override { return m_player.SetUpHeight(); }
  void SetUp(uint32_t width, uint32_t height) override { m_player.SetUp(width, height); }
  // Shows the picture and writes it, or hands it to the encoder threads. After the first
  // failure nothing more is written.
  void ShowPicture(uint8_t* payload, size_t length) override;

  // Any thread. With encoder threads, the files written with no gap from the first.
  uint32_t Written() const override;
  uint32_t Rejected() const override { return m_rejected.load(); }
  // Decoded pictures are written upright as the player shows them: none is left out.
  uint32_t Dropped() const override { return 0; }
  Failure Failed() const override { return m_failed.load(); }
  std::string FailureText() const override;

  void AwaitWritten() override;
  // Writes the pictures still with the encoder threads and ends them. After a failed file,
  // removes the files of later pictures that other threads wrote, so that the folder holds
  // the pictures from the first up to the failure. False when a file failed.
  bool Complete() override;
  // Ends the encoder threads without the pictures still waiting (waiting for the files being
  // written), removes the files written, then the folders the preparation made when they are
  // empty.
  void Discard() override;

  // The file of the picture written `index`-th (counting from 0).
  std::string PicturePath(uint32_t index) const;

 private:
  void Fail(Failure failure, std::string text);

  const std::string m_folder;
  const ExportFolder m_made;
  std::atomic<uint32_t> m_rejected{0};
  RpbPlayer m_player;
  media::JpegEncoder m_encoder;
  std::vector<uint8_t> m_buffer;
  std::atomic<uint32_t> m_written{0};  // without encoder threads
  uint32_t m_submitted = 0;            // with them: pictures handed over, receive thread only
  std::unique_ptr<JpegFileWriters> m_writers;
  std::atomic<Failure> m_failed{Failure::kNone};
  mutable std::mutex m_failureLock;
  std::string m_failureText;
};

}  // namespace playback
