// "tavixctl ptz-check": loads a dome definition as the live view would and prints every command.
#include "cli/ptz_check.h"

#include <charconv>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/json_text.h"
#include "cli/subcommands.h"
#include "ptz/definitions/command_assembly.h"
#include "ptz/definitions/definitions_folder.h"
#include "ptz/definitions/protocol_index.h"
#include "ptz/definitions/protocol_loader.h"

namespace cli {

namespace {

// Loads a dome definition, assembles the command lists of the live view from it and prints their
// records instead of sending them. RunPtzCheck parses the options, loads the definition, has
// AssembleEverything build the results and gives these to PrintText or PrintJson. All lists are
// assembled through the one m_assembled buffer of the definition, so Collect copies the records of
// a list before the next one is assembled. A failed load goes the same way, with its reason on
// standard error and exit code 1.
constexpr std::string_view kHelp =
    "Usage: tavixctl ptz-check [--dir DIR] --protocol NAME --address N [--speed K] [--json]\n"
    "\n"
    "Loads the dome definition that DIR/Info.ini names for the protocol NAME, for a camera at\n"
    "address number N (1-based, as the recorder's address index + 1) with speed index K, the\n"
    "way the live view loads it, and prints whether the load succeeded, then every command it\n"
    "would send, one line per record: the list, the tag and the bytes in hexadecimal, e.g.\n"
    "  pan-left-start 1 FF 01 00 04 20 00 25\n"
    "A list the live view would refuse to send prints its name and \"refused\".\n"
    "\n"
    "Options:\n"
    "  --dir DIR        the definitions folder (default: PTZSetup_New beside tavixctl, else\n"
    "                   ../share/tavix/PTZSetup_New from tavixctl's folder)\n"
    "  --protocol NAME  the protocol name as the recorder reports it, e.g. PELCO-D\n"
    "  --address N      the camera's address number\n"
    "  --speed K        0 for the speed levels of the definition, 1-5 for one level (default 0)\n"
    "  --json           print the same as one JSON object\n"
    "  --help           print this text\n"
    "\n"
    "The index and the definition must be regular files (or links to them). A load fails when\n"
    "the index cannot be read or does not name the protocol, or when the definition file cannot\n"
    "be read or holds none of the sections of a definition (an empty file, another program's\n"
    "file); the reason is printed on standard error.\n"
    "\n"
    "Exit codes: 0 the definition loaded, 1 the load failed, 2 usage error.\n";

struct Options {
  std::string m_folder;
  std::string m_protocol;
  int32_t m_address = 0;
  int32_t m_speed = 0;
  bool m_json = false;
};

// kHelp and kUsage print the same text, but to standard output with success and to standard error
// with the usage code.
enum class Parse { kRun, kHelp, kUsage };

// from_chars takes a minus sign but no plus sign or leading blanks, and reports a number too large
// for 32 bits as an error. Comparing stop with end refuses "12x", although *value is 12 by then;
// the callers give up on false and do not use it.
bool ParseInteger(std::string_view text, int32_t* value) {
  if (text.empty()) return false;
  const char* end = text.data() + text.size();
  auto [stop, error] = std::from_chars(text.data(), end, *value);
  return error == std::errc() && stop == end;
}

// Reads from left to right and stops at the first help option or error, so --help prints the help
// only if nothing before it was wrong.
Parse ParseOptions(std::span<char* const> arguments, Options* options) {
  bool have_protocol = false;
  bool have_address = false;
  // Set before the loop so that --dir can replace it.
  options->m_folder = ptz::DefinitionsFolder();
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view option = arguments[i];
    if (option == "--help" || option == "-h") return Parse::kHelp;
    if (option == "--json") {
      options->m_json = true;
      continue;
    }
    // After this test the option is known to take a value, which lets the last branch below treat
    // whatever remains as --speed.
    if (option != "--dir" && option != "--protocol" && option != "--address" &&
        option != "--speed") {
      std::fprintf(stderr, "tavixctl ptz-check: unknown argument \"%s\"\n", arguments[i]);
      return Parse::kUsage;
    }
    if (i + 1 >= arguments.size()) {
      std::fprintf(stderr, "tavixctl ptz-check: %s needs a value\n", arguments[i]);
      return Parse::kUsage;
    }
    const std::string_view value = arguments[++i];
    if (option == "--dir") {
      options->m_folder = value;
    } else if (option == "--protocol") {
      options->m_protocol = value;
      have_protocol = true;
    } else if (option == "--address") {
      if (!ParseInteger(value, &options->m_address)) {
        std::fprintf(stderr, "tavixctl ptz-check: --address needs a number\n");
        return Parse::kUsage;
      }
      have_address = true;
    } else if (!ParseInteger(value, &options->m_speed)) {
      std::fprintf(stderr, "tavixctl ptz-check: --speed needs a number\n");
      return Parse::kUsage;
    }
  }
  // Separate flags are kept because the values cannot show it: address 0 and an empty protocol
  // name count as given.
  if (!have_protocol || !have_address) {
    std::fprintf(stderr, "tavixctl ptz-check: --protocol and --address are required\n");
    return Parse::kUsage;
  }
  return Parse::kRun;
}

// One assembled record of a list.
struct Record {
  uint8_t m_tag = 0;
  std::vector<uint8_t> m_bytes;
};

// The outcome of assembling one list: refused, or its records (none for an empty list).
struct ListResult {
  std::string m_name;
  bool m_refused = false;
  std::vector<Record> m_records;
};

// The buffer holds records one after the other: a tag byte, a count byte and that many command
// bytes. 01 07 FF 01 00 04 20 00 25 is tag 1 with seven bytes, and the next record would start at
// 9.
std::vector<Record> RecordsOf(const ptz::PtzProtocol& definition,
                              const ptz::AssembledCommand& assembled) {
  std::vector<Record> records;
  // Keeps the reads within the buffer even if the reported length is larger.
  const size_t length = std::min<size_t>(assembled.m_length, definition.m_assembled.size());
  size_t at = 0;
  // A record needs both its tag and its count byte; a single byte left at the end is ignored.
  while (at + 2 <= length) {
    Record record;
    record.m_tag = definition.m_assembled[at];
    // A count that runs past the end is cut to what is left: with length 5, at 0 and a count of 7,
    // only 5 - 0 - 2 = 3 bytes are taken. The loop condition keeps this subtraction from wrapping.
    // at then equals length and the loop ends.
    const size_t count = std::min<size_t>(definition.m_assembled[at + 1], length - at - 2);
    record.m_bytes.assign(definition.m_assembled.begin() + at + 2,
                          definition.m_assembled.begin() + at + 2 + count);
    records.push_back(std::move(record));
    at += 2 + count;
  }
  return records;
}

// Has to be called before another list is assembled, since the records are still in the
// definition's buffer. No value means a refused list. An empty list is kept as well, with no
// records and m_refused false, so the two stay distinct.
void Collect(std::vector<ListResult>* results, std::string name, const ptz::PtzProtocol& definition,
             const std::optional<ptz::AssembledCommand>& assembled) {
  ListResult result;
  result.m_name = std::move(name);
  result.m_refused = !assembled.has_value();
  if (assembled) result.m_records = RecordsOf(definition, *assembled);
  results->push_back(std::move(result));
}

// Every list the live view can send, in the order of its buttons.
std::vector<ListResult> AssembleEverything(ptz::PtzProtocol& definition) {
  using ptz::CommandTag;
  using ptz::StartList;
  using ptz::StopList;
  struct Movement {
    const char* m_name;
    StartList m_list;
    CommandTag m_tag;
  };
  // The names are what the output shows for each list, and the order of the rows is the order of
  // printing.
  constexpr Movement kMovements[] = {
      {"pan-left-start", StartList::kPanLeft, CommandTag::kPanLeftStart},
      {"pan-right-start", StartList::kPanRight, CommandTag::kPanRightStart},
      {"tilt-up-start", StartList::kTiltUp, CommandTag::kTiltUpStart},
      {"tilt-down-start", StartList::kTiltDown, CommandTag::kTiltDownStart},
      {"zoom-in-start", StartList::kZoomIn, CommandTag::kZoomInStart},
      {"zoom-out-start", StartList::kZoomOut, CommandTag::kZoomOutStart},
      {"focus-near-start", StartList::kFocusNear, CommandTag::kFocusNearStart},
      {"focus-far-start", StartList::kFocusFar, CommandTag::kFocusFarStart},
  };
  struct Stop {
    const char* m_name;
    StopList m_list;
    CommandTag m_tag;
  };
  // The pan and tilt stops come from different lists but carry the same tag, so in the output only
  // the name tells them apart.
  constexpr Stop kStops[] = {
      {"pan-stop", StopList::kPan, CommandTag::kPanTiltStop},
      {"tilt-stop", StopList::kTilt, CommandTag::kPanTiltStop},
      {"zoom-stop", StopList::kZoom, CommandTag::kZoomStop},
      {"focus-stop", StopList::kFocus, CommandTag::kFocusStop},
  };
  std::vector<ListResult> results;
  for (const Movement& movement : kMovements) {
    Collect(&results, movement.m_name, definition,
            ptz::AssembleCommand(definition, definition.Start(movement.m_list),
                                 static_cast<uint8_t>(movement.m_tag)));
  }
  Collect(&results, "auto-focus", definition,
          ptz::AssembleCommand(definition, definition.m_autoFocus,
                               static_cast<uint8_t>(CommandTag::kAutoFocus)));
  Collect(
      &results, "home", definition,
      ptz::AssembleCommand(definition, definition.m_home, static_cast<uint8_t>(CommandTag::kHome)));
  // The names count from 1 and the entries from 0, so entry 0 prints as "advance-1". The presets
  // below are numbered the same way.
  for (int entry = 0; entry < ptz::kAdvanceEntries; ++entry) {
    Collect(&results, "advance-" + std::to_string(entry + 1), definition,
            ptz::AssembleAdvance(definition, entry));
  }
  for (const Stop& stop : kStops) {
    Collect(&results, stop.m_name, definition,
            ptz::AssembleCommand(definition, definition.Stop(stop.m_list),
                                 static_cast<uint8_t>(stop.m_tag)));
  }
  for (int preset = 0; preset < ptz::kPresets; ++preset) {
    Collect(&results, "preset-go-" + std::to_string(preset + 1), definition,
            ptz::AssemblePresetGo(definition, preset));
  }
  return results;
}

// The file a failed load is about, and what was wrong with it.
struct FailureText {
  std::string m_file;
  const char* m_reason = "";
};

// Meant for a load that failed. Trouble with the index, a protocol it does not name included, is
// reported against the index file; the other cases name the definition's own path. A failure
// without a recorded cause gets the general reason at the end.
FailureText DescribeFailure(const Options& options, const ptz::PtzProtocol& definition) {
  using ptz::LoadFailure;
  const std::string index = options.m_folder + "/" + std::string(ptz::kIndexFileName);
  switch (definition.m_loadFailure) {
    case LoadFailure::kIndexCannotOpen:
      return {index, "the index cannot be opened"};
    case LoadFailure::kIndexNotARegularFile:
      return {index, "the index is not a regular file"};
    case LoadFailure::kProtocolNotInIndex:
      return {index, "the index names no definition file for this protocol"};
    case LoadFailure::kDefinitionCannotOpen:
      return {definition.m_path, "the definition file cannot be opened"};
    case LoadFailure::kDefinitionNotARegularFile:
      return {definition.m_path, "the definition file is not a regular file"};
    case LoadFailure::kDefinitionHasNoSections:
      return {definition.m_path, "the definition file holds none of the sections of a definition"};
    case LoadFailure::kNone:
      break;
  }
  return {definition.m_path, "the definition did not load"};
}

std::string HexBytes(const std::vector<uint8_t>& bytes) {
  std::string text;
  for (uint8_t byte : bytes) {
    // Two digits and the terminating zero need three characters, so every byte value fits.
    char hex[4];
    std::snprintf(hex, sizeof hex, "%02X", byte);
    if (!text.empty()) text += ' ';
    text += hex;
  }
  return text;
}

// An empty list leaves no line at all, while a refused one prints its name. The load line comes
// first in both cases, success and failure.
void PrintText(const ptz::PtzProtocol& definition, const std::vector<ListResult>& results) {
  std::printf("load %s %s\n", definition.m_loadFailed != 0 ? "failed" : "succeeded",
              definition.m_path.c_str());
  for (const ListResult& result : results) {
    if (result.m_refused) {
      std::printf("%s refused\n", result.m_name.c_str());
      continue;
    }
    for (const Record& record : result.m_records) {
      const std::string bytes = HexBytes(record.m_bytes);
      // The blank before the bytes is left out for a record without any, so the line does not end
      // in a blank.
      std::printf("%s %u%s%s\n", result.m_name.c_str(), record.m_tag, bytes.empty() ? "" : " ",
                  bytes.c_str());
    }
  }
}

void PrintJson(const Options& options, const ptz::PtzProtocol& definition,
               const std::vector<ListResult>& results) {
  std::string out = "{\"load\":";
  out += definition.m_loadFailed != 0 ? "\"failed\"" : "\"succeeded\"";
  out += ",\"path\":" + JsonString(definition.m_path);
  // These two members are present only after a failed load; "load" and "path" are always there.
  if (definition.m_loadFailed != 0) {
    const FailureText failure = DescribeFailure(options, definition);
    out += ",\"failed_file\":" + JsonString(failure.m_file);
    out += ",\"reason\":" + JsonString(failure.m_reason);
  }
  out += ",\"protocol\":" + JsonString(options.m_protocol);
  out += ",\"address\":" + std::to_string(options.m_address);
  out += ",\"speed\":" + std::to_string(options.m_speed);
  out += ",\"records\":[";
  bool first = true;
  // A list may give no entry or several, so the position in results cannot tell where a comma
  // belongs. The flag is shared by the refused entries and the records.
  auto separate = [&] {
    if (!first) out += ',';
    first = false;
  };
  for (const ListResult& result : results) {
    if (result.m_refused) {
      separate();
      out += "{\"list\":" + JsonString(result.m_name) + ",\"refused\":true}";
      continue;
    }
    for (const Record& record : result.m_records) {
      separate();
      out += "{\"list\":" + JsonString(result.m_name) + ",\"tag\":" + std::to_string(record.m_tag) +
             ",\"bytes\":" + JsonString(HexBytes(record.m_bytes)) + "}";
    }
  }
  out += "]}\n";
  std::fputs(out.c_str(), stdout);
}

}  // namespace

int RunPtzCheck(std::span<char* const> arguments) {
  Options options;
  switch (ParseOptions(arguments, &options)) {
    case Parse::kHelp:
      // data() may be used as a C string here because kHelp views a whole string literal, which
      // ends in a zero.
      std::fputs(kHelp.data(), stdout);
      return kExitOk;
    case Parse::kUsage:
      std::fputs(kHelp.data(), stderr);
      return kExitUsage;
    case Parse::kRun:
      break;
  }
  // The live view always loads the full definition.
  std::unique_ptr<ptz::PtzProtocol> definition = ptz::LoadPtzProtocol(
      options.m_folder, options.m_protocol, options.m_address, options.m_speed, 1);
  // Done before m_loadFailed is looked at, so LoadPtzProtocol has to return an object after a
  // failed load too. The output then still shows what that definition would give.
  const std::vector<ListResult> results = AssembleEverything(*definition);
  // Goes to standard error in both output forms, so standard output holds nothing but the text or
  // the JSON object.
  if (definition->m_loadFailed != 0) {
    const FailureText failure = DescribeFailure(options, *definition);
    std::fprintf(stderr, "tavixctl ptz-check: %s: %s\n", failure.m_file.c_str(), failure.m_reason);
  }
  if (options.m_json) {
    PrintJson(options, *definition, results);
  } else {
    PrintText(*definition, results);
  }
  return definition->m_loadFailed != 0 ? kExitFailed : kExitOk;
}

}  // namespace cli
