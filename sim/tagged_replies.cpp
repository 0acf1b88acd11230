// Builders of the tagged recorder's replies.
#include "sim/tagged_replies.h"

#include <algorithm>
#include <cstring>

#include "live/byte_order.h"

namespace sim {

namespace {

// Copies `text` zero-terminated into a field of `size` bytes (at most size - 1 characters).
void PutText(uint8_t* field, size_t size, const std::string& text) {
  // With a size of 0, size - 1 would wrap to a huge value and the copy would overrun the field. A
  // 40-character text in a 32-byte field keeps 31 characters and the zero.
  if (size == 0) return;
  size_t n = std::min(text.size(), size - 1);
  std::memcpy(field, text.data(), n);
  field[n] = 0;
}

// The pointer refers into the configuration and is null when no module is configured; replies
// describe the first module only.
const IoModuleConfig* FirstModule(const RecorderConfig& config) {
  return config.ioModules.empty() ? nullptr : &config.ioModules.front();
}

std::string IoName(const std::vector<std::string>& names, uint32_t j, const char* kind) {
  if (j < names.size() && !names[j].empty()) return names[j];
  // Numbered from 1: an unnamed j = 0 becomes "Input 1" or "Output 1".
  return std::string(kind) + " " + std::to_string(j + 1);
}

}  // namespace

// The word at offset 4 stays zero; the two parameters fill offsets 8 and 12.
std::vector<uint8_t> Hello(uint32_t marker, uint32_t word2, uint32_t word3) {
  std::vector<uint8_t> hello(16, 0);
  live::PutU32(hello.data(), marker);
  live::PutU32(hello.data() + 8, word2);
  live::PutU32(hello.data() + 12, word3);
  return hello;
}

std::vector<uint8_t> TaggedReply(uint32_t code, uint32_t argument, size_t total) {
  // The buffer holds at least the header even for a smaller total, while the length field keeps
  // the total as given. Callers that write a word at offset 16 must ask for at least 20 bytes.
  std::vector<uint8_t> reply(std::max(total, kTaggedHeaderSize), 0);
  live::PutU32(reply.data(), kServerMagic);
  live::PutU32(reply.data() + 4, static_cast<uint32_t>(total));
  live::PutU32(reply.data() + 8, code);
  live::PutU32(reply.data() + 12, argument);
  return reply;
}

std::vector<uint8_t> SessionKeyReply(const SessionKey& key) {
  std::vector<uint8_t> reply = TaggedReply(3, 0, 36);
  // The key has the 16 bytes from offset 16 up to the word at 32.
  std::copy(key.begin(), key.end(), reply.begin() + 16);
  live::PutU32(reply.data() + 32, 1);
  return reply;
}

std::vector<uint8_t> LoginReply(uint32_t session_id, uint32_t result) {
  std::vector<uint8_t> reply = TaggedReply(1, session_id, 20);
  live::PutU32(reply.data() + 16, result);
  return reply;
}

uint32_t CameraMask(const RecorderConfig& config) {
  uint32_t mask = 0;
  // Stopping at 32 keeps the shift within the word. Cameras 0 and 2 present give a mask of 5.
  for (size_t i = 0; i < config.cameras.size() && i < 32; ++i) {
    if (config.cameras[i].present) mask |= 1u << i;
  }
  return mask;
}

// With cameras 0, 2 and 5 present, entry 1 is camera 2 and entry 3 gives -1.
int CameraOfEntry(const RecorderConfig& config, uint32_t entry) {
  uint32_t seen = 0;
  for (size_t i = 0; i < config.cameras.size() && i < 32; ++i) {
    if (!config.cameras[i].present) continue;
    if (seen++ == entry) return static_cast<int>(i);
  }
  return -1;
}

std::vector<uint8_t> CameraMaskReply(const RecorderConfig& config, uint32_t session_id) {
  std::vector<uint8_t> reply = TaggedReply(7, session_id, 64);
  const IoModuleConfig* module = FirstModule(config);
  live::PutU32(reply.data() + 16, CameraMask(config));
  // A flag needs both a module and its configuration switch.
  live::PutU32(reply.data() + 20, module != nullptr && config.hasInputs ? 1 : 0);
  live::PutU32(reply.data() + 24, module != nullptr && config.hasOutputs ? 1 : 0);
  return reply;
}

std::vector<uint8_t> NameBlockReply(const RecorderConfig& config) {
  std::vector<uint8_t> reply = TaggedReply(8, 0, kTaggedHeaderSize + kNameBlockSize);
  uint8_t* block = reply.data() + kTaggedHeaderSize;
  const IoModuleConfig* module = FirstModule(config);
  // One count serves both lists, so the larger wins: 4 inputs and 8 outputs give 8 names each. The
  // cap of 16 keeps the input names, 32 bytes apart, below the output names at 1900, and those
  // within the block.
  uint32_t io_count =
      module == nullptr ? 0 : std::min<uint32_t>(std::max(module->inputs, module->outputs), 16);
  live::PutU16(block + 14, static_cast<uint16_t>(io_count));

  // Camera names sit 44 bytes apart from offset 40, so the slots of cameras 30 and 31 reach
  // into the input names at 1372; a name is cut where that area begins.
  constexpr size_t kInputNames = 1372;
  // Slots go by camera number, and absent cameras have their names written too.
  for (size_t i = 0; i < config.cameras.size() && i < 32; ++i) {
    size_t at = 40 + 44 * i;
    if (at >= kInputNames) break;
    // Slot 30 starts at 1360 and has 12 bytes left, so 11 characters and the zero; slot 31 would
    // start at 1404 and is skipped.
    PutText(block + at, std::min<size_t>(44, kInputNames - at), config.cameras[i].name);
  }
  if (module != nullptr) {
    for (uint32_t j = 0; j < io_count; ++j) {
      PutText(block + kInputNames + 32 * j, 32, IoName(module->inputNames, j, "Input"));
      PutText(block + 1900 + 32 * j, 32, IoName(module->outputNames, j, "Output"));
    }
  }
  return reply;
}

std::vector<uint8_t> PtzSettingsReply(const RecorderConfig& config, uint32_t session_id,
                                      uint32_t entry) {
  std::vector<uint8_t> reply = TaggedReply(56, session_id, 20 + kPtzSettingsSize);
  // The entry is echoed before the lookup, so it is also present in the reply for an unknown
  // camera.
  live::PutU32(reply.data() + 16, entry);
  int camera = CameraOfEntry(config, entry);
  if (camera < 0) return reply;  // no such camera: no pan/tilt/zoom, no protocol
  const CameraConfig& c = config.cameras[static_cast<size_t>(camera)];
  uint8_t* settings = reply.data() + 20;
  live::PutU32(settings + 0, c.hasPtz);
  live::PutU32(settings + 4, c.ptzTargetValue);
  live::PutU32(settings + 8, c.ptzAddressIndex);
  live::PutU32(settings + 12, c.ptzSpeedIndex);
  // The text field runs from 20 to 64 and ends exactly with the settings block; the word at 16
  // stays zero.
  PutText(settings + 20, 44, c.ptzProtocol);
  return reply;
}

}  // namespace sim
