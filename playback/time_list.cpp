// Turning a day's recording times into list texts, and a chosen text back into a time key.
#include "playback/time_list.h"

#include <cstdio>

#include "playback/rpb_texts.h"

namespace playback {

namespace {

constexpr int64_t kDayMark = 1000000;

std::optional<uint16_t> TwoDigits(const std::string& text, size_t at) {
  const char a = text[at], b = text[at + 1];
  if (a < '0' || a > '9' || b < '0' || b > '9') return std::nullopt;
  return static_cast<uint16_t>((a - '0') * 10 + (b - '0'));
}

}  // namespace

std::vector<TimeListItem> BuildTimeList(const std::vector<int32_t>& times, int day) {
  std::vector<TimeListItem> items;
  bool daylight_saving = false;
  for (int32_t raw : times) {
    if (raw == 0) daylight_saving = true;
    int64_t shown = raw;
    if (shown >= kDayMark) shown -= static_cast<int64_t>(day) * kDayMark;
    // A negative value names no time of this day (and its text would not be one).
    if (shown < 0) continue;
    char digits[24];
    std::snprintf(digits, sizeof digits, "%06lld", static_cast<long long>(shown));
    TimeListItem item;
    item.text = std::string(digits, 2) + ":" + std::string(digits + 2, 2) + ":" +
                std::string(digits + 4, 2);
    if (daylight_saving) item.text += std::string(TextOf(RpbText::kDayLightSave));
    item.selected = items.size() % 2 == 0;
    item.image = 0;
    items.push_back(std::move(item));
  }
  return items;
}

std::optional<RpbTimeKey> TimeKeyFromItem(const std::string& text, uint16_t year, uint16_t month,
                                          uint16_t day, uint16_t camera) {
  if (text.size() < 8) return std::nullopt;
  const auto hour = TwoDigits(text, 0), minute = TwoDigits(text, 3), second = TwoDigits(text, 6);
  if (!hour || !minute || !second) return std::nullopt;
  RpbTimeKey key;
  key.year = year;
  key.month = month;
  key.day = day;
  key.hour = *hour;
  key.minute = *minute;
  key.second = *second;
  key.camera = camera;
  return key;
}

}  // namespace playback
