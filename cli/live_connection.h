// A live view without a window for tavixctl: the same session, presentation and message
// handling as the desktop program, driven by a headless window on the main thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "cli/common_options.h"
#include "cli/deadline_watch.h"
#include "cli/exit_codes.h"
#include "liveview/presentation/live_view_core.h"
#include "platform/window/headless_window.h"

namespace cli {

class LiveConnection {
 public:
  // `definitions_folder`: where camera control finds the dome definitions; empty: the
  // program's own.
  explicit LiveConnection(const CommonOptions& options, std::string snapshot_path = {},
                          std::string definitions_folder = {});
  ~LiveConnection();  // tears the session down

  // Connects and logs in, then runs what the live view does on its connected message (with
  // the first view given to Logic().RequestFirstView() beforehand, if any) and, for the plain
  // protocol, checks that the recorder answered all of it. Returns kExitOk, or the exit code of
  // the failure. Starts the deadline: all of it takes at most the options' timeout.
  int Connect();
  // Connect(), and on failure what was missing and its text ("Timed Out" for a timeout) on
  // standard error.
  int ConnectAndReport();

  // Runs the window's messages and timers until `done` holds, the live view closes, or
  // `timeout_ms` pass. True when `done` held.
  bool RunUntil(const std::function<bool()>& done, uint32_t timeout_ms);
  // For waits on pictures: the picture that brings the presenter's count of decoded pictures
  // to `count` ends RunUntil's sleep at once, so that a wait for it ends with it; the pictures
  // before it wake nothing, and RunUntil sleeps up to `slice_ms` between looks (instead of
  // 20 ms). A watch at the recorder's rate then wakes a few times a second, not once a
  // picture.
  void WakeAtPicture(uint32_t count, uint32_t slice_ms);

  // Every wait for the recorder ends by the deadline of the step under way: Connect() starts
  // it for the connect, the login and the connected sequence (and the first picture after
  // them); a subcommand starts it again for each later step (a reply, the grant of control,
  // the next picture or input report) and suspends it while it waits for a time of its own
  // choosing. When it passes, the session's connections are shut down, so that no exchange
  // blocks past it, and TimedOut() holds from then on.
  void RestartDeadline();
  void SuspendDeadline();
  bool TimedOut() const { return m_deadline->Expired(); }
  // What is left of the deadline, in milliseconds (0 once it has passed).
  uint32_t RemainingMs() const { return m_deadline->RemainingMs(); }

  // The text of the failure or of the message that closed the live view ("Timed Out" once the
  // deadline has passed), and the exit code it stands for.
  std::string FailureText() const;
  int FailureCode() const { return ExitCodeOfText(FailureTextId()); }

  bool Tagged() const;
  liveview::LiveViewCore& Core() { return *m_core; }
  live::LiveSession& Session() { return m_core->Session(); }
  liveview::LiveViewLogic& Logic() { return m_core->Logic(); }
  const CommonOptions& Options() const { return m_options; }

 private:
  uint32_t FailureTextId() const;
  // The plain recorder's answers to the connected sequence. kExitOk, or the failure's exit
  // code with what was missing in m_missing.
  int CheckConnectedSequence();
  // True when the session has closed the live view or shown a message.
  bool SessionSpoke() const;
  // Shuts every connection of the session down (the deadline's action; any thread).
  void AbortExchanges();

  CommonOptions m_options;
  platform::HeadlessWindow m_window;
  std::unique_ptr<liveview::LiveViewCore> m_core;
  std::unique_ptr<DeadlineWatch> m_deadline;
  std::string m_missing;
  uint32_t m_sliceMs = 20;
  std::atomic<uint32_t> m_wakePicture{UINT32_MAX};
};

// The text of a resource id as one line for standard error.
std::string TextOf(uint32_t text_id);

// Prints "Timed Out" on standard error and returns kExitTimedOut.
int ReportTimedOut();

}  // namespace cli
