// What the simulated playback service holds: credentials, cameras, days, recordings, faults.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sim::playback {

// A moment on the recorder's clock (the first six fields of its 16-byte time).
struct RecordTime {
  uint16_t year = 0;
  uint16_t month = 0;
  uint16_t day = 0;
  uint16_t hour = 0;
  uint16_t minute = 0;
  uint16_t second = 0;
};
// Seconds since 1970-01-01 00:00 of a (valid) time; used to compare and interpolate.
int64_t SecondsOf(const RecordTime& time);

struct CameraEntry {
  std::string name;  // empty: the camera has no name (at most 35 bytes are sent)
  uint32_t recordId = 0;
  std::vector<uint32_t> dates;  // decimal yyyymmdd, sent as they stand
};

// The recording times the recorder lists for one camera's day, as raw values.
struct DayEntry {
  uint32_t recordId = 0;
  uint32_t date = 0;
  std::vector<uint32_t> times;
};

struct Recording {
  std::string fileName;
  uint32_t recordId = 0;
  int camera = 1;  // 1-16, handed to the picture source
  RecordTime start;
  RecordTime end;
  uint32_t width = 352;
  uint32_t height = 288;
  uint32_t pictures = 0;
  std::vector<uint16_t> keyPictures;  // ascending
  bool refuseOpen = false;            // found by FindFile, but OpenFile answers with file id 0
};

// A misbehaviour the service shows when a request of a given class and command arrives.
struct ReplyFault {
  enum class Action {
    kNone,       // reply normally (after the pictures and the delay below)
    kWithhold,   // never reply
    kClose,      // close the connection instead of replying
    kBadPrefix,  // reply with a prefix whose first byte is 1
  };
  uint8_t messageClass = 0;
  uint8_t command = 0;
  uint8_t camera = 0;  // CameraQuery only: the camera number it meets; 0 any
  Action action = Action::kNone;
  uint32_t picturesFirst = 0;   // picture messages sent ahead of the reply (or in its place)
  uint32_t delayMs = 0;         // wait before replying
  uint32_t times = 0xffffffff;  // how many requests it meets
};

struct PlaybackConfig {
  std::string bindAddress = "127.0.0.1";
  uint16_t port = 0;    // 0: an ephemeral port
  uint8_t version = 5;  // the version byte of every reply; the client wants 5 or more
  std::string user = "admin";
  std::string password = "1234";
  uint8_t cameraBlockBytes = 12;     // the opaque block of a camera reply
  std::vector<CameraEntry> cameras;  // camera n is entry n - 1; missing entries have no name
  std::vector<DayEntry> days;
  std::vector<Recording> recordings;
  std::vector<ReplyFault> faults;
  // Counts in replies (dates, times, name length, key pictures) claim far more entries than
  // the message carries, as a broken recorder would.
  bool overstateCounts = false;
};

// Sixteen cameras, three of them (3, 7 and 16) without a name; camera 1 has recordings at
// 176 x 144, 352 x 288 and 720 x 288 on 2007-12-15, whose time list holds values of 1000000
// and more and a daylight-saving 0; camera 2 has one on the same day.
PlaybackConfig DefaultPlaybackConfig();

}  // namespace sim::playback
