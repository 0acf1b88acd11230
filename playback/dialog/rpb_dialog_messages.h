// The playback dialog's posted messages and timers.
#pragma once

#include <cstdint>

#include "platform/window/window.h"

namespace playback {

// The receive thread's reports keep the numbers the dialog always used.
inline constexpr uint32_t kMsgPictureShown = platform::kWmUser + 1;  // wparam: pictures shown
inline constexpr uint32_t kMsgTimeStampReady = platform::kWmUser + 4;
inline constexpr uint32_t kMsgConnectionLost = platform::kWmUser + 5;
// A request that ran beside the dialog has its reply (wparam: the request's number).
inline constexpr uint32_t kMsgRequestDone = platform::kWmUser + 6;
// A message box the client asks for from one of its threads (wparam: the RpbText).
inline constexpr uint32_t kMsgShowText = platform::kWmUser + 7;
// The browsing controls are to be shown (wparam 1) or hidden (0).
inline constexpr uint32_t kMsgBrowsingVisible = platform::kWmUser + 8;

inline constexpr uint32_t kConnectingTimer = 1;
inline constexpr uint32_t kConnectingPeriodMs = 66;
inline constexpr uint32_t kPlayTimer = 2;
inline constexpr uint32_t kPlayPeriodMs = 33;

}  // namespace playback
