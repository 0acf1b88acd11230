// Encoding and decoding the values of a server history.
#include "app/core/history_values.h"

#include <cstdio>
#include <vector>

#include "platform/settings/protect.h"

namespace app {
namespace {

const char* FieldPrefix(HistoryField field) {
  switch (field) {
    case HistoryField::kHost:
      return "IP_";
    case HistoryField::kPort:
      return "Port_";
    case HistoryField::kUser:
      return "Name_";
    case HistoryField::kPassword:
      return "Pass_";
  }
  return "";
}

bool IsWhiteSpace(char16_t unit) {
  return unit == u' ' || unit == u'\t' || unit == u'\n' || unit == u'\r' || unit == u'\v' ||
         unit == u'\f';
}

// Removes what SaveHistory appended. Host names and ports never end in white space, so all of
// it goes; user names and passwords keep everything but the tab.
void StripStoredEnd(HistoryField field, std::u16string* text) {
  if (field == HistoryField::kHost || field == HistoryField::kPort) {
    while (!text->empty() && IsWhiteSpace(text->back())) text->pop_back();
  } else if (!text->empty() && text->back() == u'\t') {
    text->pop_back();
  }
}

// Wipes a buffer that held a password before it is freed.
void Wipe(std::vector<uint8_t>* bytes) {
  platform::WipeSecret(bytes->data(), bytes->size());
  bytes->clear();
}

}  // namespace

std::string HistoryValueName(HistoryField field, int index) {
  char name[32];
  std::snprintf(name, sizeof name, "%s%d", FieldPrefix(field), index);
  return name;
}

bool IsHistoryEntryName(std::string_view name, int* index) {
  for (HistoryField field :
       {HistoryField::kHost, HistoryField::kPort, HistoryField::kUser, HistoryField::kPassword}) {
    const std::string_view prefix = FieldPrefix(field);
    // The store compares names without case, so "ip_3" is the same value as "IP_3".
    if (name.size() <= prefix.size() || name.size() > prefix.size() + 9) continue;
    bool same = true;
    for (size_t i = 0; i < prefix.size(); ++i) {
      const char a = name[i] >= 'a' && name[i] <= 'z' ? static_cast<char>(name[i] - 32) : name[i];
      const char b =
          prefix[i] >= 'a' && prefix[i] <= 'z' ? static_cast<char>(prefix[i] - 32) : prefix[i];
      same = same && a == b;
    }
    if (!same) continue;
    int value = 0;
    for (size_t i = prefix.size(); i < name.size(); ++i) {
      if (name[i] < '0' || name[i] > '9') return false;
      value = value * 10 + (name[i] - '0');
    }
    *index = value;
    return true;
  }
  return false;
}

platform::RegistryValue EncodeHistoryText(std::u16string_view text) {
  std::u16string stored(text);
  stored.push_back(u'\t');
  return platform::RegistryValue::String(stored, platform::ValueType::kExpandString);
}

platform::RegistryValue EncodeHistoryPassword(std::u16string_view password) {
  std::u16string stored(password);
  stored.push_back(u'\t');
  std::vector<uint8_t> plain = platform::Utf16Bytes(stored);
  std::fill(stored.begin(), stored.end(), u'\0');
  std::vector<uint8_t> blob;
  const bool sealed = platform::Protect(plain, &blob);
  Wipe(&plain);
  if (!sealed) return EncodeHistoryText(u"");
  return platform::RegistryValue::Binary(std::move(blob));
}

bool DecodeHistoryText(const platform::RegistryValue& value, HistoryField field,
                       std::u16string* text) {
  if (!value.Text(text) || text->size() > kMaxHistoryTextUnits + 1) return false;
  StripStoredEnd(field, text);
  // Bounded after the tab is gone, so whatever is read can be written back and read again.
  return text->size() <= kMaxHistoryTextUnits;
}

bool DecodeHistoryPassword(const platform::RegistryValue& value, std::u16string* password) {
  if (value.IsText()) return DecodeHistoryText(value, HistoryField::kPassword, password);
  if (value.type != platform::ValueType::kBinary) return false;
  std::vector<uint8_t> plain;
  if (!platform::Unprotect(value.data, &plain)) return false;
  platform::RegistryValue opened{platform::ValueType::kString, std::move(plain)};
  const bool ok = DecodeHistoryText(opened, HistoryField::kPassword, password);
  Wipe(&opened.data);
  if (!ok) password->clear();
  return ok;
}

platform::RegistryValue EncodeHistoryCount(int count) {
  const std::string digits = std::to_string(count);
  return platform::RegistryValue::String(std::u16string(digits.begin(), digits.end()));
}

int DecodeHistoryCount(std::u16string_view text, int limit) {
  size_t i = 0;
  while (i < text.size() && IsWhiteSpace(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) negative = text[i++] == u'-';
  long long value = 0;
  for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
    // Saturate: anything past the limit is the limit, however many digits follow.
    if (value <= limit) value = value * 10 + (text[i] - u'0');
  }
  if (negative || value <= 0) return 0;
  return value > limit ? limit : static_cast<int>(value);
}

}  // namespace app
