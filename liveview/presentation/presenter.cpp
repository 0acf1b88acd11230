// Presenter: decoding, pacing and painting the live pictures.
#include "liveview/presentation/presenter.h"

#include <chrono>
#include <cstring>

#include "live/session_messages.h"
#include "liveview/presentation/connecting_text.h"
#include "liveview/presentation/overlays.h"
#include "media/decode/decode_still.h"
#include "media/snapshot/snapshot_file.h"
#include "platform/tick.h"
#include "platform/window/painter.h"
#include "platform/window/planar_pixels.h"
#include "platform/window/text.h"
#include "resources/string_table.h"

namespace liveview {

namespace {

// Turns coded pictures from three sources into one shown bitmap: frames taken from the session's
// ring on a timer, pictures of the media connection, and JPEG stills. Ring frames and media
// pictures go through one decoder, which is set up again when the size changes; stills are decoded
// apart from it. The result lands in m_picture, which PaintPicture overlays and stretches into the
// window. m_buffersLock guards the decoder, buffers and bitmap, m_factsLock the view facts and
// last placement, and the session's paint lock brackets the painting. SetupPicture must have
// succeeded before a ring frame can be shown.
constexpr platform::Rgb kRed{255, 0, 0};
constexpr platform::Rgb kBlue{0, 0, 255};
constexpr platform::Rgb kBlack{0, 0, 0};
constexpr platform::Rgb kWhite{255, 255, 255};
// The window-frame colour the picture area and the animation are cleared with.
constexpr platform::Rgb kWindowFrame{0, 0, 0};
// The window's own text: black on white in the system font's size.
constexpr int kWindowFontHeight = 16;

// Process-wide, as the animation never restarts with a new live view.
std::atomic<uint32_t> g_connectingCounter{0};

struct MediaSize {
  int width, height;
  // True when each odd row is to be filled with a copy of the even row above it.
  bool doubled;
};

// Writes the size only for a known format; after false the caller's MediaSize must not be read.
bool SizeOfFormat(uint8_t format, MediaSize* size) {
  switch (format) {
    case live::kFormat176x144:
      *size = {176, 144, true};
      return true;
    case live::kFormat176x112:
      *size = {176, 112, true};
      return true;
    case live::kFormat352x240:
      *size = {352, 240, false};
      return true;
    case live::kFormat352x288:
      *size = {352, 288, false};
      return true;
    default:
      return false;
  }
}

// Black text on a white box, centred in `rect`: how the window's own texts look.
void DrawWindowText(platform::Canvas canvas, platform::Font* font, const std::string& text,
                    const platform::Rect& rect) {
  // Without a font nothing is drawn, not even the white box.
  if (!font) return;
  const int w = platform::TextAdvance(*font, text);
  const int h = font->CellHeight();
  // A text 100 wide in a rect from 0 to 352 starts at (352 - 100) / 2 = 126, so its box runs from
  // 126 to 226.
  const int x = rect.left + (rect.Width() - w) / 2;
  const int y = rect.top + (rect.Height() - h) / 2;
  platform::FillRect(canvas, {x, y, x + w, y + h}, kWhite);
  platform::DrawText(canvas, *font, text, rect, platform::TextAlign::kCentre, kBlack);
}

}  // namespace

Presenter::Presenter(live::LiveSession& session, platform::Window& window,
                     PresenterSettings settings)
    : m_session(session), m_window(window), m_settings(std::move(settings)) {
  m_encoder.Init(100);
  m_messageFont = platform::Font::Create({"Arial", kWindowFontHeight, 0});
}

Presenter::~Presenter() {
  // Waits for a decode that another thread has under way before the decoder goes.
  std::lock_guard<std::recursive_mutex> guard(m_buffersLock);
  m_decoder.reset();
}

void Presenter::SetViewFacts(const ViewFacts& facts) {
  std::lock_guard<std::mutex> guard(m_factsLock);
  m_facts = facts;
}

// Hands out a copy, so that one paint works with a single consistent set of facts while the
// controls may already be setting the next.
ViewFacts Presenter::Facts() const {
  std::lock_guard<std::mutex> guard(m_factsLock);
  return m_facts;
}

void Presenter::SetPictureObserver(std::function<void(const platform::Bitmap&, bool)> observer) {
  // The observers are called under this same lock, so once the setter returns, no other thread is
  // still inside the old one. The lock is recursive, so an observer may itself call PictureCopy.
  std::lock_guard<std::recursive_mutex> guard(m_buffersLock);
  m_observer = std::move(observer);
}

void Presenter::SetPlanarObserver(std::function<void(const media::PlanarPicture&, bool)> observer) {
  std::lock_guard<std::recursive_mutex> guard(m_buffersLock);
  m_planarObserver = std::move(observer);
}

void Presenter::SetDecodedNotice(std::function<void()> notice) {
  std::lock_guard<std::recursive_mutex> guard(m_buffersLock);
  m_decodedNotice = std::move(notice);
}

void Presenter::SetStillObserver(std::function<void(const uint8_t*, size_t)> observer) {
  std::lock_guard<std::recursive_mutex> guard(m_buffersLock);
  m_stillObserver = std::move(observer);
}

Placement Presenter::LastPlacement() const {
  std::lock_guard<std::mutex> guard(m_factsLock);
  return m_placement;
}

CellRects Presenter::LastClientCells() const {
  std::lock_guard<std::mutex> guard(m_factsLock);
  return m_clientCells;
}

platform::Bitmap Presenter::PictureCopy() const {
  std::lock_guard<std::recursive_mutex> guard(m_buffersLock);
  if (!m_planesShown) return m_picture;
  media::PlanarPicture view = m_planes.View();
  view.repeat = m_planesRepeat;
  platform::Bitmap copy;
  copy.Resize(view.width, view.ShownHeight());
  platform::PlanarToBgr(view, {0, 0, copy.width, copy.height}, copy);
  return copy;
}

int Presenter::SetupPicture(int width, int height) {
  std::lock_guard<std::recursive_mutex> guard(m_buffersLock);
  m_ready = false;
  m_planesShown = false;
  m_decodedSinceSetup = false;
  m_width = width;
  m_height = height;
  m_decoder.reset();
  if (width <= 0 || height <= 0 || width > kMaxPictureSide || height > kMaxPictureSide) return 1;
  try {
    m_codedInput.assign(static_cast<size_t>(width) * height * 2, 0);
    m_decodeOutput.assign(static_cast<size_t>(width + 128) * (height + 128) * 3, 0);
    m_decoder = std::make_unique<media::StreamDecoder>(m_settings.scrambleKey, m_settings.tagMask);
    m_picture.Resize(width, height);
    m_planes.Resize(width, height);
  } catch (const std::bad_alloc&) {
    return 1;
  }
  if (m_decoder->Begin(width, height) != 0) return 1;
  m_ready = true;
  return 0;
}

bool Presenter::PictureWanted() const {
  if (!m_picturesUnseen.load() || m_observer || m_planarObserver || m_snapshot.Requested()) {
    return true;
  }
  const platform::Size client = m_window.ClientSize();
  return client.width > 0 && client.height > 0;
}

bool Presenter::DisplayTakesPlanes() const {
  // A mask the stream set is painted into the planes only to the grain of their shared
  // chroma (the colour of unmasked pixels beside an odd edge greyed): with one, the pictures
  // go as blue-green-red, masked exactly; and the first picture after a set-up does, since a
  // mask comes with the pictures and the decoder knows of none before it has read one. While
  // a still of another size stands, the stream's pictures go the 24-bit road's way too.
  return m_displayScales.load() && !m_observer && !m_planarObserver && !m_planes.Empty() &&
         !m_snapshot.Requested() && m_decodedSinceSetup && m_decoder &&
         m_decoder->Mask().Rects().empty() && m_picture.width == m_planes.width &&
         m_picture.height == m_planes.height;
}

bool Presenter::PlanesWanted() const {
  if (!m_planarObserver || m_observer || m_planes.Empty() || m_snapshot.Requested()) return false;
  const platform::Size client = m_window.ClientSize();
  return client.width <= 0 || client.height <= 0;
}

bool Presenter::DecodeInto(uint8_t* payload, size_t length, uint8_t* output, size_t output_size,
                           media::PlanarFrame* planes) {
  const auto start = std::chrono::steady_clock::now();
  int result = 0;
  if (planes) {
    result = m_decoder->DecodePlanar(payload, length, *planes);
  } else if (output) {
    result = m_decoder->Decode(payload, length, output, output_size);
  } else {
    result = m_decoder->DecodeUnmade(payload, length);
  }
  const bool decoded = result == 0;
  m_decodedSinceSetup = m_decodedSinceSetup || decoded;
  m_decodeMicroseconds +=
      static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(
                                std::chrono::steady_clock::now() - start)
                                .count());
  m_bytesDecoded += length;
  if (decoded) {
    m_picturesDecoded++;
    if (output || planes) m_picturesMade++;
    if (m_decodedNotice) m_decodedNotice();
  }
  return decoded;
}

bool Presenter::SetupForRefusedSize() {
  if (!m_decoder || !m_decoder->SizeRefused()) return false;
  // Both sides are read before SetupPicture, which destroys the decoder that knows them.
  const int width = m_decoder->AnnouncedWidth();
  const int height = m_decoder->AnnouncedHeight();
  // A size beyond what the live view can hold is left alone: setting it up would fail and
  // stop every picture, while the current set-up still shows a later picture that fits.
  if (width <= 0 || height <= 0 || width > kMaxPictureSide || height > kMaxPictureSide) {
    return false;
  }
  return SetupPicture(width, height) == 0;
}

void Presenter::SaveRequestedSnapshot(const uint8_t* pixels) {
  if (m_snapshot.Requested()) SaveSnapshot(pixels, m_width, m_height);
}

void Presenter::SaveSnapshot(const uint8_t* pixels, int width, int height) {
  size_t length = 0;
  media::SnapshotResult result;
  // Encodes three bytes a pixel with rows of width * 3 and no padding, into m_codedInput, so the
  // caller must hold m_buffersLock and the size must be the one last set up.
  if (m_encoder.Encode(pixels, static_cast<size_t>(width) * height * 3,
                       static_cast<size_t>(width) * 3, m_codedInput.data(), m_codedInput.size(),
                       width, height, &length)) {
    result = media::WriteSnapshot(m_settings.snapshotPath, m_codedInput.data(), length,
                                  m_settings.clock);
  }
  // Reached whether or not the encoding worked; a failed one hands over the default result, so the
  // request does not stay open.
  m_snapshot.Complete(result);
}

void Presenter::PresentFromRing() {
  if (!m_session.connectedForPresentation.load() || !m_session.buffer) return;
  live::StreamRing& ring = m_session.buffer->ring;
  const uint32_t now = platform::TickCount();
  const uint32_t slot = ring.NextToRead();
  if (ring.WriteCount() == slot || !m_session.streaming.load()) return;
  if (m_session.audioPacing.load() && m_session.audioState.load() != 2) return;

  const live::StreamRing::SlotInfo info = ring.Info(slot);
  if (!m_pacing.Started()) {
    m_pacing.FirstShown(info.time, now);
    m_window.Post(platform::kWmPaint);
  } else if (!m_pacing.Due(info.time, now, m_session.pictureWidth.load())) {
    return;
  }

  std::unique_lock<std::recursive_mutex> buffers(m_buffersLock);
  bool decoded = false;
  const bool display = DisplayTakesPlanes();
  const bool planes = display || PlanesWanted();
  const bool make = planes || PictureWanted();
  if (m_ready) {
    uint8_t* frame = ring.Slot(slot);
    decoded = DecodeInto(frame, info.frameSize, make ? m_decodeOutput.data() : nullptr,
                         m_decodeOutput.size(), planes ? &m_planes : nullptr);
    // The recorder went over to a larger picture than the one asked for: the frame that
    // announced it carries its header, so it decodes once the buffers have the new size.
    if (!decoded && SetupForRefusedSize()) {
      decoded = DecodeInto(frame, info.frameSize, make ? m_decodeOutput.data() : nullptr,
                           m_decodeOutput.size(), planes ? &m_planes : nullptr);
    }
  }
  ring.Consume();
  if (!m_ready) return;
  if (planes && m_planarObserver) m_planarObserver(m_planes.View(), decoded);  // rows as they are
  if (!make || (planes && !display)) {
    PaintPicture();  // paints nothing into a window without an area, and counts the picture
    return;
  }
  if (!display) {
    // A rejected payload leaves the previous picture, which is not what was asked for: the
    // snapshot waits for the first picture actually decoded after the request.
    if (decoded) SaveRequestedSnapshot(m_decodeOutput.data());
    if (m_observer) {
      platform::Bitmap view;
      view.width = m_width;
      view.height = m_height;
      view.pixels.assign(m_decodeOutput.begin(), m_decodeOutput.begin() + m_picture.pixels.size());
      m_observer(view, decoded);
    }
  }
  // The buffers stay held into the paint: taking them again after the paint lock would turn
  // the live view's lock order round.
  if (!m_session.paintLock) return;
  platform::NamedMutexLock paint(*m_session.paintLock, 3);
  if (!paint.Owned()) return;
  if (display) {
    if (decoded) {
      m_planesShown = true;
      m_planesRepeat = media::RowRepeat::kNone;
    }
  } else if (decoded || !m_planesShown) {
    // The output holds the last picture decoded into it; after pictures shown from the planes
    // only a fresh one replaces them.
    std::memcpy(m_picture.pixels.data(), m_decodeOutput.data(), m_picture.pixels.size());
    m_planesShown = false;
  }
  PaintPicture();
}

void Presenter::PresentMediaPicture(const live::MediaHeader& header, uint8_t* payload,
                                    size_t length) {
  if (header.kind > 1) return;
  if (length == 0) {
    m_window.Post(live::kMsgEmptyPicture);
    return;
  }
  MediaSize size;
  if (!SizeOfFormat(header.format, &size)) {
    m_window.Post(live::kMsgUnknownFormat);
    return;
  }
  std::unique_lock<std::recursive_mutex> buffers(m_buffersLock);
  if (header.format != m_lastMediaFormat) {
    if (!m_picture.Empty()) {
      std::memset(m_picture.pixels.data(), 0xFF, m_picture.pixels.size());
      m_planesShown = false;
      PaintPicture();
    }
    SetupPicture(size.width, size.height);
    m_lastMediaFormat = header.format;
  }
  if (!m_ready) return;
  // A picture nobody takes is decoded without its pixels, the row doubling with them; the
  // snapshot and the observer then wait for the next picture made.
  const bool display = DisplayTakesPlanes();
  const bool planes = display || PlanesWanted();
  const bool make = planes || PictureWanted();
  bool decoded = DecodeInto(payload, length, make ? m_picture.pixels.data() : nullptr,
                            m_picture.pixels.size(), planes ? &m_planes : nullptr);
  // The picture is larger than its format says: shown at the size the stream announced.
  if (!decoded && SetupForRefusedSize()) {
    decoded = DecodeInto(payload, length, make ? m_picture.pixels.data() : nullptr,
                         m_picture.pixels.size(), planes ? &m_planes : nullptr);
  }
  if (!m_ready) return;  // the new size could not be had
  // The doubling belongs to the 176-wide pictures of formats 21 and 22; a picture of another
  // size under those formats is shown as it came.
  const bool doubled = size.doubled && m_width == size.width && m_height == size.height;
  // The planes keep the decoder's rows; the encoder and the display repeat them as the
  // bitmap's doubling below does.
  const media::RowRepeat repeat =
      doubled ? media::RowRepeat::kEvenOverOdd : media::RowRepeat::kNone;
  if (planes && m_planarObserver) {
    media::PlanarPicture view = m_planes.View();
    view.repeat = repeat;
    m_planarObserver(view, decoded);
  }
  if (display && decoded) {
    m_planesShown = true;
    m_planesRepeat = repeat;
  }
  if (!make || planes) {
    buffers.unlock();
    PaintPicture();
    return;
  }
  if (decoded) m_planesShown = false;
  if (doubled) {
    const size_t row = static_cast<size_t>(m_width) * 3;
    for (int k = 0; k < m_height / 2; ++k) {
      std::memcpy(m_picture.Row(2 * k + 1), m_picture.Row(2 * k), row);
    }
  }
  // Saved as it is shown: after the doubling.
  if (decoded) SaveRequestedSnapshot(m_picture.pixels.data());
  if (m_observer) m_observer(m_picture, decoded);
  buffers.unlock();
  PaintPicture();
}

void Presenter::PresentStill(const uint8_t* jpeg, size_t length, bool save_snapshot) {
  {
    std::lock_guard<std::recursive_mutex> guard(m_buffersLock);
    if (m_stillObserver) m_stillObserver(jpeg, length);
  }
  if (save_snapshot) {
    m_snapshot.Complete(
        media::WriteSnapshot(m_settings.snapshotPath, jpeg, length, m_settings.clock));
  }
  std::unique_ptr<platform::Bitmap> still;
  if (!media::DecodeStill(jpeg, length, still)) return;
  {
    std::lock_guard<std::recursive_mutex> guard(m_buffersLock);
    m_picture = *still;
    m_planesShown = false;
    if (m_observer) m_observer(m_picture, true);
  }
  m_window.Post(live::kMsgPaintPicture);
}

// Creates each font on first use and keeps it in m_fonts, which owns it. A failed creation leaves
// the slot empty, so the next call tries again.
platform::Font* Presenter::FontFor(int height, int escapement) {
  auto& slot = m_fonts[{height, escapement}];
  if (!slot) slot = platform::Font::Create({"Arial", height, escapement});
  return slot.get();
}

// The overlays go on the window after the stretch, at the window's resolution: drawn into the
// recorder's small picture they would be scaled with it, blurred and out of proportion. Each is
// drawn over the picture's pixels in its own rectangle alone, so that a display scaling the
// picture has the rest of it to itself.
void Presenter::DrawOverlays(platform::ScreenLock& screen, const ViewFacts& facts,
                             const Placement& place) {
  const int position = HighlightPosition(facts.splitCells, m_session.selectedSubPicture.load(),
                                         m_session.rotated.load() != 0);
  if (position >= 0) {
    platform::Canvas frame;
    for (const Rect& side : HighlightStrips(place, facts.splitCells, position))
      frame = screen.CanvasOver(side);
    DrawHighlightOverlay(frame, place, facts.splitCells, position);
  }
  if (facts.selection < 0 || facts.selection >= facts.cameraCount || facts.cameraName.empty())
    return;
  // Upright whichever way the picture is turned: the name is read, not part of the scene.
  platform::Font* font = FontFor(CameraNameHeight(place), 0);
  if (!font) return;
  const platform::Rgb colour = m_session.highlightFlag.load() ? kRed : kBlue;
  const Rect backing =
      CameraNameBacking(place, platform::TextAdvance(*font, facts.cameraName), font->CellHeight());
  DrawCameraNameOverlay(screen.CanvasOver(backing), *font, facts.cameraName, place, colour);
}

void Presenter::PaintPicture() {
  // In the live view's lock order: buffers, then the paint lock, then the window's area.
  std::lock_guard<std::recursive_mutex> buffers(m_buffersLock);
  if (!m_session.paintLock) return;
  platform::NamedMutexLock paint(*m_session.paintLock, 5);
  if (!paint.Owned() || m_picture.Empty()) return;
  platform::ScreenLock screen = m_window.LockScreen();
  const ViewFacts facts = Facts();
  const platform::Size client = screen.ClientSize();

  const Placement place =
      DestinationRect(m_picture.width, m_picture.height, client.width, client.height,
                      facts.barHeight, facts.boxHeight, facts.fullScreen);
  // While the camera status table is shown, it owns the window; a tagged recorder's pictures
  // keep coming and would paint over it.
  if (m_session.cameraStatusView.load() != 0) {
    m_marginsStale = true;
    return;
  }
  // A smaller or moved picture would leave the last larger one standing around it, showing a
  // time that has stopped: whenever the picture's place or the window changes, or something
  // else was drawn, everything outside the new place is cleared.
  // A window without an area (the command-line client's, which nobody sees) is never
  // painted: the stretch is most of the cost of a picture on its way to a screen.
  const bool visible = client.width > 0 && client.height > 0;
  if (visible &&
      (m_marginsStale.exchange(false) || place != LastPlacement() || client != m_paintedClient)) {
    const platform::Canvas around =
        screen.CanvasAround({place.x, place.y, place.x + place.w, place.y + place.h});
    for (const Rect& strip : MarginStrips({0, 0, client.width, client.height}, place))
      platform::FillRect(around, strip, kWindowFrame);
    m_paintedClient = client;
  }
  if (visible) {
    if (m_planesShown) {
      media::PlanarPicture planes = m_planes.View();
      planes.repeat = m_planesRepeat;
      screen.PlacePlanes(planes, place.x, place.y, place.w, place.h);
    } else {
      screen.PlacePicture(m_picture, place.x, place.y, place.w, place.h);
    }
    DrawOverlays(screen, facts, place);
  }
  m_displayScales = screen.ScaledByDisplay();
  m_shownWidth = m_picture.width;
  m_shownHeight = m_picture.height;
  {
    std::lock_guard<std::mutex> guard(m_factsLock);
    m_placement = place;
    m_clientCells = ClientCellRects(place);
  }
  m_picturesShown++;

  if (m_snapshot.NoticePending()) {
    const SnapshotState::Notice notice = m_snapshot.TakeNotice();
    const std::string text = notice.kind == SnapshotState::NoticeKind::kSaved
                                 ? notice.file_name
                                 : std::string(res::LoadString(res::kTextSnapshotSaveFailed));
    DrawWindowText(screen.GetCanvas(), m_messageFont.get(), text,
                   {0, 0, client.width, client.height});
    m_window.Post(platform::kWmPaint);
  }
}

void Presenter::ConnectingTick() {
  // Incremented before use, so the first text is the one for counter 1.
  const uint32_t counter = ++g_connectingCounter;
  {
    platform::ScreenLock screen = m_window.LockScreen();
    const platform::Size client = screen.ClientSize();
    const platform::Rect all{0, 0, client.width, client.height};
    platform::FillRect(screen.GetCanvas(), all, kWindowFrame);
    DrawWindowText(screen.GetCanvas(), m_messageFont.get(), ConnectingText(counter), all);
    m_marginsStale = true;
  }
  // A state that maps to 0 posts nothing. The screen lock is already released here.
  if (const uint32_t message = live::MessageForConnectState(m_session.connectState.load())) {
    m_window.Post(message);
  }
}

void Presenter::DrawCentredMessage(uint32_t text_id, bool clear) {
  platform::ScreenLock screen = m_window.LockScreen();
  const platform::Size client = screen.ClientSize();
  const platform::Rect all{0, 0, client.width, client.height};
  // Without `clear` the text box is laid over whatever the window shows.
  if (clear) platform::FillRect(screen.GetCanvas(), all, kWindowFrame);
  DrawWindowText(screen.GetCanvas(), m_messageFont.get(), std::string(res::LoadString(text_id)),
                 all);
  m_marginsStale = true;
}

}  // namespace liveview
