// A settings store and a key folder of one test's own, and helpers to fill a history by hand.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "app/core/history_values.h"
#include "app/core/server_history.h"
#include "platform/settings/registry.h"
#include "tests/settings/temp_folder.h"

namespace app {

// Entries print as their four texts, so a failed comparison of histories can be read.
inline void PrintTo(const HistoryEntry& entry, std::ostream* out) {
  const auto narrow = [](const std::u16string& text) {
    std::string ascii;
    for (char16_t unit : text) ascii.push_back(unit < 0x80 ? static_cast<char>(unit) : '?');
    return ascii;
  };
  *out << '{' << narrow(entry.host) << ' ' << narrow(entry.port) << ' ' << narrow(entry.user) << ' '
       << narrow(entry.password) << '}';
}

class HistoryFixture : public ::testing::Test {
 public:
  // The n-th made-up server, each different in every field.
  static HistoryEntry Server(int n) {
    const std::u16string number = Digits(n);
    return {u"10.0.0." + number, u"80" + number, u"user" + number, u"secret" + number};
  }
  static std::vector<HistoryEntry> Servers(int first, int count) {
    std::vector<HistoryEntry> servers;
    for (int n = first; n < first + count; ++n) servers.push_back(Server(n));
    return servers;
  }
  static std::u16string Digits(int n) {
    const std::string text = std::to_string(n);
    return std::u16string(text.begin(), text.end());
  }

 protected:
  // Writes an entry's values in the older plain form, as an earlier version left them.
  void WritePlainEntry(std::string_view key, int index, const HistoryEntry& entry) {
    ASSERT_TRUE(m_registry.CreateKey(key));
    const auto text = [](const std::u16string& t) {
      return platform::RegistryValue::String(t + u"\t", platform::ValueType::kExpandString);
    };
    ASSERT_TRUE(m_registry.WriteValues(
        key, {{HistoryValueName(HistoryField::kHost, index), text(entry.host)},
              {HistoryValueName(HistoryField::kPort, index), text(entry.port)},
              {HistoryValueName(HistoryField::kUser, index), text(entry.user)},
              {HistoryValueName(HistoryField::kPassword, index), text(entry.password)}}));
  }
  // Makes `entries` the whole history under `key`, newest first, by confirming them oldest
  // first as a user would have.
  void StoreHistory(std::string_view key, const std::vector<HistoryEntry>& entries) {
    m_registry.DeleteKey(key);
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
      ASSERT_EQ(SaveHistory(&m_registry, key, *it), HistorySave::kSaved);
    }
    ASSERT_EQ(LoadHistory(&m_registry, key), entries);
  }
  void WriteCount(std::string_view key, const std::u16string& count) {
    ASSERT_TRUE(m_registry.CreateKey(key));
    ASSERT_TRUE(
        m_registry.WriteValue(key, kCountValueName, platform::RegistryValue::String(count)));
  }

  tavix_test::TempFolder m_temp;
  tavix_test::ScopedEnv m_data{"XDG_DATA_HOME", (m_temp / "data").c_str()};
  platform::Registry m_registry{m_temp / "config/tavix/registry.sqlite"};
};

}  // namespace app
