// What the live view remembers between runs, in the settings store: the window's place, and
// the camera or view last watched on each recorder.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/settings/registry.h"

namespace liveview {

// The program's own key, apart from the server histories (which "Clear History" deletes with
// everything below them).
inline constexpr const char* kLiveViewKey = "Software\\Velmora\\Tavix\\LiveView";
inline constexpr const char* kLastViewsKey = "Software\\Velmora\\Tavix\\LiveView\\Recorders";

// The live view window's frame on the desktop, in screen pixels.
struct WindowPlace {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const WindowPlace&) const = default;
};

// Sides and offsets outside these are not a window this program left, but a damaged value.
inline constexpr int kSmallestSide = 200;
inline constexpr int kLargestSide = 16384;
inline constexpr int kFarthestOffset = 65536;

// The place stored by SaveWindowPlace; none when nothing is stored or the value is damaged.
std::optional<WindowPlace> LoadWindowPlace(platform::Registry& registry);
// False when the store refused it, or the place is not one LoadWindowPlace would give back.
bool SaveWindowPlace(platform::Registry& registry, const WindowPlace& place);

// The camera box entry last shown for `recorder` ("host:port"): its text as the recorder sends
// it, 8-bit, stored one character per byte. Empty when none is stored. Entry texts are at most
// 64 bytes, as the recorder's camera names are; a longer value is no entry of a camera box.
std::string LoadLastView(platform::Registry& registry, std::string_view recorder);
bool SaveLastView(platform::Registry& registry, std::string_view recorder, std::string_view entry);

// The size the live view opens at when no place is remembered: the picture area twice the
// recorder's largest picture (352 x 288), plus `chrome_height` for the bars, the bottom row
// and the status bar, scaled down (aspect kept) until it fits nine tenths of `available`, and
// never below the recorder's picture itself. A landscape window, as the pictures are.
struct WindowSize {
  int width = 0, height = 0;
  bool operator==(const WindowSize&) const = default;
};
WindowSize InitialWindowSize(int available_width, int available_height, int chrome_height);

}  // namespace liveview
