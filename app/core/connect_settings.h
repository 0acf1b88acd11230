// ConnectSettings: what the Connect dialog leaves for the live view and playback dialogs.
#pragma once

#include <cstdint>
#include <string>

namespace app {

// Held by the application for the whole run and copied by the live view and playback dialogs
// when they are created. Every string starts empty and `confirmed` at 0.
struct ConnectSettings {
  uint32_t confirmed = 0;        // 1 when the dialog was closed with OK, 0 when cancelled
  std::u16string host;           // host name or dotted IPv4 address; may be empty
  std::u16string user;           // "Guest" when left empty
  std::u16string password;       // always empty for "Guest"
  std::u16string port;           // decimal, at most 5 digits; kept when left empty
  std::u16string snapshot_path;  // "SnapShot" when left empty
  int32_t recorder_kind = -1;    // "MDB Type": 0 "DVR", 1 "Video Server", -1 none
};

}  // namespace app
