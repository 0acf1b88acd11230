// RpbPlayer: set-up, decoding into the display bitmap, line repairs, drawing and time stamps.
#include "playback/player.h"

#include <algorithm>

#include "playback/line_repair.h"
#include "playback/system_time.h"

namespace playback {

std::optional<std::string> TimeStampOfPicture(int64_t start, int64_t end, uint32_t shown,
                                              uint32_t pictures) {
  if (pictures == 0) return std::nullopt;
  return FormatTimeStamp(FromFileTime(InterpolateFileTime(start, end, shown, pictures)));
}

RpbPlayer::RpbPlayer(RpbPlayState& play, PlayerView* view, PictureDecoderFactory decoders,
                     SnapshotSink* snapshots, Output output)
    : m_play(play),
      m_view(view),
      m_decoders(std::move(decoders)),
      m_snapshots(snapshots),
      m_output(output) {
  SetUp(320, 240);
}

void RpbPlayer::SetUp(uint32_t width, uint32_t height) {
  m_setUpWidth = width;
  m_setUpHeight = height;
  m_decoder.reset();
  m_bitmap = platform::Bitmap();
  m_planar = media::PlanarFrame();
  m_viewPlanes = media::PlanarFrame();
  m_viewPlanesStand = false;
  m_decodedSinceSetUp = false;
  if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide) return;
  const int w = static_cast<int>(width);
  const int h = static_cast<int>(height);
  if (m_decoders) {
    m_decoder = m_decoders();
    if (!m_decoder || !m_decoder->Begin(w, h)) {
      m_decoder.reset();
      return;
    }
  }
  if (m_output == Output::kPlanar) {
    m_planar.Resize(w, h, RowRepeatFor(w, h));
  } else {
    m_bitmap.Resize(w, DisplayHeight(w, h));
  }
}

bool RpbPlayer::PlanesForView() const {
  // The first picture after a set-up is a bitmap: a mask comes with the pictures, and the
  // decoder knows of none before it has read one.
  return !m_bitmap.Empty() && m_view && m_view->TakesPlanes() &&
         m_play.snapshotRequested.load() == 0 && m_decodedSinceSetUp && m_decoder &&
         !m_decoder->HoldsMask();
}

bool RpbPlayer::DecodePicture(uint8_t* payload, size_t length, bool forView) {
  if (!m_decoder || !HasPicture()) return false;
  if (!m_planar.Empty()) return m_decoder->DecodePlanar(payload, length, m_planar);
  if (forView) {
    const int w = static_cast<int>(m_setUpWidth);
    const int h = static_cast<int>(m_setUpHeight);
    if (m_viewPlanes.Empty()) m_viewPlanes.Resize(w, h, RowRepeatFor(w, h));
    return m_decoder->DecodePlanar(payload, length, m_viewPlanes);
  }
  // The decoder writes a picture of the set-up size; for field pictures that is the first
  // half of the bitmap, which the doubling then spreads over all of it.
  const size_t picture_bytes = static_cast<size_t>(m_setUpWidth) * m_setUpHeight * 3;
  const size_t capacity = std::min(picture_bytes, m_bitmap.SizeBytes());
  return m_decoder->Decode(payload, length, m_bitmap.pixels.data(), capacity);
}

bool RpbPlayer::SetUpForRefusedSize() {
  int width = 0, height = 0;
  if (!m_decoder || !m_decoder->RefusedSize(&width, &height)) return false;
  // Beyond kMaxSide a set-up would leave no bitmap at all; the current one still shows a
  // later picture that fits.
  if (width <= 0 || height <= 0 || static_cast<uint32_t>(width) > kMaxSide ||
      static_cast<uint32_t>(height) > kMaxSide) {
    return false;
  }
  SetUp(static_cast<uint32_t>(width), static_cast<uint32_t>(height));
  return HasPicture();
}

void RpbPlayer::ShowPicture(uint8_t* payload, size_t length) {
  if (HasPicture()) {
    const bool forView = PlanesForView();
    bool decoded = DecodePicture(payload, length, forView);
    // The payload that announced the larger picture carries its header: it decodes once the
    // player is set up for it.
    if (!decoded && SetUpForRefusedSize()) decoded = DecodePicture(payload, length, forView);
    // A rejected payload leaves the previous picture standing, bitmap or planes.
    if (decoded) {
      m_viewPlanesStand = forView;
      m_decodedSinceSetUp = true;
    }
    // A rejected payload leaves the previous picture, already repaired; repairing it again
    // would stretch it. Planes are repaired as they are read.
    if (decoded && !forView && !m_bitmap.Empty()) {
      RepairLines(m_bitmap, static_cast<int>(m_setUpWidth), static_cast<int>(m_setUpHeight));
    }
    // A set-up that could not be had leaves nothing to draw.
    if (HasPicture()) Render();
  }
  // Counted even without a bitmap: the play must still reach its end.
  const uint32_t shown = m_play.shown.fetch_add(1) + 1;
  if (m_view) m_view->PictureShown(shown);
}

void RpbPlayer::Render() {
  if (m_view && !m_bitmap.Empty()) {
    int client_width = 0, client_height = 0;
    m_view->ClientSize(&client_width, &client_height);
    const std::optional<Rect> destination =
        DestinationRect(static_cast<int>(m_setUpWidth), m_bitmap.width, m_bitmap.height,
                        client_width, client_height);
    if (destination && m_viewPlanesStand) {
      m_view->PresentPlanes(m_viewPlanes.View(), *destination);
    } else if (destination) {
      m_view->Present(m_bitmap, *destination);
    }
  }
  // A snapshot asked for while the picture standing went to the view as planes waits for the
  // next picture, which comes as a bitmap.
  if (!m_viewPlanesStand && m_play.snapshotRequested.exchange(0) != 0 && m_snapshots &&
      !m_bitmap.Empty()) {
    m_snapshots->SavePicture(m_bitmap);
  }
  int64_t start = 0, end = 0;
  m_play.Times(&start, &end);
  const std::optional<std::string> stamp =
      TimeStampOfPicture(start, end, m_play.shown.load(), m_play.pictures.load());
  if (!stamp) return;
  {
    std::lock_guard<std::mutex> guard(m_stampLock);
    m_timeStamp = *stamp;
  }
  if (m_view) m_view->TimeStampReady(*stamp);
}

std::string RpbPlayer::TimeStampText() const {
  std::lock_guard<std::mutex> guard(m_stampLock);
  return m_timeStamp;
}

}  // namespace playback
