// Parsing the common options.
#include "cli/common_options.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <iostream>

namespace cli {

namespace {

// Turns the command-line options shared by the commands into a CommonOptions and leaves the other
// arguments to the caller. ParseCommonOptions walks the arguments once, checks numbers through
// ParseNumber, and settles the password and the guest account only after the walk, since options
// may come in any order. The enumerators are the base handed to strtoull, where 0 lets the prefix
// decide: "0x5A" is 90 and "010" is 8.
enum class Base { kDecimal = 10, kAny = 0 };

// A whole number written out in full: strtoull alone would also take leading blanks, a sign
// (a negative number wraps round) and, in any base, a hex or octal prefix.
bool ParseNumber(const std::string& text, uint64_t limit, uint64_t* value,
                 Base base = Base::kAny) {
  if (text.empty() || !std::isdigit(static_cast<unsigned char>(text[0]))) return false;
  char* end = nullptr;
  errno = 0;
  const unsigned long long v = std::strtoull(text.c_str(), &end, static_cast<int>(base));
  // Overflow shows only in errno, which is why it is cleared before the call. The end check
  // refuses trailing text: "80x", or "0x50" in decimal, where reading stops at the x.
  if (errno != 0 || *end != '\0' || v > limit) return false;
  *value = v;
  return true;
}

}  // namespace

// Leading zeros are harmless in base 10: with a range of 1 to 12, "08" gives 8, where the any-base
// reading would refuse it as octal. A negative low refuses every text, and *value is written only
// on success.
bool ParseDecimal(const std::string& text, long low, long high, long* value) {
  uint64_t v = 0;
  if (low < 0 || high < low) return false;
  if (!ParseNumber(text, static_cast<uint64_t>(high), &v, Base::kDecimal)) return false;
  if (v < static_cast<uint64_t>(low)) return false;
  *value = static_cast<long>(v);
  return true;
}

// On false *error says why, and *o and *rest may be partly filled. A repeated option overwrites
// the earlier value.
bool ParseCommonOptions(std::span<char* const> arguments, CommonOptions* o,
                        std::vector<std::string>* rest, std::string* error) {
  bool passwordFromStdin = false;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string name = arguments[i];
    auto value = [&](std::string* out) {
      if (i + 1 >= arguments.size()) {
        *error = name + " needs a value";
        return false;
      }
      *out = arguments[++i];
      return true;
    };
    std::string text;
    uint64_t number = 0;
    if (name == "--host") {
      if (!value(&o->host)) return false;
    } else if (name == "--port") {
      if (!value(&o->port)) return false;
      // "0080" passes and is stored as "80"; zero is within ParseNumber's limit, so it is refused
      // separately.
      if (!ParseNumber(o->port, 65535, &number, Base::kDecimal) || number == 0) {
        *error = "--port must be a port number from 1 to 65535";
        return false;
      }
      // The session reads the port from this text again: the number checked is the one used.
      o->port = std::to_string(number);
    } else if (name == "--user") {
      if (!value(&o->user)) return false;
    } else if (name == "--password-stdin") {
      passwordFromStdin = true;
    } else if (name == "--timeout") {
      // A missing value ends with this message too, replacing the one the lambda set.
      if (!value(&text) || !ParseNumber(text, 86400, &number, Base::kDecimal) || number == 0) {
        *error = "--timeout must be a number of seconds";
        return false;
      }
      o->timeoutSeconds = static_cast<uint32_t>(number);
    } else if (name == "--json") {
      o->json = true;
    } else if (name == "--scramble-key") {
      // The limit makes the cast below lossless: "0x5A" and "90" both give 90, and 256 is refused.
      if (!value(&text) || !ParseNumber(text, 0xFF, &number)) {
        *error = "--scramble-key must be a byte such as 0x5A";
        return false;
      }
      o->scrambleKey = static_cast<uint8_t>(number);
    } else if (name == "--mask-tag") {
      if (!value(&text) || !ParseNumber(text, 0xFFFFFFFFu, &number)) {
        *error = "--mask-tag must be a 32-bit value such as 0x12345678";
        return false;
      }
      o->maskTag = static_cast<uint32_t>(number);
    } else {
      // The value of an unknown option lands here as an entry of its own, in the order given.
      rest->push_back(name);
    }
  }
  if (o->host.empty() || o->port.empty()) {
    *error = "--host and --port are required";
    return false;
  }
  // Standard input is read only once all options have passed, and it takes precedence over the
  // environment. getline leaves the '\r' of a CRLF line, which would otherwise become part of the
  // password.
  if (passwordFromStdin) {
    std::getline(std::cin, o->password);
    if (!o->password.empty() && o->password.back() == '\r') o->password.pop_back();
  } else if (const char* env = std::getenv("TAVIX_PASSWORD")) {
    o->password = env;
  }
  // The Connect dialog's rule: no user name means the guest account without a password.
  if (o->user.empty()) {
    o->user = "Guest";
    o->password.clear();
  }
  return true;
}

const char* CommonOptionsHelp() {
  return "  --host H            recorder host, name or dotted IPv4 address (required)\n"
         "  --port P            recorder port (required)\n"
         "  --user U            user name; absent or empty: \"Guest\" with an empty password\n"
         "  --password-stdin    read the password from the first line of standard input\n"
         "                      (otherwise from the environment variable TAVIX_PASSWORD)\n"
         "  --timeout S         seconds any wait for the recorder may last (default 20): the\n"
         "                      connect, the login and the first view or picture together,\n"
         "                      then each later reply, picture and input report; past it the\n"
         "                      exit code is 7 (ptz, output: 10 when control is not granted)\n"
         "  --json              one JSON object on standard output\n"
         "  --scramble-key 0xNN the recorder's payload scramble key (default 0x00)\n"
         "  --mask-tag 0xNNNNNNNN  the recorder's mask block tag mask (default 0x00000000)\n";
}

}  // namespace cli
