// The command line of tavix-bridge.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "bridge/feed_settings.h"
#include "bridge/host_port.h"

namespace bridge {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;  // could not start, or the push could not go on
inline constexpr int kExitUsage = 2;

struct BridgeOptions {
  FeedSettings feed;  // the recorder, its login and the pictures asked of it
  HostPort listen{"127.0.0.1", 8080};
  bool listenGiven = false;
  std::string httpUser;  // empty: no authentication (loopback addresses only)
  std::string httpPassword;
  uint32_t lingerSeconds = 10;
  std::string portFile;
  std::string publishUrl;  // empty: serve HTTP
  int camera = 0;          // --camera, for --publish
  bool help = false;
};

// Parses `arguments` (without the program name) and reads the passwords: the recorder's from
// --password-file or TAVIX_PASSWORD, the viewers' from --http-password-file or
// TAVIX_BRIDGE_PASSWORD. False with a message in `error` on a bad value, a missing one, a
// password file others could read, or a listening address other machines can reach without
// credentials.
bool ParseBridgeOptions(std::span<char* const> arguments, BridgeOptions* options,
                        std::string* error);

const char* BridgeHelp();

}  // namespace bridge
