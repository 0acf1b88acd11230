// The tree of recording days a camera offers: root, years, months, days.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace playback {

// Images of the tree's image list used for each level.
constexpr int kRootImage = 0;
constexpr int kYearImage = 4;
constexpr int kMonthImage = 2;
constexpr int kDayImage = 2;

struct DayNode {
  std::string text;  // "Rpb Date", "yyyy", "mm" or "dd"
  int image = 0;
  std::vector<DayNode> children;
};

// Builds the tree from a camera's dates (decimal yyyymmdd), in order, up to the first 0.
// A new year node follows whenever the year differs from the previous date's; a month node is
// added under the current year the first time that month occurs in it; every date adds a day
// node under its month. Dates whose decimal text is not 8 digits are skipped.
DayNode BuildDayTree(const std::vector<uint32_t>& dates);

// A node by its position: -1 at a level means "not that deep" (root: all -1; a year: year
// index only; and so on).
struct DayPath {
  int year = -1;
  int month = -1;
  int day = -1;
};

// The chosen day as the tree holds it: only a day node counts; the root, a year or a month
// gives none.
struct ChosenDay {
  uint32_t date = 0;  // yyyymmdd, the three node texts joined, as DayQuery sends it
  uint16_t year = 0;
  uint16_t month = 0;
  uint16_t day = 0;
};
std::optional<ChosenDay> DayAt(const DayNode& root, const DayPath& path);

}  // namespace playback
