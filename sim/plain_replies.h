// Payloads of the plain recorder's replies, byte for byte.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "sim/recorder_config.h"

namespace sim {

inline constexpr uint32_t kPlainAccepted = 255;
inline constexpr size_t kPlainHeaderSize = 8;
// The largest payload a client can take in; a longer length field fails its read.
inline constexpr uint32_t kPlainPayloadLimit = 40951;
inline constexpr size_t kCameraListSize = 2180;
inline constexpr size_t kIoNamesSize = 272;  // 16 names of 17 bytes
inline constexpr size_t kInputStatusSize = 38;

// A whole plain message: code, payload length, payload.
std::vector<uint8_t> PlainMessage(uint32_t code, const uint8_t* payload, size_t length);
inline std::vector<uint8_t> PlainMessage(uint32_t code, const std::vector<uint8_t>& payload) {
  return PlainMessage(code, payload.data(), payload.size());
}
std::vector<uint8_t> U32Payload(std::initializer_list<uint32_t> words);

// Code 5: 32 names of 64 bytes, 32 u32 presence flags, one u32.
std::vector<uint8_t> CameraListPayload(const RecorderConfig& config);
// Code 32: the recording state byte of cameras 1..16.
// `elapsed_ms` is the time since the connection began; it moves the states on when the
// configuration asks for changing states.
std::vector<uint8_t> CameraStatusPayload(const RecorderConfig& config, uint32_t elapsed_ms = 0);
// The I/O module numbered `module` (1-based), or null.
const IoModuleConfig* ModuleAt(const RecorderConfig& config, uint32_t module);
// Codes 18 and 19: the module's 16 input or output names, 17 bytes each.
std::vector<uint8_t> IoNamesPayload(const IoModuleConfig* module, bool inputs);
// Code 20: u32, the input bits of modules 1..8, u16, the time record of the report.
std::vector<uint8_t> InputStatusPayload(const InputReport& report);

// The view chosen by code 14 and what the stream then shows.
struct PlainView {
  bool valid = false;
  uint32_t currentCamera = 0xFFFFFFFF;   // what the reply reports; -1 for a view not offered
  int streamCamera = 0;                  // camera whose frames the stream carries
  uint32_t activeBits = 0;               // active-channel bits of every frame header
  const CameraConfig* camera = nullptr;  // settings of a single camera view
};
// Slots 0..15 name a camera; 16, 17 and 18 the 4-, 9- and 16-channel views when offered.
PlainView ChooseView(const RecorderConfig& config, uint32_t view);
// Code 14: current camera, has pan/tilt/zoom, 0, 0, audio pacing, capability bits, presets.
std::vector<uint8_t> ViewPayload(const PlainView& view);

}  // namespace sim
