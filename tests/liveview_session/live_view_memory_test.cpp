// What the live view remembers in the settings store: its window's place and, per recorder,
// the camera or view last watched; damaged values are passed over. And the size it opens at
// when it remembers none.
#include "liveview/session/live_view_memory.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using liveview::WindowPlace;
using liveview::WindowSize;

// Builds the 16 stored bytes of a place by hand: x, y, width and height, four bytes each, lowest
// byte first. A width of 600 becomes 58 02 00 00 in hex. The cast to uint32_t before the shift
// keeps negative offsets well defined. Since the length is right, a damaged case built with it
// fails on its numbers and not on its size.
std::vector<uint8_t> Place(int x, int y, int w, int h) {
  std::vector<uint8_t> bytes;
  for (int v : {x, y, w, h})
    for (int i = 0; i < 4; ++i)
      bytes.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
  return bytes;
}

// An empty result means no usable place. A refused save must leave the stored place untouched,
// which the last check proves with the negative offsets of the second entry.
TEST(LiveViewMemory, TheWindowsPlaceComesBackAsSaved) {
  platform::Registry registry(":memory:");
  ASSERT_TRUE(registry.IsOpen());
  EXPECT_FALSE(liveview::LoadWindowPlace(registry)) << "nothing stored yet";
  // A second screen to the left of the first gives negative offsets.
  const WindowPlace places[] = {{100, 80, 704, 660}, {-1800, -20, 1280, 800}};
  for (const WindowPlace& place : places) {
    ASSERT_TRUE(liveview::SaveWindowPlace(registry, place));
    EXPECT_EQ(liveview::LoadWindowPlace(registry), place);
  }
  EXPECT_FALSE(liveview::SaveWindowPlace(registry, {0, 0, 50, 50})) << "no window of this size";
  EXPECT_EQ(liveview::LoadWindowPlace(registry), places[1]) << "and the last place stays";
}

// A raw stored value, so that a case can hold a wrong type or length as well as wrong numbers.
struct DamagedCase {
  const char* name;
  platform::RegistryValue value;
};

// The values are written straight into the store, because SaveWindowPlace refuses a bad size
// itself.
TEST(LiveViewMemory, ADamagedPlaceIsPassedOver) {
  const DamagedCase cases[] = {
      {"too short", platform::RegistryValue::Binary({1, 2, 3})},
      {"too long", platform::RegistryValue::Binary(std::vector<uint8_t>(20, 0))},
      {"a text", platform::RegistryValue::String(u"100,100,800,600")},
      {"a side too small", platform::RegistryValue::Binary(Place(0, 0, 10, 600))},
      {"a side too large", platform::RegistryValue::Binary(Place(0, 0, 800, 100000))},
      {"far off every screen", platform::RegistryValue::Binary(Place(0, 9000000, 800, 600))},
  };
  for (const DamagedCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new store for each case keeps a value from the case before out of the result.
    platform::Registry registry(":memory:");
    ASSERT_TRUE(registry.CreateKey(liveview::kLiveViewKey));
    // The key and the name "Place" must match what LoadWindowPlace reads. Under another name it
    // would find nothing, and the test would pass without looking at the damaged value.
    ASSERT_TRUE(registry.WriteValue(liveview::kLiveViewKey, "Place", c.value));
    EXPECT_FALSE(liveview::LoadWindowPlace(registry));
  }
}

// The port is part of the recorder's name, so two recorders behind one host, on 7000 and 7001,
// keep separate views. An unknown recorder gives an empty text, the same as a damaged entry.
TEST(LiveViewMemory, EachRecorderKeepsItsOwnLastView) {
  platform::Registry registry(":memory:");
  EXPECT_EQ(liveview::LoadLastView(registry, "10.0.0.5:7000"), "");
  ASSERT_TRUE(liveview::SaveLastView(registry, "10.0.0.5:7000", "Camera 2"));
  ASSERT_TRUE(liveview::SaveLastView(registry, "10.0.0.5:7001", "16 Channel"));
  // A recorder's name in 8 bits, as its camera table has it.
  ASSERT_TRUE(liveview::SaveLastView(registry, "dvr.local:7000", "Einfahrt \xfc"));
  EXPECT_EQ(liveview::LoadLastView(registry, "10.0.0.5:7000"), "Camera 2");
  EXPECT_EQ(liveview::LoadLastView(registry, "10.0.0.5:7001"), "16 Channel");
  EXPECT_EQ(liveview::LoadLastView(registry, "DVR.local:7000"), "Einfahrt \xfc")
      << "host names compare without case";
  ASSERT_TRUE(liveview::SaveLastView(registry, "10.0.0.5:7000", "4 Channel"));
  EXPECT_EQ(liveview::LoadLastView(registry, "10.0.0.5:7000"), "4 Channel") << "replaced";

  EXPECT_FALSE(liveview::SaveLastView(registry, "10.0.0.5:7000", std::string(65, 'x')))
      << "longer than any camera name";
  // An empty recorder name or an empty view is refused, and the refusal does not erase the view
  // already stored.
  EXPECT_FALSE(liveview::SaveLastView(registry, "", "Camera 1"));
  EXPECT_FALSE(liveview::SaveLastView(registry, "10.0.0.5:7000", ""));
  EXPECT_EQ(liveview::LoadLastView(registry, "10.0.0.5:7000"), "4 Channel");
}

TEST(LiveViewMemory, ALastViewNoRecorderCouldHaveIsPassedOver) {
  // Camera names have 8 bits per character and the store holds 16-bit text. The euro sign, 20ac in
  // hex, does not fit in 8 bits, and 65 characters are one of the lengths SaveLastView refuses.
  const std::u16string values[] = {std::u16string(65, u'x'), u"Kamera \u20ac"};
  for (const std::u16string& text : values) {
    platform::Registry registry(":memory:");
    ASSERT_TRUE(registry.CreateKey(liveview::kLastViewsKey));
    ASSERT_TRUE(
        registry.WriteValue(liveview::kLastViewsKey, "h:1", platform::RegistryValue::String(text)));
    EXPECT_EQ(liveview::LoadLastView(registry, "h:1"), "");
  }
}

struct SizeCase {
  const char* name;
  // The chrome is the rows the window needs besides the picture; it counts towards the height
  // only.
  int availableWidth, availableHeight, chrome;
  WindowSize expected;
};

// The window is at most twice the picture and at most nine tenths of the screen, but never smaller
// than the picture itself. On the laptop screen nine tenths of 800 less 90 leave 630 rows, enough
// for 576, so the double size stays. On the smallest screen 180 less 90 leave only 90 rows, so the
// picture's 288 rows plus 90 give 378.
TEST(LiveViewMemory, TheFirstSizeIsALandscapeWindowThatFitsThePicture) {
  const SizeCase cases[] = {
      // Twice 352 x 288 and the chrome.
      {"a laptop screen", 1280, 800, 90, {704, 666}},
      {"a large screen: no larger", 2560, 1440, 90, {704, 666}},
      // Nine tenths of 600 less the chrome leave 450 rows: 450 * 352 / 288 = 550 columns.
      {"a small screen: scaled down, aspect kept", 800, 600, 90, {550, 540}},
      // Nine tenths of 640 leave 576 columns: 576 * 288 / 352 = 471 rows.
      {"a narrow screen", 640, 1024, 90, {576, 561}},
      {"smaller than the picture: the picture itself", 300, 200, 90, {352, 378}},
  };
  for (const SizeCase& c : cases) {
    SCOPED_TRACE(c.name);
    const WindowSize size =
        liveview::InitialWindowSize(c.availableWidth, c.availableHeight, c.chrome);
    EXPECT_EQ(size, c.expected);
    // The chrome is taken off first, since with it a landscape picture could sit in a window
    // taller than wide.
    EXPECT_GT(size.width, size.height - c.chrome) << "the picture area is landscape";
  }
}

}  // namespace
