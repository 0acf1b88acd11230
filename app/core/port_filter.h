// The rule of the port field: at most five characters, digits only.
#pragma once

#include <string>
#include <string_view>

namespace app {

inline constexpr size_t kMaxPortChars = 5;

// The port field's text after a change: the first kMaxPortChars units of `typed` with every
// character other than '0' to '9' removed ("80a8" gives "808"). `changed` is set when a
// character was removed or the text was cut, which tells the field to show the cleaned text.
std::u16string FilterPortText(std::u16string_view typed, bool* changed);

}  // namespace app
