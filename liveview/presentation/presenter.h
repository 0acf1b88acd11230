// Frame presentation: the picture buffers and bitmap, the pacing of the plain stream, the
// tagged media pictures, painting with the overlays, and the "Connecting" animation.
//
// The live view's lock order. Its threads (user interface, network thread, media reader, camera
// control, connect worker) take the locks below only in this order: a thread that holds one
// takes none above it. The recursive ones (the named mutexes, the buffers lock, the
// window's area) may be taken again by the thread that holds them, as a paint inside a paint
// does.
//   1. "ClientMutexPtz", camera control's lock;
//   2. the session's tagged request lock (one exchange on the main connection at a time);
//   3. the presenter's buffers lock: buffers, decoder and picture bitmap;
//   4. "PaintMutex", the paint lock, with its waits of a few milliseconds;
//   5. the window's client area (platform::Window::LockScreen);
//   6. the I/O alarm dialog's attachment, then its inbox.
// The leaves come last: nothing else is taken while one is held. They are "ClientMutex" (the
// command hand-over and the marks), the camera table, the connections and the control link of
// the session, the control channel's sockets, the presenter's view facts, the snapshot state,
// the window's message queue and the named-mutex table. So a paint that holds the window's
// area may still post, and a command hand-over never waits for a paint or the reverse.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "live/live_session.h"
#include "liveview/presentation/frame_pacing.h"
#include "liveview/presentation/geometry.h"
#include "liveview/snapshot/snapshot_state.h"
#include "media/decode/stream_decoder.h"
#include "media/jpeg/jpeg_encoder.h"
#include "media/planar_picture.h"
#include "media/snapshot/utc_time.h"
#include "platform/bitmap.h"
#include "platform/window/font.h"
#include "platform/window/window.h"

namespace liveview {

// What the live view's controls say about the picture, set by the user-interface thread and
// read by whichever thread paints.
struct ViewFacts {
  int selection = -1;   // the camera box's current entry
  int cameraCount = 0;  // N: entries below it are cameras
  int splitCells = 0;   // cells of the split view the selection stands for; 0 for a camera
  std::string cameraName;
  bool fullScreen = false;
  int boxHeight = 0;  // height of the camera box row at the bottom of the client area
  int barHeight = 0;  // height of the function bars that lie over the top of the client area
};

struct PresenterSettings {
  uint8_t scrambleKey = 0x00;
  uint32_t tagMask = 0x00000000;
  std::string snapshotPath;  // as typed in the Connect dialog; empty means "SnapShot"
  media::UtcClock clock = media::SystemUtcNow;
};

class Presenter {
 public:
  Presenter(live::LiveSession& session, platform::Window& window, PresenterSettings settings);
  ~Presenter();

  // User-interface thread.
  void SetViewFacts(const ViewFacts& facts);
  SnapshotState& Snapshot() { return m_snapshot; }

  // Sets the picture size up: buffers, the decoder and the picture bitmap. 0 on success, 1
  // when a buffer could not be had or a side is above kMaxPictureSide (nothing is decoded
  // until a later set-up succeeds).
  int SetupPicture(int width, int height);

  // Body of the 33 ms presentation timer of the plain stream. User-interface thread.
  void PresentFromRing();
  // One picture of the tagged media connection. Media reader thread.
  void PresentMediaPicture(const live::MediaHeader& header, uint8_t* payload, size_t length);
  // A still picture of the plain protocol's still mode. Network thread.
  void PresentStill(const uint8_t* jpeg, size_t length, bool save_snapshot);
  // Draws the picture with its overlays into the window.
  void PaintPicture();
  // Body of the 66 ms connecting timer.
  void ConnectingTick();
  // Draws a message centred in the window ("Video Lost", "Error!! Please Setup Resolution").
  void DrawCentredMessage(uint32_t text_id, bool clear);

  // Called on the decoding thread after each payload given to the decoder, with whether it
  // decoded; the picture is the one about to be shown. For the command-line client.
  void SetPictureObserver(
      std::function<void(const platform::Bitmap& picture, bool decoded)> observer);
  // Called on the decoding thread as the picture observer is, with the decoder's own planes
  // and the rows they are shown with, for a program that encodes the pictures and shows none
  // (the bridge): taken only while no picture observer is set, no snapshot waits and the
  // window has no area to paint; then no picture is made into pixels, and the picture bitmap
  // keeps the last one made. Otherwise the picture goes the usual way and this observer
  // hears nothing of it. A still picture never comes here.
  void SetPlanarObserver(
      std::function<void(const media::PlanarPicture& picture, bool decoded)> observer);
  // With `unseen`, a decoded picture is made into pixels only when something takes it: a
  // picture or planar observer, a snapshot that waits, or a window with an area to paint. Otherwise
  // the decoder's state moves on, every count goes on, and the picture bitmap keeps the last
  // picture made: for the command-line client, whose window nobody sees and which only counts
  // the pictures. Any thread.
  void SetPicturesUnseen(bool unseen) { m_picturesUnseen = unseen; }
  // Called on the decoding thread after each payload that decoded, once the counts hold it:
  // for the command-line client, which waits for pictures in a loop that nothing else wakes.
  void SetDecodedNotice(std::function<void()> notice);
  // Called on the network thread with each still picture's JPEG bytes as received.
  void SetStillObserver(std::function<void(const uint8_t* jpeg, size_t length)> observer);

  // For tests and tools.
  Placement LastPlacement() const;
  CellRects LastClientCells() const;
  platform::Bitmap PictureCopy() const;
  uint32_t PicturesShown() const { return m_picturesShown.load(); }
  // The size of the last picture put on the window, as the recorder sent it (a turned picture
  // comes turned); 0 x 0 before the first. Any thread.
  platform::Size ShownPictureSize() const { return {m_shownWidth.load(), m_shownHeight.load()}; }
  uint64_t DecodeMicroseconds() const { return m_decodeMicroseconds.load(); }
  uint32_t PicturesDecoded() const { return m_picturesDecoded.load(); }
  // Pictures decoded into pixels; below PicturesDecoded by those nobody took (see
  // SetPicturesUnseen).
  uint32_t PicturesMade() const { return m_picturesMade.load(); }
  uint64_t BytesDecoded() const { return m_bytesDecoded.load(); }

  // The largest picture side the live view sets up for; the recorders send at most 352 x 288,
  // and a side this long keeps every buffer well within memory.
  static constexpr int kMaxPictureSide = 4096;

  static constexpr uint32_t kTimerId = 1;
  static constexpr uint32_t kPresentPeriodMs = 33;
  static constexpr uint32_t kConnectingPeriodMs = 66;

 private:
  // The decode step shared by both roads: decodes into `output` (null: decodes without
  // making the picture; `planes`: decodes into them instead) and counts. Holds m_buffersLock.
  bool DecodeInto(uint8_t* payload, size_t length, uint8_t* output, size_t output_size,
                  media::PlanarFrame* planes = nullptr);
  // Whether the picture about to be decoded goes to the planar observer alone (see
  // SetPlanarObserver). Holds m_buffersLock.
  bool PlanesWanted() const;
  // Whether the picture about to be decoded goes to a display that scales pictures itself
  // and nothing else needs it in blue-green-red: it is then decoded into the planes and
  // placed as they are, sparing the decoder's colour conversion. Holds m_buffersLock.
  bool DisplayTakesPlanes() const;
  // Whether the picture about to be decoded is taken by anything (see SetPicturesUnseen).
  // Holds m_buffersLock, so that no observer comes or goes before the picture is handed on.
  bool PictureWanted() const;
  // After a payload the decoder refused because its picture is larger than the one set up:
  // sets up again at the size the stream announced, so that the payload can be decoded again.
  // False when nothing was refused, or the size is beyond kMaxPictureSide or could not be set
  // up. Holds m_buffersLock.
  bool SetupForRefusedSize();
  // Saves the picture when a snapshot waits for one. Holds m_buffersLock.
  void SaveRequestedSnapshot(const uint8_t* pixels);
  void SaveSnapshot(const uint8_t* pixels, int width, int height);
  // The split-view highlight and the camera name over the picture just put at `place`.
  void DrawOverlays(platform::ScreenLock& screen, const ViewFacts& facts, const Placement& place);
  platform::Font* FontFor(int height, int escapement);
  ViewFacts Facts() const;

  live::LiveSession& m_session;
  platform::Window& m_window;
  PresenterSettings m_settings;

  // Buffers, decoder and bitmap; set up again at every size change. m_buffersLock keeps a
  // set-up on one thread from pulling them from under a decode on another.
  mutable std::recursive_mutex m_buffersLock;
  int m_width = 0, m_height = 0;
  std::vector<uint8_t> m_codedInput;
  std::vector<uint8_t> m_decodeOutput;
  std::unique_ptr<media::StreamDecoder> m_decoder;
  platform::Bitmap m_picture;
  // The planar observer's pictures, and those the display takes, at the set-up size.
  media::PlanarFrame m_planes;
  // Whether the picture standing is the one in m_planes, shown with these rows, rather than
  // the one in m_picture.
  bool m_planesShown = false;
  media::RowRepeat m_planesRepeat = media::RowRepeat::kNone;
  bool m_decodedSinceSetup = false;  // the decoder has read a picture since the set-up
  // Whether the window's display scaled the last picture painted.
  std::atomic<bool> m_displayScales{false};
  media::JpegEncoder m_encoder;
  bool m_ready = false;

  FramePacing m_pacing;
  int m_lastMediaFormat = -1;
  SnapshotState m_snapshot;

  mutable std::mutex m_factsLock;
  ViewFacts m_facts;
  Placement m_placement;
  CellRects m_clientCells;
  platform::Size m_paintedClient;  // the client size of the last paint; painting threads only
  // Set when something other than the picture was drawn over the window (a message, the
  // animation, the status table): the next picture clears everything outside itself.
  std::atomic<bool> m_marginsStale{true};

  std::map<std::pair<int, int>, std::unique_ptr<platform::Font>> m_fonts;
  std::unique_ptr<platform::Font> m_messageFont;
  std::function<void(const platform::Bitmap&, bool)> m_observer;
  std::function<void(const media::PlanarPicture&, bool)> m_planarObserver;
  std::function<void(const uint8_t*, size_t)> m_stillObserver;
  std::function<void()> m_decodedNotice;

  std::atomic<uint32_t> m_picturesShown{0};
  std::atomic<int> m_shownWidth{0};
  std::atomic<int> m_shownHeight{0};
  std::atomic<bool> m_picturesUnseen{false};
  std::atomic<uint32_t> m_picturesDecoded{0};
  std::atomic<uint32_t> m_picturesMade{0};
  std::atomic<uint64_t> m_decodeMicroseconds{0};
  std::atomic<uint64_t> m_bytesDecoded{0};
};

}  // namespace liveview
