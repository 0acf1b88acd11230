// The list of a day's recording times and the time key of a chosen entry.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "playback/rpb_wire.h"

namespace playback {

struct TimeListItem {
  std::string text;  // "hh:mm:ss", followed by "(Day Light Save)" from the switch on
  bool selected = false;
  int image = 0;
};

// The entries shown for the recording times of day `day` of the month. A time below 1000000
// is hhmmss as it stands; the recorder marks a larger one with the day (v - day * 1000000
// is shown, and nothing when that is negative). The value is printed "%06d" and its first six
// characters are shown in pairs joined by ":". A time of 0 marks the daylight-saving switch:
// it and every entry after it carry "(Day Light Save)". Items at even list positions start
// selected.
std::vector<TimeListItem> BuildTimeList(const std::vector<int32_t>& times, int day);

// The key of the recording at list text "hh:mm:ss..." (hours, minutes and seconds from
// characters 1-2, 4-5 and 7-8) on the chosen day, for camera `camera`. None when the text is
// too short or those characters are not digits.
std::optional<RpbTimeKey> TimeKeyFromItem(const std::string& text, uint16_t year, uint16_t month,
                                          uint16_t day, uint16_t camera);

}  // namespace playback
