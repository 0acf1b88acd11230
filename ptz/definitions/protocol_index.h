// Finding the definition file of a dome protocol through the index file "Info.ini".
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "ptz/definitions/definition_file.h"
#include "ptz/definitions/ptz_protocol.h"

namespace ptz {

inline constexpr std::string_view kIndexFileName = "Info.ini";

// Looks `protocol_name` up in the index `prefix` + "Info.ini" (prefix = the definitions folder
// followed by "/"). Returns the file name of its definition (the stem as written in the index,
// case kept, followed by ".ini"), or nullopt when the index cannot be opened, names no such
// protocol, or has no "Ini Name" line for its number.
std::optional<std::string> FindProtocolFile(const std::string& prefix,
                                            std::string_view protocol_name);
// The same, leaving in `*failure` why the lookup failed (kIndexCannotOpen,
// kIndexNotARegularFile or kProtocolNotInIndex); untouched on success.
std::optional<std::string> FindProtocolFile(const std::string& prefix,
                                            std::string_view protocol_name, LoadFailure* failure);

// The same lookup in an index that is already open; returns the stem without ".ini".
std::optional<std::string> FindProtocolStem(DefinitionFile& index, std::string_view protocol_name);

}  // namespace ptz
