// Cleaning the port field's text.
#include "app/core/port_filter.h"

namespace app {

std::u16string FilterPortText(std::u16string_view typed, bool* changed) {
  const std::u16string_view head = typed.substr(0, kMaxPortChars);
  std::u16string digits;
  for (char16_t unit : head) {
    if (unit >= u'0' && unit <= u'9') digits.push_back(unit);
  }
  // A text longer than the field allows is cut as well, so the field shows what counts.
  *changed = digits.size() != typed.size();
  return digits;
}

}  // namespace app
