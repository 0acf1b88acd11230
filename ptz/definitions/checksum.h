// The twelve checksum methods that dome protocols close their commands with.
#pragma once

#include <cstdint>
#include <span>

#include "ptz/definitions/ptz_protocol.h"

namespace ptz {

// The checksum byte of `method` over positions first..last (1-based, both included) of `bytes`.
// Positions outside `bytes` are not covered, so a First below 1 starts the range at the first
// byte; a range whose start is after its end covers no byte.
uint8_t Checksum(uint32_t method, std::span<const uint8_t> bytes, int first, int last);

// The byte of a "Sum" token standing at `position` (1-based) of a command whose bytes before it
// are `bytes[0 .. position - 2]`: the definition's method over First .. position - Subtract, with
// the Sum byte itself and every byte after it counted as 0. 0 when the definition has no method.
uint8_t SumByte(const PtzProtocol& definition, std::span<const uint8_t, kCommandBytes> bytes,
                int position);

}  // namespace ptz
