// Letter-case-blind comparison of the texts of dome definition files.
#include "ptz/definitions/text_compare.h"

namespace ptz {

namespace {

// Compares texts of equal length character by character; the prefix test cuts the text to the
// prefix's length and uses the same comparison.
bool CharactersMatch(char a, char b) {
  const int difference = static_cast<unsigned char>(a) - static_cast<unsigned char>(b);
  // The distance alone decides, so pairs that are not letters match too: '[' (91) equals '{'
  // (123).
  return difference == 0 || difference == 32 || difference == -32;
}

}  // namespace

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (!CharactersMatch(a[i], b[i])) return false;
  }
  return true;
}

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && EqualIgnoringCase(text.substr(0, prefix.size()), prefix);
}

}  // namespace ptz
