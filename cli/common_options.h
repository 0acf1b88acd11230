// The options every recorder subcommand of tavixctl takes.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace cli {

struct CommonOptions {
  std::string host;
  std::string port;
  std::string user;      // empty: "Guest" with an empty password
  std::string password;  // from TAVIX_PASSWORD or --password-stdin, never an argument
  uint32_t timeoutSeconds = 20;
  bool json = false;
  uint8_t scrambleKey = 0x00;
  uint32_t maskTag = 0x00000000;
};

// Parses the common options out of `arguments`; the ones it does not know are left in
// `rest` in their order. False (with a message in `error`) on a bad or missing value.
bool ParseCommonOptions(std::span<char* const> arguments, CommonOptions* options,
                        std::vector<std::string>* rest, std::string* error);

// A decimal whole number in [low, high] written out in full: no blanks, no sign, no prefix.
bool ParseDecimal(const std::string& text, long low, long high, long* value);

// The help lines of the common options.
const char* CommonOptionsHelp();

}  // namespace cli
