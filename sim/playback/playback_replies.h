// The simulated recorder's side of the playback wire: framing and every reply it sends.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sim/playback/playback_config.h"
#include "sim/playback/playback_message.h"

namespace sim::playback {

namespace wire {
constexpr uint8_t kFileClass = 0;
constexpr uint8_t kSessionClass = 4;
constexpr uint8_t kDatabaseClass = 5;
constexpr uint8_t kOpenFile = 0;
constexpr uint8_t kCloseFile = 1;
constexpr uint8_t kReadFrames = 3;
constexpr uint8_t kSeek = 5;
constexpr uint8_t kHello = 0;
constexpr uint8_t kLogin = 4;
constexpr uint8_t kDayQuery = 2;
constexpr uint8_t kFindFile = 8;
constexpr uint8_t kCameraQuery = 17;
constexpr size_t kHeaderSize = 64;
constexpr size_t kPrefixSize = 5;
constexpr uint32_t kMaxLength = 262136;
}  // namespace wire

// The 5-byte prefix and the message; a broken prefix starts with 1 instead of 0.
std::vector<uint8_t> Framed(const std::vector<uint8_t>& message, bool broken_prefix = false);

// True when a Login message carries the credential text of `user`:`password` (each byte c
// at position i of n sent as the hex digits of c + n - i).
bool CredentialsMatch(const PlaybackMessage& login, const std::string& user,
                      const std::string& password);

std::vector<uint8_t> HelloReply(uint8_t version);
std::vector<uint8_t> LoginReply(uint8_t version, bool accepted);
// `entry` may be null (a camera the recorder does not have).
std::vector<uint8_t> CameraReply(uint8_t version, const CameraEntry* entry, uint8_t block_bytes,
                                 bool overstate);
std::vector<uint8_t> DayReply(uint8_t version, const std::vector<uint32_t>& times, bool overstate);
std::vector<uint8_t> FindFileReply(uint8_t version, const std::string& name, bool overstate);
// `recording` null: the file id is 0 and nothing else is filled.
std::vector<uint8_t> OpenFileReply(uint8_t version, uint32_t file_id, const Recording* recording,
                                   bool overstate);
std::vector<uint8_t> SeekReply(uint8_t version, uint32_t picture);
std::vector<uint8_t> PictureMessage(uint8_t version, uint32_t file_id, uint32_t number,
                                    const std::vector<uint8_t>& payload);

// The recording of `record_id` whose span holds the given time; null when none does.
const Recording* FindRecording(const PlaybackConfig& config, uint32_t record_id,
                               const RecordTime& at);
// The picture of a recording at a time: (t - start) * pictures / (end - start), within the
// recording.
uint32_t PictureAt(const Recording& recording, const RecordTime& at);

}  // namespace sim::playback
