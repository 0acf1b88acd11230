// Building the day tree from decimal dates and reading a chosen day back from it.
#include "playback/day_tree.h"

#include <string>

#include "playback/rpb_texts.h"

namespace playback {

namespace {

// Node texts are decimal digits by construction; anything else is not a day.
std::optional<uint32_t> Digits(const std::string& text) {
  // At most eight digits keep the value within 99999999, so the uint32_t sum below cannot
  // overflow.
  if (text.empty() || text.size() > 8) return std::nullopt;
  uint32_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<uint32_t>(c - '0');
  }
  return value;
}

}  // namespace

DayNode BuildDayTree(const std::vector<uint32_t>& dates) {
  DayNode root;
  root.text = std::string(TextOf(RpbText::kDateRoot));
  root.image = kRootImage;
  std::string previous_year;
  for (uint32_t date : dates) {
    if (date == 0) break;
    const std::string text = std::to_string(date);
    if (text.size() != 8) continue;
    const std::string year = text.substr(0, 4);
    const std::string month = text.substr(4, 2);
    const std::string day = text.substr(6, 2);
    // Only the year just before is compared, so dates running 2023, 2024, 2023 give three year
    // nodes, the last one starting its months afresh.
    if (root.children.empty() || year != previous_year) {
      root.children.push_back({year, kYearImage, {}});
      previous_year = year;
    }
    DayNode& year_node = root.children.back();
    DayNode* month_node = nullptr;
    for (DayNode& m : year_node.children) {
      // Months are searched among all of the current year's nodes, so one that comes back after
      // another month is reused rather than added twice.
      if (m.text == month) month_node = &m;
    }
    if (!month_node) {
      year_node.children.push_back({month, kMonthImage, {}});
      // Taken after the push_back, which may move the vector's elements; the pointer is used
      // before that vector grows again.
      month_node = &year_node.children.back();
    }
    month_node->children.push_back({day, kDayImage, {}});
  }
  return root;
}

std::optional<ChosenDay> DayAt(const DayNode& root, const DayPath& path) {
  // An index of -1 or past the end gives null, and each deeper level is looked up only under a
  // node that was found, so a path that stops early yields no day.
  auto child = [](const DayNode& parent, int index) -> const DayNode* {
    if (index < 0 || static_cast<size_t>(index) >= parent.children.size()) return nullptr;
    return &parent.children[static_cast<size_t>(index)];
  };
  const DayNode* year = child(root, path.year);
  const DayNode* month = year ? child(*year, path.month) : nullptr;
  const DayNode* day = month ? child(*month, path.day) : nullptr;
  if (!day || !day->children.empty()) return std::nullopt;
  // The texts "2024", "03" and "07" join to "20240307": date 20240307, year 2024, month 3, day 7.
  const std::string joined = year->text + month->text + day->text;
  const auto date = Digits(joined);
  const auto y = Digits(year->text), m = Digits(month->text), d = Digits(day->text);
  // Digits accepts shorter texts too, so the joined length is checked separately to keep the date
  // in its yyyymmdd form.
  if (joined.size() != 8 || !date || !y || !m || !d) return std::nullopt;
  ChosenDay chosen;
  chosen.date = *date;
  chosen.year = static_cast<uint16_t>(*y);
  chosen.month = static_cast<uint16_t>(*m);
  chosen.day = static_cast<uint16_t>(*d);
  return chosen;
}

}  // namespace playback
