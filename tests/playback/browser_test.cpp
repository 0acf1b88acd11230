// The browser's window-free rules: the day tree, the time list and the chosen time's key.
#include <gtest/gtest.h>

#include "playback/day_tree.h"
#include "playback/time_list.h"

namespace {

using namespace playback;

// Checks the path from a recorder's list of dates to one chosen recording time. Dates written as
// year, month and day digits become a tree of year, month and day nodes, and a path of child
// indexes picks a day from it. That day's number then turns raw time values into list texts, and a
// chosen text is parsed back into a key together with the date and camera. The steps share no
// state here: each test passes its input in directly.
std::vector<std::string> Texts(const DayNode& node) {
  std::vector<std::string> texts;
  for (const DayNode& child : node.children) texts.push_back(child.text);
  return texts;
}

TEST(DayTree, DatesOfTwoYearsGiveTwoYearNodesEachWithItsOwnMonth) {
  const DayNode root = BuildDayTree({20061230, 20071201});
  EXPECT_EQ(root.text, "Rpb Date");
  EXPECT_EQ(root.image, kRootImage);
  // ASSERT rather than EXPECT, because the lines below index into these children.
  ASSERT_EQ(Texts(root), (std::vector<std::string>{"2006", "2007"}));
  for (const DayNode& year : root.children) {
    EXPECT_EQ(year.image, kYearImage);
    ASSERT_EQ(Texts(year), std::vector<std::string>{"12"});
    EXPECT_EQ(year.children[0].image, kMonthImage);
    EXPECT_EQ(year.children[0].children[0].image, kDayImage);
  }
  EXPECT_EQ(Texts(root.children[0].children[0]), std::vector<std::string>{"30"});
  EXPECT_EQ(Texts(root.children[1].children[0]), std::vector<std::string>{"01"});
}

TEST(DayTree, DaysOfOneMonthShareItsNodeAndMonthsTheirYears) {
  const DayNode root = BuildDayTree({20071130, 20071201, 20071215, 20071216});
  ASSERT_EQ(Texts(root), std::vector<std::string>{"2007"});
  const DayNode& year = root.children[0];
  ASSERT_EQ(Texts(year), (std::vector<std::string>{"11", "12"}));
  EXPECT_EQ(Texts(year.children[1]), (std::vector<std::string>{"01", "15", "16"}));
}

TEST(DayTree, DatesNotOfEightDigitsAreSkippedAndAZeroEndsTheList) {
  // The first two values have seven and nine digits. 20081010 is well formed but follows the 0, so
  // no 2008 node appears.
  const DayNode root = BuildDayTree({2007121, 100000000, 20071215, 0, 20081010});
  ASSERT_EQ(Texts(root), std::vector<std::string>{"2007"});
  EXPECT_EQ(Texts(root.children[0].children[0]), std::vector<std::string>{"15"});
  EXPECT_TRUE(BuildDayTree({}).children.empty());
}

TEST(DayTree, AYearThatComesBackAfterAnotherGetsANewNode) {
  // Dates are expected in order; a recorder that breaks it gets the tree it asked for.
  const DayNode root = BuildDayTree({20061230, 20071201, 20061231});
  // Earlier years are not searched for a match, so a year's text need not be unique among the
  // root's children.
  EXPECT_EQ(Texts(root), (std::vector<std::string>{"2006", "2007", "2006"}));
}

TEST(DayTree, OnlyADayNodeChoosesADay) {
  const DayNode root = BuildDayTree({20061230, 20071201, 20071215});
  // Indexes, not dates: second year (2007), its first month (12), that month's second day (15).
  const auto chosen = DayAt(root, {1, 0, 1});
  ASSERT_TRUE(chosen);
  EXPECT_EQ(chosen->date, 20071215u);
  EXPECT_EQ(chosen->year, 2007);
  EXPECT_EQ(chosen->month, 12);
  EXPECT_EQ(chosen->day, 15);
  EXPECT_EQ(DayAt(root, {0, 0, 0})->date, 20061230u);
  // -1 marks a level with nothing chosen, giving the root, a year and a month. The last two paths
  // point past the end: there is no third year, and December 2007 has only two days.
  const DayPath not_days[] = {{-1, -1, -1}, {1, -1, -1}, {1, 0, -1}, {2, 0, 0}, {1, 0, 2}};
  for (const DayPath& p : not_days) {
    EXPECT_FALSE(DayAt(root, p)) << p.year << " " << p.month << " " << p.day;
  }
}

std::vector<std::string> ListTexts(const std::vector<int32_t>& times, int day) {
  std::vector<std::string> texts;
  for (const TimeListItem& item : BuildTimeList(times, day)) texts.push_back(item.text);
  return texts;
}

TEST(TimeList, TimesAreShownAsHoursMinutesSecondsOfTheDay) {
  // The day times 1000000 is taken off larger values: 15151500 - 15000000 = 151500. A short rest
  // is padded on the left, so 90502 reads as 090502, and 16000000 leaves 1000000, whose first six
  // digits give 10:00:00.
  struct Case {
    int32_t value;
    const char* shown;  // null: not shown
  } cases[] = {
      {151500, "15:15:00"},    // below 1000000: as it stands
      {15151500, "15:15:00"},  // the day in the millions
      {16000000, "10:00:00"},  // 1000000 left over: seven digits, the first six used
      {14000000, nullptr},     // an earlier day: negative, not shown
      {90502, "09:05:02"},    {15000000, "00:00:00"},  // midnight of the day itself
      {-5, nullptr},                                   // no time at all
  };
  for (const Case& c : cases) {
    const auto texts = ListTexts({c.value}, 15);
    if (c.shown) {
      ASSERT_EQ(texts.size(), 1u) << c.value;
      EXPECT_EQ(texts[0], c.shown) << c.value;
    } else {
      EXPECT_TRUE(texts.empty()) << c.value;
    }
  }
}

TEST(TimeList, FromTheFirstZeroOnEveryEntryCarriesTheDaylightSavingMark) {
  // The 0 is itself listed as midnight and already carries the mark; the second 0 does not end it.
  // 15180000 still has its day removed before it is shown.
  const auto texts = ListTexts({151500, 0, 170000, 15180000, 0}, 15);
  EXPECT_EQ(texts, (std::vector<std::string>{"15:15:00", "00:00:00(Day Light Save)",
                                             "17:00:00(Day Light Save)", "18:00:00(Day Light Save)",
                                             "00:00:00(Day Light Save)"}));
}

TEST(TimeList, EvenListPositionsStartSelectedAndAllUseImageZero) {
  // 14000000 is dropped before positions are counted, so 110000 moves up to position 1 and is not
  // selected, while 120000 lands on 2 and is.
  const auto items = BuildTimeList({100000, 14000000, 110000, 120000}, 15);
  ASSERT_EQ(items.size(), 3u);
  EXPECT_TRUE(items[0].selected);
  EXPECT_FALSE(items[1].selected);
  EXPECT_TRUE(items[2].selected);
  for (const auto& item : items) EXPECT_EQ(item.image, 0);
}

TEST(TimeKey, ComesFromTheChosenTextTheDayAndTheCamera) {
  // The mark after the seconds does not stop the text from being parsed.
  const auto key = TimeKeyFromItem("17:30:05(Day Light Save)", 2007, 12, 15, 4);
  ASSERT_TRUE(key);
  EXPECT_EQ(key->year, 2007);
  EXPECT_EQ(key->month, 12);
  // The weekday is not worked out from the date: 15 December 2007 was a Saturday, yet the key
  // holds 0.
  EXPECT_EQ(key->dayOfWeek, 0);
  EXPECT_EQ(key->day, 15);
  EXPECT_EQ(key->hour, 17);
  EXPECT_EQ(key->minute, 30);
  EXPECT_EQ(key->second, 5);
  EXPECT_EQ(key->camera, 4);
  // A text without seconds, or with letters in place of digits, gives no key at all rather than a
  // partly filled one.
  EXPECT_FALSE(TimeKeyFromItem("17:30", 2007, 12, 15, 4));
  EXPECT_FALSE(TimeKeyFromItem("ab:cd:ef", 2007, 12, 15, 4));
}

}  // namespace
