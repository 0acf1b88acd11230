// Tests of the server history: its order, its stored values, loading limits, protection of
// the passwords and clearing.
#include "app/core/server_history.h"

#include <gtest/gtest.h>

#include "tests/app_core/history_fixture.h"

namespace app {
namespace {

using platform::RegistryValue;
using platform::ValueType;

// Each case builds a list, orders one server into it with OrderHistory and compares the whole
// result, so a wrong position, a duplicate and a missing entry all show. No store is involved
// here.
TEST(OrderHistory, KeepsOneEntryPerServerNewestFirstAndTwentyAtMost) {
  struct Case {
    const char* what;
    // The list before the call holds servers 0 up to current_count - 1, with 0 the newest. So a
    // typed number below current_count is a repeat, and 100 is always new.
    int current_count;
    int typed;                  // index into the made-up servers; 100 is a server not in the list
    std::vector<int> expected;  // made-up server numbers, newest first
  };
  auto range = [](int from, int to) {
    std::vector<int> numbers;
    for (int n = from; n <= to; ++n) numbers.push_back(n);
    return numbers;
  };
  // From twenty entries, 0 to 19, the new server takes the front and 0 to 18 follow. That makes
  // twenty again, so server 19, the oldest, falls off.
  std::vector<int> twenty_new{100};
  for (int n : range(0, 18)) twenty_new.push_back(n);
  std::vector<int> oldest_first{2, 0, 1};
  std::vector<int> middle_first{1, 0, 2};
  // The same numbers as twenty_new, reached from nineteen entries, 0 to 18: the list grows to
  // exactly twenty and nothing is dropped.
  std::vector<int> nineteen_new{100};
  for (int n : range(0, 18)) nineteen_new.push_back(n);
  const Case cases[] = {
      {"first server", 0, 100, {100}},
      {"the newest again", 3, 0, range(0, 2)},
      {"the oldest again", 3, 2, oldest_first},
      {"a middle one again", 3, 1, middle_first},
      {"a new one", 3, 100, {100, 0, 1, 2}},
      {"a new one to nineteen", 19, 100, nineteen_new},
      {"a new one to twenty", 20, 100, twenty_new},
      {"the oldest of twenty", 20, 19,
       [&] {
         // Server 19 is already in the full list, so it only moves to the front. Dropping the
         // oldest before looking for the repeat must not cost another entry: 0 to 18 all stay.
         std::vector<int> v{19};
         for (int n : range(0, 18)) v.push_back(n);
         return v;
       }()},
  };
  for (const Case& c : cases) {
    std::vector<HistoryEntry> current;
    for (int n = 0; n < c.current_count; ++n) current.push_back(HistoryFixture::Server(n));
    std::vector<HistoryEntry> expected;
    for (int n : c.expected) expected.push_back(HistoryFixture::Server(n));
    // EXPECT rather than ASSERT lets the remaining cases run after a mismatch, and c.what tells
    // which one failed.
    EXPECT_EQ(OrderHistory(current, HistoryFixture::Server(c.typed)), expected) << c.what;
  }
}

// Two entries are the same server only when all four texts match exactly; case counts in the host,
// the user and the password.
TEST(OrderHistory, AnEntryDifferingInOneFieldOrInCaseIsAnotherServer) {
  const HistoryEntry stored{u"dvr", u"80", u"admin", u"pw"};
  const HistoryEntry typed[] = {{u"DVR", u"80", u"admin", u"pw"},
                                {u"dvr", u"81", u"admin", u"pw"},
                                {u"dvr", u"80", u"Admin", u"pw"},
                                {u"dvr", u"80", u"admin", u"PW"}};
  for (const HistoryEntry& entry : typed) {
    // Two entries mean the typed one was added beside the stored one. Had it been taken for a
    // repeat, the size would be 1.
    EXPECT_EQ(OrderHistory({stored}, entry).size(), 2u);
  }
}

// Each test gets a new fixture object and with it an empty store, so no test depends on what
// another saved.
class ServerHistoryTest : public HistoryFixture {};

TEST_F(ServerHistoryTest, SavedValuesHaveTheirNamesAndTypes) {
  // The empty user is deliberate: it shows how a blank field is stored.
  const HistoryEntry typed{u"192.168.0.9", u"8000", u"", u"hunter2"};
  ASSERT_EQ(SaveHistory(&m_registry, kLiveHistoryKey, typed), HistorySave::kSaved);
  std::vector<std::string> names;
  ASSERT_TRUE(m_registry.EnumerateValues(kLiveHistoryKey, &names));
  // Comparing the complete list also proves that the save leaves no further value under the key.
  EXPECT_EQ(names, (std::vector<std::string>{"CountVal", "IP_0", "Name_0", "Pass_0", "Port_0"}));
  struct Expected {
    const char* name;
    ValueType type;
    const char16_t* text;
  };
  // The three entry texts end in a tab and are expandable strings, while the count is a plain
  // string without one. An empty user is stored as a lone tab, not left out.
  const Expected texts[] = {{"CountVal", ValueType::kString, u"1"},
                            {"IP_0", ValueType::kExpandString, u"192.168.0.9\t"},
                            {"Port_0", ValueType::kExpandString, u"8000\t"},
                            {"Name_0", ValueType::kExpandString, u"\t"}};
  for (const Expected& e : texts) {
    RegistryValue value;
    std::u16string text;
    ASSERT_TRUE(m_registry.ReadValue(kLiveHistoryKey, e.name, &value)) << e.name;
    EXPECT_EQ(value.type, e.type) << e.name;
    ASSERT_TRUE(value.Text(&text));
    EXPECT_EQ(text, e.text) << e.name;
  }
  RegistryValue pass;
  ASSERT_TRUE(m_registry.ReadValue(kLiveHistoryKey, "Pass_0", &pass));
  // Only the type of the password is checked, not its bytes. That it opens to the typed text again
  // is shown by the load below, which must also strip the tabs to match.
  EXPECT_EQ(pass.type, ValueType::kBinary);
  EXPECT_EQ(LoadHistory(&m_registry, kLiveHistoryKey), std::vector<HistoryEntry>{typed});
}

TEST_F(ServerHistoryTest, RoundTripsTwentyEntriesAndDropsTheOldestForANewOne) {
  // Saving runs from 19 down to 0 because the last one saved is the newest. Server 0 thus ends up
  // in front, and the history equals Servers(0, 20).
  for (int n = 19; n >= 0; --n) {
    ASSERT_EQ(SaveHistory(&m_registry, kLiveHistoryKey, Server(n)), HistorySave::kSaved);
  }
  std::vector<HistoryEntry> history = LoadHistory(&m_registry, kLiveHistoryKey);
  ASSERT_EQ(history, Servers(0, 20));
  ASSERT_EQ(SaveHistory(&m_registry, kLiveHistoryKey, Server(50)), HistorySave::kSaved);
  history = LoadHistory(&m_registry, kLiveHistoryKey);
  ASSERT_EQ(history.size(), 20u);
  EXPECT_EQ(history.front(), Server(50));
  // Servers 0 to 18 each moved back one index, to 1 through 19, and server 19 was dropped.
  EXPECT_EQ(history.back(), Server(18));
  std::u16string count;
  ASSERT_TRUE(m_registry.ReadText(kLiveHistoryKey, kCountValueName, &count));
  EXPECT_EQ(count, u"20");
  RegistryValue value;
  // Twenty entries use the indices 0 to 19, so a value at 20 would be a leftover of the dropped
  // entry.
  EXPECT_FALSE(m_registry.ReadValue(kLiveHistoryKey, "IP_20", &value));
}

TEST_F(ServerHistoryTest, TheSameServerTwiceKeepsOneEntryAndTheCount) {
  StoreHistory(kLiveHistoryKey, Servers(0, 3));
  // Server 0 is already the newest, so saving it again must change neither the order nor the
  // number of entries.
  ASSERT_EQ(SaveHistory(&m_registry, kLiveHistoryKey, Server(0)), HistorySave::kSaved);
  EXPECT_EQ(LoadHistory(&m_registry, kLiveHistoryKey), Servers(0, 3));
  ASSERT_EQ(SaveHistory(&m_registry, kLiveHistoryKey, Server(0)), HistorySave::kSaved);
  EXPECT_EQ(LoadHistory(&m_registry, kLiveHistoryKey), Servers(0, 3));
}

TEST_F(ServerHistoryTest, AnEmptyHostATooLongFieldOrNoStoreLeavesTheHistory) {
  ASSERT_EQ(SaveHistory(&m_registry, kLiveHistoryKey, Server(1)), HistorySave::kSaved);
  // kNotRecorded means that the entry itself is unfit for the history; kFailed, further down,
  // means that the store could not take it.
  EXPECT_EQ(SaveHistory(&m_registry, kLiveHistoryKey, HistoryEntry{u"", u"80", u"u", u"p"}),
            HistorySave::kNotRecorded);
  EXPECT_EQ(LoadHistory(&m_registry, kLiveHistoryKey), Servers(1, 1));
  // A field too long to be read back would hide the entries behind it.
  HistoryEntry too_long = Server(2);
  too_long.user = std::u16string(kMaxHistoryTextUnits + 1, u'u');
  EXPECT_EQ(SaveHistory(&m_registry, kLiveHistoryKey, too_long), HistorySave::kNotRecorded);
  // One unit less brings the field to exactly kMaxHistoryTextUnits, which is still accepted and
  // must load again.
  too_long.user.pop_back();
  EXPECT_EQ(SaveHistory(&m_registry, kLiveHistoryKey, too_long), HistorySave::kSaved);
  EXPECT_EQ(LoadHistory(&m_registry, kLiveHistoryKey),
            (std::vector<HistoryEntry>{too_long, Server(1)}));
  // Without a store the server is refused as a failure, which the user is to be told of.
  platform::Registry closed("");
  EXPECT_EQ(SaveHistory(&closed, kLiveHistoryKey, Server(1)), HistorySave::kFailed);
  EXPECT_EQ(SaveHistory(nullptr, kLiveHistoryKey, Server(1)), HistorySave::kFailed);
  EXPECT_TRUE(LoadHistory(&closed, kLiveHistoryKey).empty());
  EXPECT_TRUE(LoadHistory(nullptr, kLiveHistoryKey).empty());
}

TEST_F(ServerHistoryTest, LiveViewAndPlaybackKeepTheirOwnHistories) {
  ASSERT_EQ(SaveHistory(&m_registry, kLiveHistoryKey, Server(1)), HistorySave::kSaved);
  ASSERT_EQ(SaveHistory(&m_registry, kPlaybackHistoryKey, Server(2)), HistorySave::kSaved);
  // Different servers were saved under the two keys, so an entry landing in the wrong history
  // would show in either comparison.
  EXPECT_EQ(LoadHistory(&m_registry, kLiveHistoryKey), Servers(1, 1));
  EXPECT_EQ(LoadHistory(&m_registry, kPlaybackHistoryKey), Servers(2, 1));
}

TEST_F(ServerHistoryTest, LoadingStopsAtTheFirstEntryThatCannotBeRead) {
  struct Case {
    const char* what;
    std::string value;  // the value of entry 2 to spoil
    // Written in place of the named value; not used when remove is set.
    RegistryValue spoiled;
    bool remove;
  };
  const Case cases[] = {
      {"missing host", "IP_2", {}, true},
      {"missing password", "Pass_2", {}, true},
      {"port not text", "Port_2", RegistryValue::Number(80), false},
      {"user too long", "Name_2",
       RegistryValue::String(std::u16string(300, u'u'), ValueType::kExpandString), false},
      {"password not opening", "Pass_2", RegistryValue::Binary({'T', 'V', 'P', '1', 0, 0}), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // StoreHistory deletes the key first, so the damage of one case does not reach the next.
    StoreHistory(kLiveHistoryKey, Servers(0, 4));
    if (c.remove) {
      ASSERT_TRUE(m_registry.DeleteValue(kLiveHistoryKey, c.value));
    } else {
      ASSERT_TRUE(m_registry.WriteValue(kLiveHistoryKey, c.value, c.spoiled));
    }
    // Entry 3 is intact in each case but is not loaded: reading ends at entry 2 instead of
    // skipping it, which leaves servers 0 and 1.
    EXPECT_EQ(LoadHistory(&m_registry, kLiveHistoryKey), Servers(0, 2));
  }
}

TEST_F(ServerHistoryTest, TheCountBoundsTheEntriesLoaded) {
  // The entries are written directly, since SaveHistory would not keep more than twenty of them.
  for (int i = 0; i < 25; ++i) WritePlainEntry(kLiveHistoryKey, i, Server(i));
  struct Case {
    std::u16string count;
    size_t loaded;
  };
  // A count of zero, a negative one and one that is no number load nothing. Counts above twenty
  // are cut to 20, even though 25 entries are present.
  const Case cases[] = {{u"3", 3}, {u"0", 0}, {u"-4", 0}, {u"x", 0}, {u"25", 20}, {u"1000000", 20}};
  for (const Case& c : cases) {
    WriteCount(kLiveHistoryKey, c.count);
    EXPECT_EQ(LoadHistory(&m_registry, kLiveHistoryKey).size(), c.loaded);
  }
  // Without a count the history is empty, although the entries themselves are still stored.
  ASSERT_TRUE(m_registry.DeleteValue(kLiveHistoryKey, kCountValueName));
  EXPECT_TRUE(LoadHistory(&m_registry, kLiveHistoryKey).empty());
}

TEST_F(ServerHistoryTest, APlainPasswordIsReadAndReplacedByTheSealedFormAtTheNextWrite) {
  const HistoryEntry old{u"dvr.local", u"80", u"admin", u"Plain#Secret"};
  WritePlainEntry(kLiveHistoryKey, 0, old);
  WriteCount(kLiveHistoryKey, u"1");
  const std::vector<HistoryEntry> loaded = LoadHistory(&m_registry, kLiveHistoryKey);
  // The plain password was stored as text with a trailing tab, and it has to come back without the
  // tab.
  ASSERT_EQ(loaded, std::vector<HistoryEntry>{old});

  ASSERT_EQ(SaveHistory(&m_registry, kLiveHistoryKey, Server(1)), HistorySave::kSaved);
  RegistryValue pass;
  // The new server takes index 0 and pushes the old entry to index 1, so Pass_1 holds the password
  // that was plain before. Its binary type shows that the save sealed it as well.
  ASSERT_TRUE(m_registry.ReadValue(kLiveHistoryKey, "Pass_1", &pass));
  EXPECT_EQ(pass.type, ValueType::kBinary);
  EXPECT_EQ(LoadHistory(&m_registry, kLiveHistoryKey), (std::vector<HistoryEntry>{Server(1), old}));
}

// The store's file, as anyone who can read it sees it, holds no password in any encoding.
void ExpectNotInFile(const std::string& path, const std::string& password) {
  const std::string bytes = tavix_test::ReadFileBytes(path);
  // Searching an empty string finds nothing, so a file that could not be read would otherwise pass
  // the checks below.
  ASSERT_FALSE(bytes.empty());
  // Each character followed by a zero byte is UTF-16 in little-endian order: "ab" becomes a, 0, b,
  // 0. This holds for ASCII passwords only.
  std::string utf16;
  for (char c : password) {
    utf16.push_back(c);
    utf16.push_back('\0');
  }
  EXPECT_EQ(bytes.find(password), std::string::npos) << password;
  EXPECT_EQ(bytes.find(utf16), std::string::npos) << password;
}

TEST_F(ServerHistoryTest, NoPasswordIsInTheStoresFile) {
  // One written now, and one that an earlier version left in the clear, later replaced.
  WritePlainEntry(kPlaybackHistoryKey, 0, {u"old", u"80", u"u", u"OldClearPass1"});
  WriteCount(kPlaybackHistoryKey, u"1");
  // The length 7 is needed because the literal contains zero bytes; without it the string would
  // end after the O and match far too easily.
  ASSERT_NE(tavix_test::ReadFileBytes(m_registry.Path()).find(std::string("O\0l\0d\0C", 7)),
            std::string::npos)
      << "the check below must be able to see a clear password";
  const std::vector<HistoryEntry> loaded = LoadHistory(&m_registry, kPlaybackHistoryKey);
  ASSERT_EQ(loaded.size(), 1u);
  ASSERT_EQ(SaveHistory(&m_registry, kPlaybackHistoryKey,
                        {u"10.1.1.1", u"9000", u"admin", u"NewSecretPass2"}),
            HistorySave::kSaved);
  // The replaced password must be gone from the raw bytes of the file, not merely unreachable
  // through the registry.
  ExpectNotInFile(m_registry.Path(), "OldClearPass1");
  ExpectNotInFile(m_registry.Path(), "NewSecretPass2");
  // Both entries still load, so the passwords are absent from the file because they are sealed,
  // not because they were lost.
  ASSERT_EQ(LoadHistory(&m_registry, kPlaybackHistoryKey).size(), 2u);
}

TEST_F(ServerHistoryTest, EntriesPastTheCountAreRemovedWhenTheHistoryIsWritten) {
  // Five entries in the older form, of which only two are counted.
  for (int i = 0; i < 5; ++i) WritePlainEntry(kLiveHistoryKey, i, Server(i));
  WriteCount(kLiveHistoryKey, u"2");
  ASSERT_EQ(LoadHistory(&m_registry, kLiveHistoryKey), Servers(0, 2));
  ASSERT_EQ(SaveHistory(&m_registry, kLiveHistoryKey, Server(9)), HistorySave::kSaved);
  std::vector<std::string> names;
  ASSERT_TRUE(m_registry.EnumerateValues(kLiveHistoryKey, &names));
  // The new server and the two counted ones make three entries of four values each, plus the
  // count: 13 values.
  EXPECT_EQ(names.size(), 1u + 3 * 4);
  RegistryValue value;
  EXPECT_FALSE(m_registry.ReadValue(kLiveHistoryKey, "Pass_3", &value));
  // Server 4 lay past the count and was not loaded, yet its clear password has to leave the file
  // too.
  ExpectNotInFile(m_registry.Path(), "secret4");
}

TEST_F(ServerHistoryTest, ClearingRemovesTheCountAndEveryEntry) {
  StoreHistory(kLiveHistoryKey, {Server(7), Server(0), Server(1), Server(2)});
  ASSERT_EQ(SaveHistory(&m_registry, kPlaybackHistoryKey, Server(8)), HistorySave::kSaved);
  // A value that does not belong to the history, to show that clearing removes its own values and
  // not the whole key.
  ASSERT_TRUE(m_registry.WriteValue(kLiveHistoryKey, "Other", RegistryValue::Number(1)));
  ASSERT_TRUE(ClearHistory(&m_registry, kLiveHistoryKey));
  EXPECT_TRUE(LoadHistory(&m_registry, kLiveHistoryKey).empty());
  std::vector<std::string> names;
  ASSERT_TRUE(m_registry.EnumerateValues(kLiveHistoryKey, &names));
  EXPECT_EQ(names, std::vector<std::string>{"Other"}) << "values of others are left alone";
  EXPECT_EQ(LoadHistory(&m_registry, kPlaybackHistoryKey), Servers(8, 1));
  // Clearing a history that never existed makes its key and succeeds.
  ASSERT_TRUE(ClearHistory(&m_registry, "Software\\Velmora\\Fresh"));
  EXPECT_TRUE(m_registry.KeyExists("Software\\Velmora\\Fresh"));
}

}  // namespace
}  // namespace app
