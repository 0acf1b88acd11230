// The typed values the settings store holds, and the UTF-16 byte form of their texts.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The kinds of value the handheld's registry offered and the program uses. The numbers are the
// registry's own type codes, so a stored file reads the same to anyone who knows those.
enum class ValueType : uint32_t {
  kString = 1,        // text
  kExpandString = 2,  // text that may hold %VARIABLE% references (kept as written)
  kBinary = 3,        // bytes
  kNumber = 4,        // unsigned 32-bit number
};

// One value: its type and its bytes. Texts are stored as little-endian UTF-16 without a
// terminator, numbers as four little-endian bytes.
struct RegistryValue {
  ValueType type = ValueType::kBinary;
  std::vector<uint8_t> data;

  static RegistryValue String(std::u16string_view text, ValueType type = ValueType::kString);
  static RegistryValue Binary(std::vector<uint8_t> bytes);
  static RegistryValue Number(uint32_t number);

  bool IsText() const { return type == ValueType::kString || type == ValueType::kExpandString; }

  // The text of a string value, cut at its first NUL unit as the registry's readers cut it.
  // False for another type or an odd number of bytes.
  bool Text(std::u16string* text) const;

  // The number of a number value; false for another type or a size other than four bytes.
  bool AsNumber(uint32_t* number) const;
};

// Little-endian UTF-16 bytes of a text, and back (false for an odd number of bytes).
std::vector<uint8_t> Utf16Bytes(std::u16string_view text);
bool FromUtf16Bytes(const uint8_t* data, size_t size, std::u16string* text);

// The largest value the store accepts; the program's values are a few dozen bytes, and a bound
// keeps a damaged caller from filling the disk.
inline constexpr size_t kMaxValueBytes = 1 << 20;

}  // namespace platform
