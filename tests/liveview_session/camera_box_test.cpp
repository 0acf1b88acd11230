// The camera box contents and the view codes asked for on connect and on a selection.
#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "live/byte_order.h"
#include "live/wire_formats.h"
#include "liveview/session/camera_box.h"

namespace {

using liveview::CameraBox;

// A plain camera table with the given slots present.
std::array<uint8_t, live::plain::kCameraTableSize> Table(std::initializer_list<int> present) {
  std::array<uint8_t, live::plain::kCameraTableSize> table{};
  for (int slot : present) {
    std::string name = "Cam" + std::to_string(slot + 1);
    std::memcpy(table.data() + 64 * slot, name.data(), name.size());
    live::PutU32(table.data() + live::plain::kCameraPresenceOffset + 4 * slot, 1);
  }
  return table;
}

TEST(CameraBox, CamerasThenOfferedSplitViews) {
  auto table = Table({0, 2, 5});
  CameraBox box;
  liveview::FillPlainCameraBox(box, table.data(), 0);
  EXPECT_EQ(box.entries, (std::vector<std::string>{"Cam1", "Cam3", "Cam6"}));
  EXPECT_EQ(box.cameraCount, 3);
  EXPECT_EQ(box.selection, 0);

  liveview::FillPlainCameraBox(box, table.data(), 7);
  EXPECT_EQ(box.entries.size(), 6u);
  EXPECT_EQ(box.entries[3], "4 Channel");
  EXPECT_EQ(box.selection, 5) << "the last entry when split views are offered";

  // Only "9 Channel" and "16 Channel": they sit at N and N + 1 and stand for the 3x3 and the
  // 4x4 view; the connect asks for the 4x4 view and remembers its entry, N + 1.
  liveview::FillPlainCameraBox(box, table.data(), 6);
  EXPECT_EQ(box.entries[3], "9 Channel");
  EXPECT_EQ(box.entries[4], "16 Channel");
  EXPECT_EQ(box.selection, 4);
  EXPECT_EQ(box.Views().CellsOf(3), 9);
  EXPECT_EQ(box.Views().CellsOf(4), 16);
  EXPECT_EQ(box.Views().CellsOf(5), 0);
  int requested = 0;
  EXPECT_EQ(liveview::ConnectViewCode(box, table.data(), 6, &requested), 18u);
  EXPECT_EQ(requested, 3 + 1);
  EXPECT_EQ(liveview::SelectionViewCode(box, table.data(), 3), 17u)
      << "\"9 Channel\" asks for the 3x3 view";
  EXPECT_EQ(liveview::SelectionViewCode(box, table.data(), 4), 18u);

  auto empty = Table({});
  liveview::FillPlainCameraBox(box, empty.data(), 7);
  EXPECT_EQ(box.cameraCount, 0);
  EXPECT_EQ(box.selection, 2);
}

TEST(CameraBox, SlotsOfPresentCamerasAndViewCodes) {
  auto table = Table({1, 4, 9});
  EXPECT_EQ(liveview::CameraSlotOfPresent(table.data(), 0), 1);
  EXPECT_EQ(liveview::CameraSlotOfPresent(table.data(), 2), 9);
  EXPECT_EQ(liveview::CameraSlotOfPresent(table.data(), 3), 32);
  EXPECT_EQ(liveview::CameraSlotOfPresent(table.data(), -1), 32);

  CameraBox box;
  liveview::FillPlainCameraBox(box, table.data(), 7);
  struct Case {
    int entry;
    uint32_t code;
  } cases[] = {{0, 1}, {1, 4}, {2, 9}, {3, 16}, {4, 17}, {5, 18}};
  for (const Case& c : cases)
    EXPECT_EQ(liveview::SelectionViewCode(box, table.data(), c.entry), c.code) << c.entry;

  box.selection = 1;
  int requested = 0;
  EXPECT_EQ(liveview::ConnectViewCode(box, table.data(), 0, &requested), 4u);
  EXPECT_EQ(requested, 1);
  EXPECT_EQ(liveview::ConnectViewCode(box, table.data(), 1, &requested), 16u);
  EXPECT_EQ(requested, 3);
}

}  // namespace
