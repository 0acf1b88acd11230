// Typed values of the settings store and the UTF-16 byte form of texts.
#include "platform/settings/registry_value.h"

namespace platform {

// Turns texts and numbers into the bytes a value holds and back, using shifts instead of memory
// copies so the byte order is the same on every host.
std::vector<uint8_t> Utf16Bytes(std::u16string_view text) {
  std::vector<uint8_t> bytes;
  bytes.reserve(text.size() * 2);
  for (char16_t unit : text) {
    bytes.push_back(static_cast<uint8_t>(unit & 0xFF));
    bytes.push_back(static_cast<uint8_t>(unit >> 8));
  }
  return bytes;
}

bool FromUtf16Bytes(const uint8_t* data, size_t size, std::u16string* text) {
  // Checked before the clear, so refused input leaves `text` untouched; null passes with size
  // zero, as an empty vector's data() may be null.
  if (size % 2 != 0 || (size > 0 && data == nullptr)) return false;
  text->clear();
  text->reserve(size / 2);
  for (size_t i = 0; i < size; i += 2) {
    // Low byte first: AC 20 gives 0xAC | 0x2000 = 0x20AC.
    text->push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
  }
  return true;
}

RegistryValue RegistryValue::String(std::u16string_view text, ValueType type) {
  return RegistryValue{type, Utf16Bytes(text)};
}

RegistryValue RegistryValue::Binary(std::vector<uint8_t> bytes) {
  return RegistryValue{ValueType::kBinary, std::move(bytes)};
}

RegistryValue RegistryValue::Number(uint32_t number) {
  return RegistryValue{ValueType::kNumber,
                       {static_cast<uint8_t>(number), static_cast<uint8_t>(number >> 8),
                        static_cast<uint8_t>(number >> 16), static_cast<uint8_t>(number >> 24)}};
}

bool RegistryValue::Text(std::u16string* text) const {
  if (!IsText() || !FromUtf16Bytes(data.data(), data.size(), text)) return false;
  const size_t nul = text->find(u'\0');
  // A NUL in first place leaves an empty text, and the result is still true.
  if (nul != std::u16string::npos) text->resize(nul);
  return true;
}

bool RegistryValue::AsNumber(uint32_t* number) const {
  // The size check must precede the indexing below; 02 01 00 00 reads as 2 + 256 = 258.
  if (type != ValueType::kNumber || data.size() != 4) return false;
  *number = static_cast<uint32_t>(data[0]) | (static_cast<uint32_t>(data[1]) << 8) |
            (static_cast<uint32_t>(data[2]) << 16) | (static_cast<uint32_t>(data[3]) << 24);
  return true;
}

}  // namespace platform
