// Which camera box entry stands for which split view, for every set of views a recorder offers.
#include "live/split_views.h"

#include <gtest/gtest.h>

namespace {

struct ViewsCase {
  const char* name;
  int cameras;
  uint32_t flags;
  int cells[4];  // CellsOf(N), CellsOf(N + 1), CellsOf(N + 2), CellsOf(N + 3)
};

TEST(SplitViews, EntriesStandForTheViewsOfferedInOrder) {
  // Bit 0 of flags offers 4 cells, bit 1 offers 9 and bit 2 offers 16, and the offered views
  // follow the cameras without gaps. With 2 cameras and flags 5, entry 2 is 4 cells, entry 3 is 16
  // and entry 4 is nothing.
  const ViewsCase cases[] = {
      {"all three", 4, 7, {4, 9, 16, 0}}, {"9 and 16 only", 4, 6, {9, 16, 0, 0}},
      {"4 and 16", 2, 5, {4, 16, 0, 0}},  {"16 only", 0, 4, {16, 0, 0, 0}},
      {"none", 3, 0, {0, 0, 0, 0}},       {"bits above 2 mean nothing", 1, 0xF8 | 2, {9, 0, 0, 0}},
  };
  for (const ViewsCase& c : cases) {
    SCOPED_TRACE(c.name);
    const live::SplitViews views{c.cameras, c.flags};
    EXPECT_EQ(views.CellsOf(c.cameras - 1), 0) << "a camera";
    for (int k = 0; k < 4; ++k) {
      EXPECT_EQ(views.CellsOf(c.cameras + k), c.cells[k]) << k;
      if (c.cells[k] != 0) {
        EXPECT_EQ(views.EntryOf(c.cells[k]), c.cameras + k);
      }
    }
  }
  const live::SplitViews nineAndSixteen{4, 6};
  EXPECT_EQ(nineAndSixteen.EntryOf(4), -1) << "not offered";
  // With a count of -1, plain addition would make entry 0 the second view offered, so the lookups
  // have to treat a negative count as a case of its own.
  const live::SplitViews unfilled{-1, 7};
  EXPECT_EQ(unfilled.CellsOf(0), 0);
  EXPECT_EQ(unfilled.EntryOf(4), -1);
  EXPECT_EQ(live::SplitViewCode(4), 16u);
  EXPECT_EQ(live::SplitViewCode(9), 17u);
  EXPECT_EQ(live::SplitViewCode(16), 18u);
}

}  // namespace
