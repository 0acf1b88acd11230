// The texts remote playback shows, and the message of each connect state.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace playback {

// Outcome of the connect sequence, left for the dialog's connecting timer.
enum RpbConnectState : uint32_t {
  kRpbConnecting = 0,
  kRpbConnected = 1,
  kRpbSocketFailed = 4,
  kRpbHostNotFound = 5,
  kRpbConnectRefused = 6,
  kRpbHelloFailed = 7,
  kRpbVersionTooOld = 8,
  kRpbLoginRefused = 9,
  kRpbCameraQueryFailed = 10,
};

enum class RpbText {
  kNetworkError,
  kConnectFailed,
  kSendWorkPathError,
  kServerVersionError,
  kLoginFailed,
  kOpenDbFailed,
  kDisconnected,
  kConnecting,
  kDayLightSave,
  kDateRoot,
  kTimeColumn,
  // Tooltips of the playback toolbar; their resource ids are the command ids.
  kPlaySelectedFile,
  kPausePlay,
  kStopPlayFile,
  kExitRpb,
  kSnapshot,
};

std::string_view TextOf(RpbText text);

// The message a failed connect state shows; none for connecting, connected or an unknown code.
std::optional<RpbText> ConnectStateMessage(uint32_t state);

}  // namespace playback
