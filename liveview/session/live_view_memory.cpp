// The live view's remembered place and views, over the settings store.
#include "liveview/session/live_view_memory.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace liveview {

namespace {

// Saves and restores the window's frame and the entry last watched on a recorder, and works out an
// opening size from the screen. The frame travels as one binary value through PutS32 and GetS32,
// and both directions pass Plausible, so a frame accepted for saving is also accepted on loading.
// An entry travels as one character per byte. Nothing is kept here between calls; the registry
// passed in holds it all.
constexpr const char* kPlaceValue = "Place";
constexpr size_t kLongestEntry = 64;
constexpr int kPictureWidth = 352, kPictureHeight = 288;

void PutS32(std::vector<uint8_t>& out, int value) {
  const auto u = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(u >> (8 * i)));
}

// The top byte is made unsigned before its shift, since 128 or more shifted by 24 as an int would
// run into the sign bit. The bytes FE FF FF FF give -2.
int GetS32(const uint8_t* p) {
  const uint32_t u = p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
  return static_cast<int>(u);
}

bool Plausible(const WindowPlace& p) {
  const auto side = [](int v) { return v >= kSmallestSide && v <= kLargestSide; };
  const auto offset = [](int v) { return v >= -kFarthestOffset && v <= kFarthestOffset; };
  return side(p.width) && side(p.height) && offset(p.x) && offset(p.y);
}

}  // namespace

std::optional<WindowPlace> LoadWindowPlace(platform::Registry& registry) {
  platform::RegistryValue value;
  if (!registry.ReadValue(kLiveViewKey, kPlaceValue, &value)) return std::nullopt;
  // Four 4-byte numbers exactly, checked before the reads at offsets 0 to 12.
  if (value.type != platform::ValueType::kBinary || value.data.size() != 16) return std::nullopt;
  const uint8_t* p = value.data.data();
  const WindowPlace place{GetS32(p), GetS32(p + 4), GetS32(p + 8), GetS32(p + 12)};
  if (!Plausible(place)) return std::nullopt;
  return place;
}

bool SaveWindowPlace(platform::Registry& registry, const WindowPlace& place) {
  if (!Plausible(place)) return false;
  std::vector<uint8_t> bytes;
  // This order is the stored format, which LoadWindowPlace reads back by offset.
  for (int v : {place.x, place.y, place.width, place.height}) PutS32(bytes, v);
  return registry.CreateKey(kLiveViewKey) &&
         registry.WriteValue(kLiveViewKey, kPlaceValue,
                             platform::RegistryValue::Binary(std::move(bytes)));
}

std::string LoadLastView(platform::Registry& registry, std::string_view recorder) {
  if (recorder.empty()) return {};
  std::u16string text;
  if (!registry.ReadText(kLastViewsKey, recorder, &text)) return {};
  if (text.size() > kLongestEntry) return {};
  std::string entry;
  for (char16_t c : text) {
    if (c > 0xFF) return {};  // no byte of a recorder's name
    entry += static_cast<char>(c);
  }
  return entry;
}

bool SaveLastView(platform::Registry& registry, std::string_view recorder, std::string_view entry) {
  if (recorder.empty() || entry.empty()) return false;
  if (entry.size() > kLongestEntry) return false;
  // Each byte of the name as one character, as the names are shown (Latin-1).
  std::u16string text;
  // Without the unsigned step, byte 0xE9 would become 0xFFE9 where char is signed, and
  // LoadLastView would reject the whole entry.
  for (char c : entry) text += static_cast<char16_t>(static_cast<unsigned char>(c));
  return registry.CreateKey(kLastViewsKey) &&
         registry.WriteValue(kLastViewsKey, recorder, platform::RegistryValue::String(text));
}

WindowSize InitialWindowSize(int available_width, int available_height, int chrome_height) {
  const int chrome = std::max(chrome_height, 0);
  // Twice the largest picture, as long as nine tenths of the screen hold it.
  const int64_t roomW = std::max<int64_t>(int64_t{available_width} * 9 / 10, 0);
  // The bars come off the height before scaling, since they keep their size while the picture
  // shrinks.
  const int64_t roomH = std::max<int64_t>(int64_t{available_height} * 9 / 10 - chrome, 0);
  int64_t w = 2 * kPictureWidth, h = 2 * kPictureHeight;
  if (w > roomW || h > roomH) {
    // Scaled by the tighter side, compared crosswise so that no rounding decides it.
    if (roomW * kPictureHeight <= roomH * kPictureWidth) {
      w = roomW;
      h = roomW * kPictureHeight / kPictureWidth;
    } else {
      // On a 1024 x 600 screen with 100 of chrome the room is 921 x 440, so the picture becomes
      // 537 x 440 and the window 537 x 540.
      h = roomH;
      w = roomH * kPictureWidth / kPictureHeight;
    }
  }
  // Both sides are reset together to keep the aspect, even if the result is then larger than the
  // room.
  if (w < kPictureWidth || h < kPictureHeight) {
    w = kPictureWidth;
    h = kPictureHeight;
  }
  return {static_cast<int>(w), static_cast<int>(h) + chrome};
}

}  // namespace liveview
