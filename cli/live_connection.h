// A live session run the way the live view runs it, without a window, for tavixctl.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

#include "cli/common_options.h"
#include "live/live_session.h"
#include "liveview/session/live_view_logic.h"

namespace cli {

// Exit codes of the recorder subcommands, besides those of cli/subcommands.h.
inline constexpr int kExitConnectFailed = 3;
inline constexpr int kExitCredentials = 4;
inline constexpr int kExitTooManyUsers = 5;
inline constexpr int kExitClientRejected = 6;
inline constexpr int kExitTimedOut = 7;
inline constexpr int kExitServerVersion = 8;
inline constexpr int kExitRecording = 9;

class LiveConnection : public live::SessionHooks {
 public:
  explicit LiveConnection(const CommonOptions& options);
  ~LiveConnection() override;  // tears the session down

  // Connects and logs in, then runs what the live view does on its connected message. Returns
  // kExitOk, or the exit code of the failure with its text in FailureText(). Waits at most
  // the options' timeout.
  int Connect();

  // True once the session ended by itself (connection lost); the text says why.
  bool Lost() const { return m_lost.load(); }
  std::string FailureText() const;

  bool Tagged() const { return m_session.hello.Word(0) == live::kServerMagic; }
  live::LiveSession& Session() { return m_session; }
  liveview::LiveViewLogic& Logic() { return m_logic; }
  uint32_t RemainingMs() const;
  const CommonOptions& Options() const { return m_options; }

  // SessionHooks.
  void Post(uint32_t message) override;
  void ShowMessage(uint32_t text_id) override;

 protected:
  int Fail(int code, uint32_t text_id);

 private:
  CommonOptions m_options;
  live::LiveSession m_session;
  liveview::LiveViewLogic m_logic{m_session};
  uint32_t m_start = 0;
  bool m_started = false;
  std::atomic<bool> m_lost{false};
  mutable std::mutex m_lock;
  uint32_t m_lastText = 0;
};

// The text of a resource id as one line for standard error.
std::string TextOf(uint32_t text_id);

}  // namespace cli
