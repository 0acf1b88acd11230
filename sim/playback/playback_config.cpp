// The default recordings of the simulated playback service.
#include "sim/playback/playback_config.h"

#include <cstdio>

namespace sim::playback {

namespace {

// Builds the default cameras, day lists and recordings, and turns recorder times into seconds. The
// record id ties the lists together: 1001 marks camera 1 in its entry, its days and its
// recordings. DaysFromCivil does the date arithmetic for SecondsOf, counting years from March so
// that a leap day falls at the end; it expects a valid date.
int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  // Days since 1 March: for 15 December, (153 * 9 + 2) / 5 is 275, and 14 more make 289.
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 400 years have 146097 days; 719468 moves day 0 from 1 March of year 0 to 1970-01-01.
  return era * 146097 + doe - 719468;
}

Recording MakeRecording(const char* name, uint32_t record_id, int camera, RecordTime start,
                        RecordTime end, uint32_t width, uint32_t height, uint32_t pictures,
                        uint16_t key_every) {
  Recording r;
  r.fileName = name;
  r.recordId = record_id;
  r.camera = camera;
  r.start = start;
  r.end = end;
  r.width = width;
  r.height = height;
  r.pictures = pictures;
  // 25 pictures with a key every 10 give 0, 10 and 20. A key_every of 0 would keep this loop from
  // ending.
  for (uint32_t k = 0; k < pictures; k += key_every)
    r.keyPictures.push_back(static_cast<uint16_t>(k));
  return r;
}

}  // namespace

int64_t SecondsOf(const RecordTime& t) {
  // The day count has 64 bits, so times after January 2038 fit too.
  return DaysFromCivil(t.year, t.month, t.day) * 86400 + t.hour * 3600 + t.minute * 60 + t.second;
}

PlaybackConfig DefaultPlaybackConfig() {
  PlaybackConfig config;
  for (int camera = 1; camera <= 16; ++camera) {
    CameraEntry entry;
    if (camera != 3 && camera != 7 && camera != 16) {
      char name[16];
      std::snprintf(name, sizeof name, "CAM%02d", camera);
      entry.name = name;
    }
    // Unnamed cameras get an entry as well, since camera n must stay at index n - 1.
    entry.recordId = 1000 + static_cast<uint32_t>(camera);
    config.cameras.push_back(entry);
  }
  // 2007121 is not a date of eight digits; the client leaves it out of its tree.
  config.cameras[0].dates = {20061230, 20071201, 20071215, 2007121};
  // Index 1 is camera 2 and index 3 is camera 4, whose date has no day entry or recording.
  config.cameras[1].dates = {20071215};
  config.cameras[3].dates = {20071216};

  // 15170000 and 16000000 carry the day (15) in their millions; 14000000 belongs to no time
  // of the 15th; the 0 marks the switch to daylight saving time.
  config.days.push_back({1001, 20071215, {151500, 15170000, 16000000, 14000000, 0, 173000}});
  config.days.push_back({1001, 20061230, {90000}});
  config.days.push_back({1002, 20071215, {120000}});

  // The list is not in time order: 15:15 and 17:00 come before 10:00. Each recording here has one
  // picture per second of its span, 25 in this one.
  config.recordings.push_back(MakeRecording("CH01\\20071215\\151500.rec", 1001, 1,
                                            {2007, 12, 15, 15, 15, 0}, {2007, 12, 15, 15, 15, 25},
                                            176, 144, 25, 10));
  config.recordings.push_back(MakeRecording("CH01\\20071215\\170000.rec", 1001, 1,
                                            {2007, 12, 15, 17, 0, 0}, {2007, 12, 15, 17, 1, 0}, 352,
                                            288, 60, 15));
  config.recordings.push_back(MakeRecording("CH01\\20071215\\100000.rec", 1001, 1,
                                            {2007, 12, 15, 10, 0, 0}, {2007, 12, 15, 10, 0, 30},
                                            720, 288, 30, 10));
  config.recordings.push_back(MakeRecording("CH01\\20071215\\173000.rec", 1001, 1,
                                            {2007, 12, 15, 17, 30, 0}, {2007, 12, 15, 17, 30, 10},
                                            720, 240, 10, 5));
  config.recordings.push_back(MakeRecording("CH01\\20061230\\090000.rec", 1001, 1,
                                            {2006, 12, 30, 9, 0, 0}, {2006, 12, 30, 9, 0, 8}, 360,
                                            240, 8, 4));
  config.recordings.push_back(MakeRecording("CH02\\20071215\\120000.rec", 1002, 2,
                                            {2007, 12, 15, 12, 0, 0}, {2007, 12, 15, 12, 0, 10},
                                            352, 288, 10, 5));
  return config;
}

}  // namespace sim::playback
