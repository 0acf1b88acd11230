// Letter-case-blind comparison of the texts of dome definition files.
#pragma once

#include <string_view>

namespace ptz {

// Two characters match when they are equal or differ by 32, the way the definition files have
// always been compared; the texts must have the same length.
bool EqualIgnoringCase(std::string_view a, std::string_view b);

// True when `text` begins with `prefix`, compared as EqualIgnoringCase does.
bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix);

}  // namespace ptz
