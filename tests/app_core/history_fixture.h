// A settings store and a key folder of one test's own, and helpers to fill a history by hand.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/core/history_values.h"
#include "app/core/server_history.h"
#include "platform/settings/registry.h"
#include "tests/settings/temp_folder.h"

namespace app {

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
