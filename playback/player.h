// RpbPlayer: turns the playback connection's pictures into the picture on the dialog, with
// its time stamp, the slider's position and snapshots.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "media/planar_picture.h"
#include "platform/bitmap.h"
#include "playback/picture_decoder.h"
#include "playback/picture_sink.h"
#include "playback/play_state.h"
#include "playback/render_layout.h"

namespace playback {

// What the player asks of the dialog. Called on the receive thread; the dialog posts to its
// own thread (picture shown, time stamp ready) and copies the picture under its paint lock.
class PlayerView {
 public:
  virtual ~PlayerView() = default;
  // The dialog's client area in pixels; 0 x 0 draws nothing.
  virtual void ClientSize(int* width, int* height) const {
    *width = 0;
    *height = 0;
  }
  // Draws `picture` stretched into `destination` of the client area.
  virtual void Present(const platform::Bitmap& /*picture*/, const Rect& /*destination*/) {}
  // Whether the view would rather have the decoder's planes than its blue-green-red picture
  // (a display that makes its own pixels of them and scales them), sparing the player the
  // decoder's colour conversion. Player thread.
  virtual bool TakesPlanes() const { return false; }
  // Draws the planes, their rows repeated as they say, into `destination`; called instead of
  // Present while TakesPlanes holds.
  virtual void PresentPlanes(const media::PlanarPicture& /*planes*/, const Rect& /*destination*/) {}
  // The time stamp of the picture just drawn, for the dialog's time stamp text.
  virtual void TimeStampReady(const std::string& /*text*/) {}
  // `shown` pictures have been shown; the slider follows.
  virtual void PictureShown(uint32_t /*shown*/) {}
};

// Saves a requested snapshot of the display bitmap (the JPEG file of the snapshot folder).
class SnapshotSink {
 public:
  virtual ~SnapshotSink() = default;
  virtual void SavePicture(const platform::Bitmap& picture) = 0;
};

// The time stamp of picture `shown` (counting from 0) of a file of `pictures` pictures between
// the file times `start` and `end`: start + (end - start) * shown / pictures. None for an
// empty file.
std::optional<std::string> TimeStampOfPicture(int64_t start, int64_t end, uint32_t shown,
                                              uint32_t pictures);

class RpbPlayer : public RpbPictureSink {
 public:
  // Largest picture side the player sets up for; recorders use at most 720 x 576.
  static constexpr uint32_t kMaxSide = 2048;

  // What the pictures are decoded into: the display bitmap, or, for a player that shows
  // nothing (an export), the decoder's own planes, with the field repairs left to whoever
  // reads them (the planes' row repeat). A planar player has no bitmap: nothing is presented
  // and no snapshot is saved.
  enum class Output { kBitmap, kPlanar };

  // `view`, `snapshots` and `decoders` may be empty; `play` and `view` must outlive the
  // player. Sets up for 320 x 240, as at the dialog's creation.
  RpbPlayer(RpbPlayState& play, PlayerView* view, PictureDecoderFactory decoders,
            SnapshotSink* snapshots, Output output = Output::kBitmap);

  uint32_t SetUpWidth() const override { return m_setUpWidth; }
  uint32_t SetUpHeight() const override { return m_setUpHeight; }
  // A size the player cannot hold (0, or a side beyond kMaxSide) or a decoder that cannot
  // begin leaves it without a bitmap: pictures are then counted but not drawn.
  void SetUp(uint32_t width, uint32_t height) override;
  // Decodes into the bitmap and draws it. A payload refused because its picture is larger
  // than the set-up (a recording that changes size) sets the player up again at that size,
  // up to kMaxSide, and is decoded again.
  void ShowPicture(uint8_t* payload, size_t length) override;
  // Draws the bitmap, saves a requested snapshot, prepares the time stamp.
  void Render();

  bool HasBitmap() const { return !m_bitmap.Empty(); }
  const platform::Bitmap& Bitmap() const { return m_bitmap; }
  // The latest picture of a planar player (empty for a bitmap one).
  const media::PlanarFrame& Planar() const { return m_planar; }
  // A bitmap or planes to decode into.
  bool HasPicture() const { return !m_bitmap.Empty() || !m_planar.Empty(); }
  // The time stamp of the latest picture drawn; empty before one (or for an empty file).
  std::string TimeStampText() const;

 private:
  // Decodes one payload into the bitmap or the planes (those of the export, or with
  // `forView` those the view takes); true when it gave a picture.
  bool DecodePicture(uint8_t* payload, size_t length, bool forView);
  // Whether the picture about to be decoded goes to the view as planes: the view takes them,
  // no snapshot waits for the bitmap, and the decoder has read a picture and found no mask.
  bool PlanesForView() const;
  // After a refused payload: sets up at the size it announced. False when none was refused or
  // the size is beyond kMaxSide.
  bool SetUpForRefusedSize();

  RpbPlayState& m_play;
  PlayerView* const m_view;
  const PictureDecoderFactory m_decoders;
  SnapshotSink* const m_snapshots;
  const Output m_output;

  uint32_t m_setUpWidth = 0;
  uint32_t m_setUpHeight = 0;
  std::unique_ptr<PictureDecoder> m_decoder;
  platform::Bitmap m_bitmap;
  media::PlanarFrame m_planar;
  // The planes the view takes, at the set-up size, and whether the picture standing is the one
  // in them rather than in the bitmap.
  media::PlanarFrame m_viewPlanes;
  bool m_viewPlanesStand = false;
  bool m_decodedSinceSetUp = false;
  mutable std::mutex m_stampLock;
  std::string m_timeStamp;
};

}  // namespace playback
