// Builders of the tagged protocol's requests. Each fills a zeroed request area and returns
// the total length of the message.
#pragma once

#include <cstddef>
#include <cstdint>

#include "live/wire_formats.h"

namespace live {

// The area a tagged request is built in, with its length kept beside it.
struct TaggedRequest {
  uint8_t bytes[kTaggedRequestArea] = {};
  uint32_t length = 0;
};

// Code 3, the session key request.
uint32_t BuildKeyRequest(TaggedRequest& r);
// Code 7 with the session id.
uint32_t BuildCameraMaskRequest(TaggedRequest& r, uint32_t session_id);
// Code 8, the name block request.
uint32_t BuildNameBlockRequest(TaggedRequest& r);
// Code 1: the enciphered 32-byte user and password fields, then 1 and the login type.
uint32_t BuildLoginRequest(TaggedRequest& r, uint32_t argument, const uint8_t user_field[32],
                           const uint8_t password_field[32], uint32_t login_type);
// Codes 226, 176 and 18: a header with code and argument, no payload.
uint32_t BuildPlainTaggedRequest(TaggedRequest& r, uint32_t code, uint32_t argument);
// Code 32: the camera bit mask to stream.
uint32_t BuildSelectCamerasRequest(TaggedRequest& r, uint32_t session_id, uint32_t mask);
// Code 50: the camera's target value and its command bytes. Returns 0 (nothing built) when
// the bytes do not fit the request area.
uint32_t BuildPtzCommandRequest(TaggedRequest& r, uint32_t session_id, uint32_t target_value,
                                const uint8_t* command, size_t command_length);
// Code 56: the camera settings query for a camera box entry.
uint32_t BuildPtzSettingsRequest(TaggedRequest& r, uint32_t session_id, uint32_t entry);
// Code 68: output pulse, value = (output number - 1) + 65536 * state.
uint32_t BuildOutputPulseRequest(TaggedRequest& r, uint32_t session_id, uint32_t value);

}  // namespace live
