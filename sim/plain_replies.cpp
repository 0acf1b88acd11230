// Builders of the plain recorder's reply payloads.
#include "sim/plain_replies.h"

#include "sim/picture_source.h"

#include <algorithm>
#include <cstring>

#include "live/byte_order.h"
#include "sim/time_record.h"

namespace sim {

namespace {

// Lays out the reply payloads, which PlainMessage puts behind a header. The fixed-size ones start
// zeroed and are filled at fixed offsets, so unused slots stay zero, and texts are cut to leave
// room for a closing zero byte. ChooseView decides what a view number means, and ViewPayload turns
// that decision into the reply. No state is kept between calls.
void PutText(uint8_t* field, size_t size, const std::string& text) {
  size_t n = std::min(text.size(), size - 1);
  std::memcpy(field, text.data(), n);
  field[n] = 0;
}

bool MultiviewOffered(const RecorderConfig& config) {
  return config.helloReplyCode >= 8200;
}

}  // namespace

std::vector<uint8_t> PlainMessage(uint32_t code, const uint8_t* payload, size_t length) {
  std::vector<uint8_t> message(kPlainHeaderSize + length);
  live::PutU32(message.data(), code);
  live::PutU32(message.data() + 4, static_cast<uint32_t>(length));
  // An empty vector may hand over a null pointer, which memcpy must not get even for zero bytes.
  if (length != 0) std::memcpy(message.data() + kPlainHeaderSize, payload, length);
  return message;
}

std::vector<uint8_t> U32Payload(std::initializer_list<uint32_t> words) {
  std::vector<uint8_t> payload(4 * words.size());
  size_t at = 0;
  for (uint32_t word : words) {
    live::PutU32(payload.data() + at, word);
    at += 4;
  }
  return payload;
}

std::vector<uint8_t> CameraListPayload(const RecorderConfig& config) {
  // Names take 2048 bytes and flags 128, which leaves the last 4 of the 2180 at zero.
  std::vector<uint8_t> payload(kCameraListSize, 0);
  for (size_t i = 0; i < config.cameras.size() && i < 32; ++i) {
    PutText(payload.data() + 64 * i, 64, config.cameras[i].name);
    live::PutU32(payload.data() + 2048 + 4 * i, config.cameras[i].present ? 1 : 0);
  }
  return payload;
}

std::vector<uint8_t> CameraStatusPayload(const RecorderConfig& config, uint32_t elapsed_ms) {
  std::vector<uint8_t> payload(16, 0);
  // An interval of 0 turns the changes off and must not reach the division. With an interval of
  // 1000 and 2500 ms elapsed, steps is 2, and a configured state of 3 is sent as 1.
  const uint32_t steps =
      config.statusChangeIntervalMs ? elapsed_ms / config.statusChangeIntervalMs : 0;
  for (size_t i = 0; i < config.cameras.size() && i < 16; ++i) {
    const uint8_t state = config.cameras[i].status;
    // Only the four known states take part in the round; another value stays as it is.
    payload[i] = state < 4 ? static_cast<uint8_t>((state + steps) % 4) : state;
  }
  return payload;
}

const IoModuleConfig* ModuleAt(const RecorderConfig& config, uint32_t module) {
  // Module 0 is ruled out before the index below, where module - 1 would wrap.
  if (module == 0 || module > config.ioModules.size() || module > 8) return nullptr;
  return &config.ioModules[module - 1];
}

std::vector<uint8_t> IoNamesPayload(const IoModuleConfig* module, bool inputs) {
  std::vector<uint8_t> payload(kIoNamesSize, 0);
  if (module == nullptr) return payload;
  const uint32_t count = std::min<uint32_t>(inputs ? module->inputs : module->outputs, 16);
  const std::vector<std::string>& names = inputs ? module->inputNames : module->outputNames;
  for (uint32_t j = 0; j < count; ++j) {
    // A missing or empty name gets a default numbered from 1. Slots past the module's count stay
    // zero even when names are configured for them.
    std::string name = j < names.size() && !names[j].empty()
                           ? names[j]
                           : std::string(inputs ? "Input " : "Output ") + std::to_string(j + 1);
    PutText(payload.data() + 17 * j, 17, name);
  }
  return payload;
}

std::vector<uint8_t> InputStatusPayload(const InputReport& report) {
  std::vector<uint8_t> payload(kInputStatusSize, 0);
  bool any = false;
  for (size_t m = 0; m < report.moduleBits.size(); ++m) {
    // Eight modules fill bytes 4 to 19; bytes 20 and 21 stay zero, and the time record starts at
    // 22.
    live::PutU16(payload.data() + 4 + 2 * m, report.moduleBits[m]);
    any = any || report.moduleBits[m] != 0;
  }
  // Year 0 tells the client that nothing has changed since its last poll.
  if (any) PutTimeRecord(payload.data() + 22, report.time[0] != 0 ? report.time : ClockNow());
  return payload;
}

// A view that is not offered comes back as the default PlainView, with valid false. The camera
// pointer refers into config, so the result must not outlive it.
PlainView ChooseView(const RecorderConfig& config, uint32_t view) {
  PlainView chosen;
  if (view < 16) {
    if (view >= config.cameras.size() || !config.cameras[view].present) return chosen;
    chosen.valid = true;
    chosen.currentCamera = view;
    chosen.streamCamera = static_cast<int>(view);
    chosen.activeBits = 1u << view;
    chosen.camera = &config.cameras[view];
    return chosen;
  }
  // Also guards the shift and the kCells index: past this point view - 16 is 0, 1 or 2. View 17
  // needs bit 1 of multiviewFlags.
  if (view > 18 || !MultiviewOffered(config) ||
      (config.multiviewFlags & (1u << (view - 16))) == 0) {
    return chosen;
  }
  // A split view shows the present cameras among its first 4, 9 or 16, composed by the
  // recorder into one picture.
  static constexpr uint32_t kCells[3] = {4, 9, 16};
  chosen.valid = true;
  chosen.currentCamera = view;
  chosen.streamCamera = SplitViewCamera(static_cast<int>(kCells[view - 16]));
  for (uint32_t i = 0; i < kCells[view - 16] && i < config.cameras.size(); ++i) {
    // With the cameras at 0, 1 and 3 present, view 16 gets 1 + 2 + 8 = 11.
    if (config.cameras[i].present) chosen.activeBits |= 1u << i;
  }
  // Comes last, so that configured bits replace the computed ones.
  if (config.splitViewActiveBits) chosen.activeBits = *config.splitViewActiveBits;
  return chosen;
}

// A null camera stands for both a split view and a view not offered; valid tells them apart.
std::vector<uint8_t> ViewPayload(const PlainView& view) {
  if (view.camera == nullptr) {
    // A split view has no camera of its own to steer; monitoring and I/O stay available.
    uint32_t bits = view.valid ? (1u << 8) | (1u << 9) | (1u << 11) : 0;
    return U32Payload({view.currentCamera, 0, 0, 0, 0, bits, 0});
  }
  const CameraConfig& c = *view.camera;
  return U32Payload(
      {view.currentCamera, c.hasPtz, 0, 0, c.audioPacing, c.capabilityBits, c.presetCount});
}

}  // namespace sim
