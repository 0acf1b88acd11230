// Reading the advance entries of "[AUTO GO]" and the advance sections they name.
#pragma once

#include "ptz/definitions/definition_file.h"
#include "ptz/definitions/ptz_protocol.h"

namespace ptz {

// The highest entry number looked at: every entry costs two searches of the section and one of
// the file, and no dome has more than a handful, so a "No" of millions must not stall the load.
inline constexpr int kMaxAdvanceEntryNumber = 100;

// Reads "[AUTO GO]": for each entry i = 1..No with a name ("Str i", not beginning with "-") and
// a map ("StrMap i"), the section "[Advance <map>]" into the next advance list. Up to 10 entries
// are accepted; the advance count says how many.
void ReadAdvanceEntries(DefinitionFile& file, PtzProtocol* definition);

}  // namespace ptz
