// The "Connecting" animation's text.
#pragma once

#include <cstdint>
#include <string>

namespace liveview {

// "Connecting" followed by (counter mod 10) dots and blanks up to 25 characters.
std::string ConnectingText(uint32_t counter);

}  // namespace liveview
