// The tagged recorder's hello and replies, byte for byte.
#pragma once

#include <cstdint>
#include <vector>

#include "sim/recorder_config.h"
#include "sim/tagged_sessions.h"

namespace sim {

inline constexpr uint32_t kServerMagic = 0x6D4C6556;  // "VeLm", recorder to client
inline constexpr uint32_t kClientMagic = 0x4D6C4576;  // "vElM", client to recorder
inline constexpr uint32_t kPlainMarker = 0x11223344;
inline constexpr uint32_t kRefusalMarker = 0x44332211;
inline constexpr size_t kTaggedHeaderSize = 16;
// The largest request a client builds; anything longer cannot be one of its messages.
inline constexpr size_t kTaggedRequestLimit = 5120;
inline constexpr size_t kNameBlockSize = 2648;
inline constexpr size_t kPtzSettingsSize = 64;

// The 16-byte hello: marker, then words 1-3.
std::vector<uint8_t> Hello(uint32_t marker, uint32_t word2 = 0, uint32_t word3 = 0);

// A reply of `total` bytes, zero-filled behind the header (server magic, total, code,
// argument).
std::vector<uint8_t> TaggedReply(uint32_t code, uint32_t argument, size_t total);

std::vector<uint8_t> SessionKeyReply(const SessionKey& key);            // code 3, 36 bytes
std::vector<uint8_t> LoginReply(uint32_t session_id, uint32_t result);  // code 1, 20 bytes
std::vector<uint8_t> CameraMaskReply(const RecorderConfig& config, uint32_t session_id);  // 7
std::vector<uint8_t> NameBlockReply(const RecorderConfig& config);  // code 8, 2664
std::vector<uint8_t> PtzSettingsReply(const RecorderConfig& config, uint32_t session_id,
                                      uint32_t entry);  // code 56, 84

// The bit of every present camera (cameras 0..31).
uint32_t CameraMask(const RecorderConfig& config);
// The camera behind entry `entry` of the client's camera list (the present cameras in order),
// or -1.
int CameraOfEntry(const RecorderConfig& config, uint32_t entry);

}  // namespace sim
