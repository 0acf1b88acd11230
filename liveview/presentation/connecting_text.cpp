// ConnectingText.
#include "liveview/presentation/connecting_text.h"

namespace liveview {

// Overwrites blanks with dots, so the length stays fixed: counter 13 gives three dots.
std::string ConnectingText(uint32_t counter) {
  std::string text = "Connecting" + std::string(15, ' ');
  for (uint32_t i = 0; i < counter % 10; ++i) text[10 + i] = '.';
  return text;
}

}  // namespace liveview
