// The live view without its widgets: the session, its presentation and the handling of every
// message and timer the session sends to its window. The Qt dialog and the command-line
// client both drive one of these.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "live/live_session.h"
#include "liveview/presentation/presenter.h"
#include "liveview/session/alarm_inbox.h"
#include "liveview/session/live_view_logic.h"
#include "platform/window/window.h"
#include "ptz/dispatch/camera_control.h"
#include "ptz/dispatch/ptz_worker.h"

namespace liveview {

class LiveViewCore : public live::SessionHooks {
 public:
  // `window` belongs to the calling (user-interface) thread and outlives this object. The dome
  // definitions come from `definitions_folder`; empty: the one beside the program.
  LiveViewCore(platform::Window& window, live::LoginSettings login, PresenterSettings settings,
               live::ControlLinkFactory control_links, std::string definitions_folder = {});
  ~LiveViewCore() override;  // tears the session down if Start ran

  // The dialog's start: the session's marks and locks, then the connect worker. False when the
  // locks could not be made ("Mutex Create Failed").
  bool Start();
  // The dialog's exit (OnOK): the session's bounded teardown. Idempotent.
  void TearDown();

  // Set by the live view's controls. User-interface thread.
  void SetBoxHeight(int height);
  // Height of the function bars that lie over the top of the client area; the picture and the
  // status table start below them.
  void SetBarHeight(int height);
  void SetFullScreen(bool on);

  // True once the live view has to close; CloseText() is the message shown first (0: none).
  bool Closed() const { return m_closed.load(); }
  uint32_t CloseText() const { return m_closeText.load(); }
  // True once connected (plain: the connected handler ran; tagged: all connections up).
  bool Connected() const { return m_connected.load(); }
  // True from Start until the live view is connected or closed.
  bool Connecting() const { return m_started && !m_connected.load() && !m_closed.load(); }

  // A live view that is not connected `seconds` after Start gives up with "The recorder did
  // not answer within %1 seconds" (kTextNoAnswer, %1 being `seconds`); 0, the default, waits
  // for as long as the caller does. Set before Start. User-interface thread.
  void SetLoginTimeout(uint32_t seconds) { m_loginTimeoutSeconds = seconds; }
  uint32_t LoginTimeoutSeconds() const { return m_loginTimeoutSeconds; }

  live::LiveSession& Session() { return m_session; }
  LiveViewLogic& Logic() { return m_logic; }
  Presenter& Presentation() { return m_presenter; }
  // Message boxes the session asked for, in order (the dialog shows them; tools print them).
  std::vector<uint32_t> Messages() const;

  // The window's handlers; installed by the constructor, public for the Qt dialog to chain.
  void OnMessage(uint32_t message);
  void OnTimer(uint32_t id);

  // "Image Snapshot": the next picture is saved, as the session's transfer mode makes it (the
  // still picture's bytes as received, or the next decoded picture encoded).
  // User-interface thread.
  void RequestSnapshot();
  // The I/O alarm dialog while it is open: each input report of the network thread goes into
  // `inbox`, and `window` is posted WM_USER+2 for it. Null for both detaches the dialog, after
  // which no post reaches it. User-interface thread.
  void AttachAlarmDialog(AlarmInbox* inbox, platform::Window* window);

  // Republishes the camera box's state to the presentation after a change.
  void RefreshViewFacts();

  // Camera control: the pan/tilt/zoom, focus, home, auto and preset commands. RunCameraCommand
  // is false for an id that is not one of them. User-interface thread.
  bool RunCameraCommand(uint32_t command_id);
  ptz::CameraControl& CameraControl() { return m_cameraControl; }
  // Tells the worker which buttons are held down; set before Start, valid until TearDown.
  void SetHeldButtons(ptz::HeldButtons held) { m_ptzWorker.SetHeldButtons(std::move(held)); }

  // SessionHooks (session threads).
  bool RecreatePicture(int width, int height) override;
  void StartPresentationTimer() override;
  void StopPresentationTimer() override;
  void StillPicture(const uint8_t* jpeg, size_t length, bool save_snapshot) override;
  void MediaPicture(const live::MediaHeader& header, uint8_t* picture, size_t length) override;
  void Post(uint32_t message) override;
  void ShowMessage(uint32_t text_id) override;
  void StartConnectingTimer() override;
  void SetupPtz(int entry) override;
  bool StartPtzWorker() override;
  void StopPtzWorker() override;
  bool PtzWorkerStopped() override;
  void JoinPtzWorker() override;
  void IoInputTriggered(const std::string& date, const std::string& time,
                        const std::string& message) override;

 private:
  void Close(uint32_t text_id);
  void OnPlainConnected();
  // The connecting timer's check of the login timeout; true when the live view gave up.
  bool LoginTimedOut();
  // WM_PAINT: clears the picture area, or the whole window, and draws the camera status table
  // while its view is on.
  void Paint();

  enum class TimerRole { kNone, kConnecting, kPresenting };

  platform::Window& m_window;
  live::LiveSession m_session;
  LiveViewLogic m_logic{m_session};
  Presenter m_presenter;
  ptz::CameraControl m_cameraControl;
  ptz::PtzWorker m_ptzWorker{m_session, m_cameraControl};
  std::atomic<TimerRole> m_timerRole{TimerRole::kNone};
  std::atomic<bool> m_closed{false};
  std::atomic<bool> m_connected{false};
  std::atomic<uint32_t> m_closeText{0};
  bool m_started = false;
  bool m_tornDown = false;
  uint32_t m_loginTimeoutSeconds = 0;
  uint32_t m_startTick = 0;
  int m_boxHeight = 0;
  int m_barHeight = 0;
  bool m_fullScreen = false;
  std::unique_ptr<platform::Font> m_statusFont;  // user-interface thread
  int m_statusFontHeight = 0;
  std::mutex m_alarmLock;  // guards the two below against the network thread
  AlarmInbox* m_alarmInbox = nullptr;
  platform::Window* m_alarmWindow = nullptr;
  mutable std::mutex m_messagesLock;
  std::vector<uint32_t> m_messages;
};

}  // namespace liveview
