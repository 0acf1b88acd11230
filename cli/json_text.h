// Writing texts as JSON strings.
#pragma once

#include <string>
#include <string_view>

namespace cli {

// `text` as a quoted JSON string. Bytes that are not printable ASCII are written as \u00XX, so
// the output stays valid whatever a file or a recorder put into the text.
std::string JsonString(std::string_view text);

}  // namespace cli
