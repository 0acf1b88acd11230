// The stored form of one server history: value names, texts with their tab, protected
// passwords and the entry count.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/settings/registry_value.h"

namespace app {

// Value names of the history key.
inline constexpr const char* kCountValueName = "CountVal";
enum class HistoryField { kHost, kPort, kUser, kPassword };

// "IP_%d", "Port_%d", "Name_%d" or "Pass_%d" of entry `index` (0 is the newest).
std::string HistoryValueName(HistoryField field, int index);

// True for a name of the form above with any index; used to clear stale entries.
bool IsHistoryEntryName(std::string_view name, int* index);

// The longest host, port, user name or password a history keeps, in UTF-16 units (the stored
// value adds its tab). Host names reach 253 characters, so the bound sits above that.
inline constexpr size_t kMaxHistoryTextUnits = 255;

// The stored value of a host, port or user name text: the text and one tab, as an
// expandable string.
platform::RegistryValue EncodeHistoryText(std::u16string_view text);

// The stored value of a password: the text and one tab sealed with platform::Protect, as a
// binary value. When nothing can be sealed (no key file can be made), an empty password is
// stored instead, so a password is never written in the clear.
platform::RegistryValue EncodeHistoryPassword(std::u16string_view password);

// The text of a stored host, port or user name value. False for a value that is not text or
// whose text is longer than kMaxHistoryTextUnits. Host and port lose their trailing white space; a
// user name loses only the one tab that was written after it, so spaces typed at its end remain.
bool DecodeHistoryText(const platform::RegistryValue& value, HistoryField field,
                       std::u16string* text);

// The text of a stored password: a binary value is opened with platform::Unprotect, a string
// value (the older plain form) is taken as it stands. Loses only its one trailing tab. False
// for a blob that does not open, or a text too long.
bool DecodeHistoryPassword(const platform::RegistryValue& value, std::u16string* password);

// "CountVal" as written: decimal text.
platform::RegistryValue EncodeHistoryCount(int count);

// The entry count of a "CountVal" text read the way a C runtime reads a decimal number:
// leading white space, an optional sign, digits up to the first other character. The result
// is clamped to 0 .. `limit`.
int DecodeHistoryCount(std::u16string_view text, int limit);

}  // namespace app
