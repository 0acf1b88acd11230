// A live view without a window for tavixctl: the same session, presentation and message
// handling as the desktop program, driven by a headless window on the main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "cli/common_options.h"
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
  // the first view given to Logic().RequestFirstView() beforehand, if any). Returns kExitOk,
  // or the exit code of the failure (its text in FailureText()). Waits at most the options'
  // timeout.
  int Connect();
  // Connect(), and on failure its text ("Timed Out" for a timeout) as one line on standard
  // error.
  int ConnectAndReport();

  // Runs the window's messages and timers until `done` holds, the live view closes, or
  // `timeout_ms` pass. True when `done` held.
  bool RunUntil(const std::function<bool()>& done, uint32_t timeout_ms);

  // The text of the failure or of the message that closed the live view, and the exit code
  // it stands for.
  std::string FailureText() const;
  int FailureCode() const { return ExitCodeOfText(FailureTextId()); }

  bool Tagged() const;
  liveview::LiveViewCore& Core() { return *m_core; }
  live::LiveSession& Session() { return m_core->Session(); }
  liveview::LiveViewLogic& Logic() { return m_core->Logic(); }
  uint32_t RemainingMs() const;
  const CommonOptions& Options() const { return m_options; }

 private:
  uint32_t FailureTextId() const;

  CommonOptions m_options;
  platform::HeadlessWindow m_window;
  std::unique_ptr<liveview::LiveViewCore> m_core;
  uint32_t m_start = 0;
};

// The text of a resource id as one line for standard error.
std::string TextOf(uint32_t text_id);

}  // namespace cli
