// FramePacing and file times.
#include "liveview/presentation/frame_pacing.h"

namespace liveview {

namespace {

// Days from 1601-01-01 to the given civil date (proleptic Gregorian).
int64_t DaysSince1601(int year, int month, int day) {
  // Days from 1970-01-01 by the usual civil-date algorithm, then moved to 1601.
  year -= month <= 2;
  const int64_t era = (year >= 0 ? year : year - 399) / 400;
  const int64_t yoe = year - era * 400;
  // Years are counted from March, which puts the leap day last: 1 March is day 0, and January and
  // February belong to the year before.
  const int64_t doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  const int64_t since1970 = era * 146097 + doe - 719468;
  return since1970 + 134774;
}

}  // namespace

uint64_t FileTimeOf(const live::TimeRecord& t) {
  // A month outside 1 to 12 counts as January; the other fields are used as they come.
  const int month = t.month >= 1 && t.month <= 12 ? t.month : 1;
  const int64_t days = DaysSince1601(t.year, month, t.day);
  const int64_t ms = ((days * 24 + t.hour) * 60 + t.minute) * 60000LL + t.second * 1000LL + t.millisecond;
  return ms < 0 ? 0 : static_cast<uint64_t>(ms) * 10000ULL;
}

bool FramePacing::Due(const live::TimeRecord& time, uint32_t now, int picture_width) const {
  if (!m_started) return true;
  uint32_t elapsed = now - m_firstTick;
  // At the first tick itself this wraps to 0xFFFFFFFF, and adding a lead of 33 wraps back to 32.
  if (!(now > m_firstTick)) elapsed -= 1;
  const uint32_t offset = static_cast<uint32_t>((FileTimeOf(time) - m_firstTime) / 10000ULL);
  // With 320-wide pictures, a frame 100 ms after the first is due from elapsed 34, as 34 + 66 is
  // no longer below 100.
  return !(elapsed + LeadFor(picture_width) < offset);
}

void FramePacing::FirstShown(const live::TimeRecord& time, uint32_t now) {
  if (m_started) return;
  m_started = true;
  m_firstTick = now;
  m_firstTime = FileTimeOf(time);
}

}  // namespace liveview
