// The window messages a live session posts to its live view.
#pragma once

#include <cstdint>

namespace live {

inline constexpr uint32_t kWmPaint = 0x000F;
inline constexpr uint32_t kWmClose = 0x0010;
inline constexpr uint32_t kWmUser = 0x0400;

inline constexpr uint32_t kMsgPaintPicture = kWmUser + 1;
inline constexpr uint32_t kMsgPlainConnected = kWmUser + 2;
inline constexpr uint32_t kMsgUnknownFormat = kWmUser + 3;
inline constexpr uint32_t kMsgEmptyPicture = kWmUser + 4;
inline constexpr uint32_t kMsgControlStateChanged = kWmUser + 5;
inline constexpr uint32_t kMsgTaggedConnected = kWmUser + 6;
inline constexpr uint32_t kMsgConnectFailed = kWmUser + 7;
inline constexpr uint32_t kMsgTooManyUsers = kWmUser + 8;
inline constexpr uint32_t kMsgClientRefused = kWmUser + 9;
inline constexpr uint32_t kMsgMediaLost = kWmUser + 10;
// Posted to the I/O alarm dialog, not the live view: an input report waits for it.
inline constexpr uint32_t kMsgAlarmEntry = kWmUser + 2;

// The message the connecting timer posts while the session is in `connect_state`; 0 for the
// states that post nothing.
inline uint32_t MessageForConnectState(uint32_t connect_state) {
  switch (connect_state) {
    case 1: return kMsgPlainConnected;
    case 2: return kMsgTaggedConnected;
    case 3: return kMsgConnectFailed;
    case 11: return kMsgTooManyUsers;
    case 100: return kMsgClientRefused;
    default: return 0;
  }
}

}  // namespace live
