// Tagged request layouts.
#include "live/tagged_requests.h"

#include <cstring>

namespace live {

namespace {

// Clears the whole area first, so a request object used again, as in ConnectTagged, carries
// nothing over from the previous message. Payload must therefore be written after this call. The
// length covers the header too: a login's 72 payload bytes give 88.
uint32_t Header(TaggedRequest& r, uint32_t code, uint32_t argument, uint32_t payload_length) {
  std::memset(r.bytes, 0, sizeof r.bytes);
  r.length = static_cast<uint32_t>(kTaggedHeaderSize + payload_length);
  TaggedHeader{kClientMagic, r.length, code, argument}.Write(r.bytes);
  return r.length;
}

uint32_t WithWord(TaggedRequest& r, uint32_t code, uint32_t argument, uint32_t word) {
  Header(r, code, argument, 4);
  PutU32(r.bytes + 16, word);
  return r.length;
}

}  // namespace

uint32_t BuildKeyRequest(TaggedRequest& r) { return Header(r, tagged::kKey, 0, 0); }

uint32_t BuildCameraMaskRequest(TaggedRequest& r, uint32_t session_id) {
  return Header(r, tagged::kCameraMask, session_id, 0);
}

uint32_t BuildNameBlockRequest(TaggedRequest& r) { return Header(r, tagged::kNameBlock, 0, 0); }

uint32_t BuildLoginRequest(TaggedRequest& r, uint32_t argument, const uint8_t user_field[32],
                           const uint8_t password_field[32], uint32_t login_type) {
  Header(r, tagged::kLogin, argument, 72);
  // The payload starts behind the 16-byte header: user field at 16, password field at 48, then two
  // words at 80 and 84, ending at 88.
  std::memcpy(r.bytes + 16, user_field, 32);
  std::memcpy(r.bytes + 48, password_field, 32);
  PutU32(r.bytes + 80, 1);
  PutU32(r.bytes + 84, login_type);
  return r.length;
}

uint32_t BuildPlainTaggedRequest(TaggedRequest& r, uint32_t code, uint32_t argument) {
  return Header(r, code, argument, 0);
}

uint32_t BuildSelectCamerasRequest(TaggedRequest& r, uint32_t session_id, uint32_t mask) {
  return WithWord(r, tagged::kSelectCameras, session_id, mask);
}

uint32_t BuildPtzCommandRequest(TaggedRequest& r, uint32_t session_id, uint32_t target_value,
                                const uint8_t* command, size_t command_length) {
  // At most 5120 - 16 - 4 = 5100 command bytes fit. Subtracting from the constants, not adding to
  // `command_length`, keeps a huge length from wrapping past the test.
  if (command_length > kTaggedRequestArea - kTaggedHeaderSize - 4) {
    r.length = 0;
    return 0;
  }
  Header(r, tagged::kPtzCommand, session_id, static_cast<uint32_t>(4 + command_length));
  PutU32(r.bytes + 16, target_value);
  // An empty command may come with a null pointer, which memcpy must not be given even for zero
  // bytes.
  if (command_length) std::memcpy(r.bytes + 20, command, command_length);
  return r.length;
}

uint32_t BuildPtzSettingsRequest(TaggedRequest& r, uint32_t session_id, uint32_t entry) {
  return WithWord(r, tagged::kPtzSettings, session_id, entry);
}

uint32_t BuildOutputPulseRequest(TaggedRequest& r, uint32_t session_id, uint32_t value) {
  return WithWord(r, tagged::kOutputPulse, session_id, value);
}

// The media (1) and event (3) types are not primary, so LoginTagged sends the existing session id
// for them and does not replace it.
bool tagged::IsPrimaryLoginType(uint32_t type) {
  return type == 0 || type == 50 || type == 60 || type == 70;
}

}  // namespace live
