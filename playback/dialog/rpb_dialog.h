// RpbDialog: the playback browser without its widgets. It connects, lets the user browse a
// recorder's cameras, days and recording times, plays the chosen recording with its slider and
// time stamp, and closes without ever waiting for a recorder that does not answer.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/window/colour.h"
#include "platform/window/window.h"
#include "playback/day_tree.h"
#include "playback/dialog/request_runner.h"
#include "playback/dialog/rpb_dialog_view.h"
#include "playback/jpeg_snapshot_sink.h"
#include "playback/play_pacing.h"
#include "playback/play_state.h"
#include "playback/player.h"
#include "playback/rpb_client.h"
#include "playback/time_list.h"

namespace playback {

struct RpbDialogOptions {
  RpbClientOptions client;
  uint8_t scrambleKey = 0x00;  // the recorder's payload settings, for the decoder
  uint32_t tagMask = 0x00000000;
  // What the picture area shows where no picture is: the window's own colour while browsing.
  platform::Rgb windowColour{240, 240, 240};
  // Plays at the pace the file was recorded; without it pictures come as fast as the recorder
  // sends them.
  bool pacedPlay = true;
};

// Lives on the window's owning thread (the dialog's thread) and installs the window's message
// and timer handlers. Requests that wait for a reply run on a thread of their own, one at a
// time; while one waits, the dialog says so, ignores the actions that would need another, and
// still closes at once.
// A recording named from outside (the command line): a camera, a day and a time of it.
struct RecordingChoice {
  uint8_t camera = 1;  // 1-16
  uint32_t date = 0;   // yyyymmdd
  uint16_t hour = 0, minute = 0, second = 0;
};

class RpbDialog final : private RpbClientHooks, private PlayerView {
 public:
  RpbDialog(platform::Window& window, RpbDialogView& view, RpbLogin login,
            RpbDialogOptions options = {});
  ~RpbDialog() override;  // Close()
  RpbDialog(const RpbDialog&) = delete;
  RpbDialog& operator=(const RpbDialog&) = delete;

  // Initialisation: Play shown, the slider hidden, the tree's root, the connect thread and the
  // connecting timer.
  void Start();

  // The user's actions.
  void ChooseCamera(int position);
  void ChooseDay(const DayPath& path);
  void ChooseTime(int index);
  void PlayPause();
  void Stop();
  // Closes the file the recorder has open, without waiting for an answer, and closes.
  void Exit();
  void Snapshot();
  void SliderMoved(uint32_t position);
  // Chooses the camera, the day and the recording time of `choice` as the user would, and
  // plays it as Play would; the time picks the list entry at or before it. Waits for the
  // connection when it is not there yet. A step that finds nothing leaves the browser there.
  void PlayRecording(const RecordingChoice& choice);
  // Ends everything: the connection, its threads and any request that waits. Bounded by the
  // time the threads need to see the closed socket, never by the recorder.
  void Close();

  // The picture area's bottom rows that the time stamp and the slider cover.
  void SetCoveredBottom(int pixels) { m_coveredBottom.store(pixels < 0 ? 0 : pixels); }
  // Clears the picture area (the window's colour while browsing, black around a picture).
  void RepaintBackground();

  // For the widgets and the tests.
  bool Connected() const { return m_connected; }
  bool Closed() const { return m_closed; }
  bool Playing() const { return m_playing; }
  bool Paused() const { return m_play.paused.load() != 0; }
  bool Waiting() const { return m_requests.Busy(); }
  const DayNode& DayTree() const { return m_tree; }
  const std::vector<TimeListItem>& TimeList() const { return m_times; }
  int SelectedTime() const { return m_selectedTime; }
  // The camera, day and time of the recording chosen in the list; none before a time is chosen.
  std::optional<RecordingChoice> ChosenRecording() const;
  std::string FileName() const { return m_client->FileName(); }
  const RpbPlayState& PlayState() const { return m_play; }
  RpbClient& Client() { return *m_client; }
  const RpbPlayer& Player() const { return *m_player; }
  media::SnapshotResult LastSnapshot() const { return m_snapshots.LastResult(); }

 private:
  // RpbClientHooks, from the client's threads: each becomes a posted message.
  void ShowMessage(RpbText text) override;
  void CloseRequested() override;
  void SetBrowsingVisible(bool visible) override;
  // PlayerView, from the receive thread.
  void ClientSize(int* width, int* height) const override;
  void Present(const platform::Bitmap& picture, const Rect& destination) override;
  bool TakesPlanes() const override { return m_displayScales.load(); }
  void PresentPlanes(const media::PlanarPicture& planes, const Rect& destination) override;
  void TimeStampReady(const std::string& text) override;
  void PictureShown(uint32_t shown) override;

  void OnMessage(uint32_t message, uintptr_t wparam);
  void OnTimer(uint32_t id);
  void ConnectingTick();
  void OnPlayTick();
  void EnterBrowsing();
  // Runs `work` beside the dialog and `then` on the dialog's thread once it is done.
  bool Request(std::function<void()> work, std::function<void()> then);
  void AfterRequest();
  // Browsing actions count while connected, before a file plays and after Stop.
  bool Browsable() const;
  void StartPlaying(int item);
  void StopPlaying();
  void StartSeek(uint32_t position);
  // The recording's clock starts again at picture `from`, now.
  void RestartPace(uint32_t from);
  uint32_t FirstBatch() const;
  void ChooseRecordedDay(const RecordingChoice& choice);
  void ChooseRecordedTime(const RecordingChoice& choice);
  void FillPictureArea(platform::Rgb colour);

  platform::Window& m_window;
  RpbDialogView& m_view;
  const RpbDialogOptions m_options;

  RpbPlayState m_play;
  JpegSnapshotSink m_snapshots;
  std::unique_ptr<RpbPlayer> m_player;
  std::unique_ptr<RpbClient> m_client;
  RequestRunner m_requests;
  std::atomic<int> m_coveredBottom{0};

  // Dialog thread only.
  uint32_t m_connectingTicks = 0;
  bool m_connected = false;
  bool m_closed = false;
  bool m_playing = false;
  DayNode m_tree;
  std::optional<ChosenDay> m_day;
  std::vector<TimeListItem> m_times;
  int m_selectedTime = -1;
  uint32_t m_lastSliderPosition = 0;
  PlayPacer m_pacer;
  // From a file's opening until Stop: its time stamps and slider positions are shown.
  bool m_fileShown = false;
  // Actions that came while a request waited, done when it is answered: a Stop always, of
  // the others the latest.
  bool m_stopAfterRequest = false;
  std::function<void()> m_afterRequest;
  std::optional<RecordingChoice> m_choiceOnConnect;

  // The latest picture drawn, kept to draw it again when the window changes size while the
  // play is paused. Lock order: this lock before the window's screen lock.
  mutable std::mutex m_pictureLock;
  platform::Bitmap m_lastPicture;
  media::PlanarFrame m_lastPlanes;
  bool m_lastIsPlanes = false;  // the latest picture is the one in m_lastPlanes
  int m_lastSetUpWidth = 0;
  // Whether the window's display scaled the latest picture drawn: then the next pictures go
  // to it as planes.
  std::atomic<bool> m_displayScales{false};
};

}  // namespace playback
