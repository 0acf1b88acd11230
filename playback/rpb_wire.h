// The playback protocol's framing, header, time key, file information and message builders.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "playback/system_time.h"

namespace playback {

// Every message on the playback connection is preceded by a 5-byte prefix: a 0 byte and the
// message length (header plus payload) as u32.
constexpr size_t kPrefixSize = 5;
constexpr size_t kHeaderSize = 64;
// The client's send and receive buffers; a message must fit the receive buffer with its prefix
// and some slack, which is where the recorder's own limit of 262136 comes from.
constexpr size_t kBufferSize = 262144;
constexpr uint32_t kMaxMessageLength = 262136;

// The version byte of every message the client sends, and the least a recorder must answer.
constexpr uint8_t kClientVersion = 2;
constexpr uint8_t kMinServerVersion = 5;

// Message classes and commands.
namespace rpb {
constexpr uint8_t kFileClass = 0;
constexpr uint8_t kSessionClass = 4;
constexpr uint8_t kDatabaseClass = 5;

constexpr uint8_t kOpenFile = 0;
constexpr uint8_t kCloseFile = 1;
constexpr uint8_t kReadFrames = 3;  // also the command of a picture message
constexpr uint8_t kSeek = 5;
constexpr uint8_t kHeaderOnly = 7;  // a message the recorder sends as its header alone

constexpr uint8_t kHello = 0;
constexpr uint8_t kLogin = 4;

constexpr uint8_t kDayQuery = 2;
constexpr uint8_t kFindFile = 8;
constexpr uint8_t kCameraQuery = 17;

constexpr int kCameraCount = 16;
constexpr size_t kMaxBatch = 10;  // pictures per ReadFrames
constexpr size_t kMaxFileName = 255;
}  // namespace rpb

// The first 64 bytes of every message.
struct RpbHeader {
  uint8_t version = 0;
  uint8_t messageClass = 0;
  uint8_t command = 0;
  uint8_t replyFlag = 0;
  uint32_t threadId = 0;
  uint32_t length = 0;

  static RpbHeader Parse(const uint8_t* bytes);  // 64 bytes
};

// Year, month, day and time of a recording with the camera number in the milliseconds field:
// how the recorder addresses a recording of one camera.
struct RpbTimeKey {
  uint16_t year = 0;
  uint16_t month = 0;
  uint16_t dayOfWeek = 0;  // not filled in; the recorder ignores it
  uint16_t day = 0;
  uint16_t hour = 0;
  uint16_t minute = 0;
  uint16_t second = 0;
  uint16_t camera = 0;  // 1-16

  void Write(uint8_t* out) const;  // 16 bytes
  bool operator==(const RpbTimeKey&) const = default;
};

// The 76-byte description of an opened file; the client uses these fields and keeps the rest.
struct RpbFileInfo {
  static constexpr size_t kSize = 76;
  uint8_t raw[kSize] = {};

  uint32_t Width() const;
  uint32_t Height() const;
  SystemTime Start() const;
  SystemTime End() const;
  uint32_t PictureCount() const;
};

// Message builders. Each returns the whole message (header and payload, without the prefix)
// as the client sends it.
std::vector<uint8_t> BuildHello();
// `credential_text` is the hexadecimal text of rpb_credentials.h.
std::vector<uint8_t> BuildLogin(const std::string& credential_text);
std::vector<uint8_t> BuildCameraQuery(uint8_t camera, uint8_t recorder_kind);
std::vector<uint8_t> BuildDayQuery(uint32_t date, uint32_t record_id, uint8_t recorder_kind);
std::vector<uint8_t> BuildFindFile(uint32_t record_id, const RpbTimeKey& key,
                                   uint8_t recorder_kind);
// At most 255 name bytes are sent.
std::vector<uint8_t> BuildOpenFile(const std::string& file_name);
std::vector<uint8_t> BuildCloseFile(uint32_t file_id);
// Asks for `count` (at most 10) pictures numbered first, first + 1, ...
std::vector<uint8_t> BuildReadFrames(uint32_t file_id, const RpbTimeKey& key, uint32_t first,
                                     uint32_t count);
std::vector<uint8_t> BuildSeek(uint32_t file_id, const SystemTime& wanted);

// Writes the 5-byte prefix for a message of `length` bytes.
void WritePrefix(uint8_t* out, uint32_t length);

}  // namespace playback
