// What every camera session of the bridge is opened with: the recorder, the login, the
// picture the recorder is asked for and the timings of connecting again.
#pragma once

#include <cstdint>
#include <string>

#include "liveview/session/view_commands.h"

namespace bridge {

struct FeedSettings {
  std::string host;
  std::string port;
  std::string user;      // empty: "Guest" with an empty password, as the Connect dialog does
  std::string password;  // never printed
  uint8_t scrambleKey = 0x00;
  uint32_t maskTag = 0x00000000;
  // Plain recorders only: the size and quality asked for with the camera's selection.
  liveview::PictureSize size = liveview::PictureSize::k176x144;
  liveview::Quality quality = liveview::Quality::kMid;
  int jpegQuality = 90;
  // The longest one connect and login may take.
  uint32_t connectTimeoutMs = 20000;
  // A session that has shown pictures and then shows none for this long has lost its
  // recorder, even when the connection still stands (a recorder that lost power sends no
  // close), and is connected again.
  uint32_t pictureStallMs = 10000;
  // The waits between attempts after a lost connection: doubling from the first to the last.
  uint32_t backoffFirstMs = 500;
  uint32_t backoffMaxMs = 10000;
};

}  // namespace bridge
