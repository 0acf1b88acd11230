// Parsing tavix-bridge's options.
#include "bridge/bridge_options.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <vector>

#include "bridge/secret_source.h"

namespace bridge {

namespace {

// A decimal whole number from `low` to `high`, written out in full.
bool Number(const std::string& text, long low, long high, long* value) {
  // Nine digits make at most 999999999, which fits even a 32-bit long, so the sum below cannot
  // overflow.
  if (text.empty() || text.size() > 9) return false;
  long v = 0;
  for (char c : text) {
    // Refuses signs, spaces and points as well as letters, so "-1" and "1.5" are no numbers here.
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    v = v * 10 + (c - '0');
  }
  if (v < low || v > high) return false;
  *value = v;
  return true;
}

// Base 0 lets the prefix choose the notation: "0x5A" and "90" both give 90, while "010" is octal
// and gives 8. The first character must be a digit because strtoull itself would skip leading
// spaces and accept a minus sign, turning "-1" into a huge value.
bool Hex(const std::string& text, unsigned long long high, unsigned long long* value) {
  if (text.empty() || !std::isdigit(static_cast<unsigned char>(text[0]))) return false;
  char* end = nullptr;
  errno = 0;
  const unsigned long long v = std::strtoull(text.c_str(), &end, 0);
  // errno catches a number too large for the type, and `end` catches trailing text: "0x5G" stops
  // at the G and is refused.
  if (errno != 0 || *end != '\0' || v > high) return false;
  *value = v;
  return true;
}

}  // namespace

// Works in two steps: the loop reads the options one by one, then the rules between options are
// checked, so their order on the command line does not matter. A repeated option keeps its last
// value. `arguments` must not include the program's name, which would be taken for an unknown
// option. On failure `error` is set and `o` may already be partly filled, so it should not be used
// then.
bool ParseBridgeOptions(std::span<char* const> arguments, BridgeOptions* o, std::string* error) {
  std::string recorder, passwordFile, httpPasswordFile;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string name = arguments[i];
    std::string text;
    // Takes the next argument whatever it looks like, even one that begins with dashes, and moves
    // i onto it so that the loop does not read it again as an option.
    auto value = [&](std::string* out) {
      if (i + 1 >= arguments.size()) {
        *error = name + " needs a value";
        return false;
      }
      *out = arguments[++i];
      return true;
    };
    long number = 0;
    unsigned long long bits = 0;
    if (name == "--help" || name == "-h") {
      // Returns before the checks after the loop, so help works without --recorder. The caller has
      // to look at `help` before using the other fields.
      o->help = true;
      return true;
    } else if (name == "--recorder") {
      if (!value(&recorder)) return false;
    } else if (name == "--user") {
      if (!value(&o->feed.user)) return false;
    } else if (name == "--password-file") {
      if (!value(&passwordFile)) return false;
    } else if (name == "--listen") {
      if (!value(&text) || !ParseHostPort(text, 0, &o->listen)) {
        *error = "--listen must be ADDR:PORT, such as 127.0.0.1:8080";
        return false;
      }
      // The address alone cannot tell a default from one that was typed, and --publish refuses
      // only the latter.
      o->listenGiven = true;
    } else if (name == "--port-file") {
      if (!value(&o->portFile)) return false;
    } else if (name == "--http-user") {
      if (!value(&o->httpUser)) return false;
      // Basic authentication sends name and password joined by a colon and splits them at the
      // first one, so a name containing a colon could never match.
      if (o->httpUser.empty() || o->httpUser.find(':') != std::string::npos) {
        *error = "--http-user must be a name without a colon";
        return false;
      }
    } else if (name == "--http-password-file") {
      if (!value(&httpPasswordFile)) return false;
    } else if (name == "--linger") {
      // Zero is allowed here, unlike for --timeout; the upper end, 86400 seconds, is one day.
      if (!value(&text) || !Number(text, 0, 86400, &number)) {
        *error = "--linger must be a number of seconds";
        return false;
      }
      o->lingerSeconds = static_cast<uint32_t>(number);
    } else if (name == "--timeout") {
      if (!value(&text) || !Number(text, 1, 86400, &number)) {
        *error = "--timeout must be a number of seconds from 1";
        return false;
      }
      // The largest value, 86400 seconds, becomes 86400000 milliseconds, well inside 32 bits.
      o->feed.connectTimeoutMs = static_cast<uint32_t>(number) * 1000;
    } else if (name == "--size") {
      if (!value(&text) || (text != "176x144" && text != "320x240")) {
        *error = "--size must be 176x144 or 320x240";
        return false;
      }
      // Only the two accepted texts get this far, so whatever is not 176x144 is 320x240. A new
      // size needs both the test above and this choice changed.
      o->feed.size =
          text == "176x144" ? liveview::PictureSize::k176x144 : liveview::PictureSize::k320x240;
    } else if (name == "--quality") {
      if (!value(&text) || (text != "high" && text != "mid" && text != "low")) {
        *error = "--quality must be high, mid or low";
        return false;
      }
      // The test above leaves "mid" as the only text for the last branch.
      o->feed.quality = text == "high"  ? liveview::Quality::kHigh
                        : text == "low" ? liveview::Quality::kLow
                                        : liveview::Quality::kMid;
    } else if (name == "--jpeg-quality") {
      if (!value(&text) || !Number(text, 1, 100, &number)) {
        *error = "--jpeg-quality must be from 1 to 100";
        return false;
      }
      o->feed.jpegQuality = static_cast<int>(number);
    } else if (name == "--scramble-key") {
      if (!value(&text) || !Hex(text, 0xFF, &bits)) {
        *error = "--scramble-key must be a byte such as 0x5A";
        return false;
      }
      // The limit of 0xFF passed to Hex keeps this cast from losing bits: 0x100 has already been
      // refused.
      o->feed.scrambleKey = static_cast<uint8_t>(bits);
    } else if (name == "--mask-tag") {
      if (!value(&text) || !Hex(text, 0xFFFFFFFFull, &bits)) {
        *error = "--mask-tag must be a 32-bit value such as 0x12345678";
        return false;
      }
      o->feed.maskTag = static_cast<uint32_t>(bits);
    } else if (name == "--publish") {
      if (!value(&o->publishUrl)) return false;
      if (o->publishUrl.rfind("rtsp://", 0) != 0) {
        *error = "--publish must be an rtsp:// address";
        return false;
      }
    } else if (name == "--camera") {
      if (!value(&text) || !Number(text, 1, 32, &number)) {
        *error = "--camera must be a camera number from 1 to 32";
        return false;
      }
      // Numbers start at 1, which leaves 0 to mean "not given" in the checks after the loop.
      o->camera = static_cast<int>(number);
    } else {
      *error = "unknown option " + name;
      return false;
    }
  }

  HostPort target;
  // An absent address and a malformed one get the same message. This waits until after the loop
  // because --recorder may stand anywhere among the options.
  if (recorder.empty() || !ParseHostPort(recorder, 1, &target)) {
    *error = "--recorder HOST:PORT is required";
    return false;
  }
  o->feed.host = target.host;
  o->feed.port = std::to_string(target.port);
  // Runs whether or not a user name was given, so a failure to load the password ends the parse
  // even for a guest login.
  if (!LoadSecret(passwordFile, "TAVIX_PASSWORD", &o->feed.password, error)) return false;
  // The Connect dialog's rule: no user name means the guest account without a password.
  if (o->feed.user.empty()) {
    o->feed.user = "Guest";
    // The password was loaded above without regard to the user name, so one left in TAVIX_PASSWORD
    // has to be dropped here.
    o->feed.password.clear();
  }

  if (!o->publishUrl.empty()) {
    // The choice of camera is required rather than defaulted, since publishing pushes exactly one.
    if (o->camera == 0) {
      *error = "--publish needs --camera N";
      return false;
    }
    if (o->listenGiven || !o->httpUser.empty()) {
      *error = "--publish serves no HTTP: --listen and --http-user do not go with it";
      return false;
    }
    // The remaining rules concern the HTTP server only, so publishing is settled here.
    return true;
  }
  // Reached only without --publish, where a camera number would select nothing.
  if (o->camera != 0) {
    *error = "--camera goes with --publish; the HTTP side serves every camera";
    return false;
  }
  if (!o->httpUser.empty()) {
    // Loaded only when a name was given, so TAVIX_BRIDGE_PASSWORD on its own does not turn
    // authentication on.
    if (!LoadSecret(httpPasswordFile, "TAVIX_BRIDGE_PASSWORD", &o->httpPassword, error)) {
      return false;
    }
    // Loading can succeed and still leave the password empty; refusing that here means a name is
    // not accepted with a blank password.
    if (o->httpPassword.empty()) {
      *error = "--http-user needs a password: TAVIX_BRIDGE_PASSWORD or --http-password-file";
      return false;
    }
  } else if (!httpPasswordFile.empty()) {
    *error = "--http-password-file goes with --http-user";
    return false;
  }
  // Comes last because it relies on the block above: a name that is still set here has a non-empty
  // password with it, so testing the name is enough. The default address is a loopback one and
  // needs neither.
  if (!IsLoopbackAddress(o->listen.host) && o->httpUser.empty()) {
    *error = "listening on " + o->listen.host +
             " lets other machines in: give --http-user and a password (TAVIX_BRIDGE_PASSWORD "
             "or --http-password-file)";
    return false;
  }
  return true;
}

// The defaults and ranges in this text are written by hand, so a change to a limit in
// ParseBridgeOptions has to be repeated here. The result is a string literal, which the caller
// must not free.
const char* BridgeHelp() {
  return "Usage: tavix-bridge --recorder HOST:PORT [--user U] [--listen ADDR:PORT] [options]\n"
         "       tavix-bridge --recorder HOST:PORT [--user U] --publish rtsp://SERVER/PATH\n"
         "                    --camera N [options]\n"
         "\n"
         "Serves a recorder's cameras to browsers and video systems over HTTP: the camera list\n"
         "(/api/cameras), a snapshot (/camera/N/snapshot.jpg), an MJPEG stream\n"
         "(/camera/N/stream.mjpg) and a page with every camera's stream (/). One live session\n"
         "per camera serves all of its viewers. With --publish, pushes one camera's MPEG-4\n"
         "video as it came to an RTSP server instead.\n"
         "\n"
         "  --recorder HOST:PORT      the recorder (required)\n"
         "  --user U                  user name; absent: \"Guest\" with an empty password\n"
         "  --password-file FILE      the recorder's password, first line of a file of mode\n"
         "                            0600 (otherwise from TAVIX_PASSWORD)\n"
         "  --listen ADDR:PORT        where to serve HTTP (default 127.0.0.1:8080; port 0: any\n"
         "                            free one). Any address but a loopback one needs\n"
         "                            --http-user\n"
         "  --port-file FILE          write the HTTP port there once listening\n"
         "  --http-user NAME          require HTTP basic authentication as NAME, with the\n"
         "                            password from TAVIX_BRIDGE_PASSWORD or\n"
         "  --http-password-file FILE (first line, mode 0600)\n"
         "  --linger S                seconds a camera's session stays after its last viewer\n"
         "                            leaves (default 10)\n"
         "  --timeout S               seconds a request waits for the recorder's login and\n"
         "                            a picture (default 20)\n"
         "  --size 176x144|320x240    picture size asked of plain recorders (default 176x144)\n"
         "  --quality high|mid|low    picture quality asked of plain recorders (default mid)\n"
         "  --jpeg-quality Q          quality of the JPEG pictures served, 1 to 100 (default 90)\n"
         "  --scramble-key 0xNN       the recorder's payload scramble key (default 0x00)\n"
         "  --mask-tag 0xNNNNNNNN     the recorder's mask block tag mask (default 0x00000000)\n"
         "  --publish rtsp://SERVER/PATH  push camera --camera to that RTSP server (TCP)\n"
         "  --camera N                the camera to push, numbered as tavixctl --camera\n"
         "  --help                    this text\n";
}

}  // namespace bridge
