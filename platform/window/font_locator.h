// Finding the font file for a face name through fontconfig ("Arial" → Liberation Sans).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

struct FontFile {
  std::string path;    // the font file
  int index = 0;       // the face within the file
  std::string family;  // the family actually found, e.g. "Liberation Sans" for "Arial"
};

// The installed scalable font that best stands in for `face`; when nothing answers to the
// name, the default sans-serif font. Empty only when no usable font is installed at all.
// Thread-safe; answers are remembered for the life of the process, since the overlay asks
// for the same face at every paint.
std::optional<FontFile> LocateFont(std::string_view face);

}  // namespace platform
