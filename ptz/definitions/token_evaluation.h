// Turning the token of one byte line into the byte the dome receives.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "ptz/definitions/ptz_protocol.h"

namespace ptz {

// Command sections know speed tokens; the preset sections know "P" instead.
enum class TokenTable { kCommand, kPreset };

// What a token turned out to be, where the preset expansion needs to know.
enum class TokenKind { kPlain, kSum, kPreset };

struct TokenValue {
  uint8_t m_byte = 0;
  TokenKind m_kind = TokenKind::kPlain;
};

// Evaluates `token` as byte `position` (1-based) of a command whose earlier bytes are in
// `bytes`, with the address, speeds, first preset and checksum of `definition`.
TokenValue EvaluateToken(const PtzProtocol& definition, std::string_view token,
                         std::span<const uint8_t, kCommandBytes> bytes, int position,
                         TokenTable table);

// The byte of an "ADV" token (derived encodings of the address and the first preset).
uint8_t DerivedEncoding(const PtzProtocol& definition, std::string_view token);

}  // namespace ptz
