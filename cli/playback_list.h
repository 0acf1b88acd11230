// tavixctl playback: the dispatch to list and export, the options both take, and playback
// list with its connection to the recorder's playback service.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "cli/common_options.h"
#include "playback/play_state.h"
#include "playback/rpb_client.h"

namespace cli {

// tavixctl playback list|export ...
int RunPlayback(std::span<char* const> arguments);
int RunPlaybackList(std::span<char* const> arguments);

// The options list and export share besides the common ones.
struct PlaybackOptions {
  CommonOptions common;
  uint8_t recorderKind = 0;  // "MDB Type": 0 "DVR", 1 "Video Server"
  int camera = 1;            // 1-16
  uint32_t day = 0;          // yyyymmdd; 0 when not given
};

// Parses the common options, --recorder-kind, --camera and --day; what it does not know is
// left in `rest`. False with a message in `error` on a bad value.
bool ParsePlaybackOptions(std::span<char* const> arguments, PlaybackOptions* options,
                          std::vector<std::string>* rest, std::string* error);
const char* PlaybackOptionsHelp();

// The exit code of a connect sequence that failed with `state` (an RpbConnectState).
int ExitCodeOfConnectState(uint32_t state);

// "HH:MM:SS" as hours, minutes and seconds of a day.
bool ParseClockTime(const std::string& text, uint16_t* hour, uint16_t* minute, uint16_t* second);

// One connection to the recorder's playback service, logged in and with the camera chosen,
// as the playback dialog has it once it is connected. Every reply wait lasts at most the
// --timeout.
class PlaybackConnection {
 public:
  explicit PlaybackConnection(const PlaybackOptions& options);
  ~PlaybackConnection();

  // Connects, logs in and selects the camera. kExitOk, or the exit code of the failure after
  // printing its message on standard error.
  int Open();
  // The exit code of a request that failed after the connect, with its message printed:
  // timed out (7), connection lost (1), otherwise `refused` with `text`.
  int RequestFailed(uint32_t startTick, int refused, const std::string& text);

  playback::RpbClient& Client() { return *m_client; }
  const std::vector<uint32_t>& Dates() const { return m_dates; }

 private:
  const PlaybackOptions m_options;
  const uint32_t m_timeoutMs;
  playback::RpbPlayState m_play;
  std::unique_ptr<playback::RpbClient> m_client;
  std::vector<uint32_t> m_dates;
};

}  // namespace cli
