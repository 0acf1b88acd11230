// Tests of the settings store: files and modes, keys, typed values, deletion, enumeration and
// soft failure.
#include "platform/settings/registry.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>

#include "tests/settings/temp_folder.h"

namespace platform {
namespace {

using tavix_test::FileMode;
using tavix_test::ReadFileBytes;
using tavix_test::ScopedEnv;
using tavix_test::TempFolder;

// Three levels deep, so creating it also has to create "Software" and "Software\Velmora". Most
// stores below are filled under this one key.
constexpr const char* kKey = "Software\\Velmora\\TavixV2";

TEST(RegistryFiles, CreatesPrivateFolderAndFileAndKeepsValuesAcrossOpens) {
  TempFolder temp;
  // None of the folders a, b and tavix exists yet; opening the store has to create the whole
  // chain.
  const std::string path = temp / "a/b/tavix/registry.sqlite";
  {
    // The block closes this store before the file is examined, so the value read further down
    // comes from the file and not from this object.
    Registry registry(path);
    ASSERT_TRUE(registry.IsOpen());
    ASSERT_TRUE(registry.CreateKey(kKey));
    ASSERT_TRUE(registry.WriteValue(kKey, "CountVal", RegistryValue::String(u"3")));
  }
  EXPECT_EQ(FileMode(path), 0600u);
  EXPECT_EQ(FileMode(temp / "a/b/tavix"), 0700u);
  // The outermost created folder is private too, not just the one that holds the file.
  EXPECT_EQ(FileMode(temp / "a"), 0700u);
  Registry again(path);
  std::u16string text;
  ASSERT_TRUE(again.ReadText(kKey, "CountVal", &text));
  EXPECT_EQ(text, u"3");
}

TEST(RegistryFiles, NarrowsAWiderModeOfAnExistingStoreAndFolder) {
  TempFolder temp;
  const std::string folder = temp / "tavix";
  std::filesystem::create_directory(folder);
  std::filesystem::permissions(folder, std::filesystem::perms(0755));
  const std::string path = folder + "/registry.sqlite";
  // An empty file is a valid empty SQLite database, so it opens as a store rather than being
  // turned away like the garbage file in a later test.
  std::ofstream(path).close();
  // Set explicitly, because the mode of a newly created file depends on the umask of whoever runs
  // the tests.
  std::filesystem::permissions(path, std::filesystem::perms(0644));
  Registry registry(path);
  EXPECT_TRUE(registry.IsOpen());
  EXPECT_EQ(FileMode(path), 0600u);
  EXPECT_EQ(FileMode(folder), 0700u);
}

TEST(RegistryFiles, DefaultPathFollowsTheUsersConfigFolder) {
  struct Case {
    // A null pointer stands for an unset variable, which must give the same path as an empty one.
    // The last case has a trailing slash in HOME, which must not be doubled in the result.
    const char* xdg;
    const char* home;
    const char* expected;
  };
  const Case cases[] = {
      {"/x/config", "/home/u", "/x/config/tavix/registry.sqlite"},
      {nullptr, "/home/u", "/home/u/.config/tavix/registry.sqlite"},
      {"", "/home/u", "/home/u/.config/tavix/registry.sqlite"},
      // A relative XDG value is not to be used.
      {"relative/config", "/home/u", "/home/u/.config/tavix/registry.sqlite"},
      {nullptr, "/home/u/", "/home/u/.config/tavix/registry.sqlite"},
  };
  for (const Case& c : cases) {
    ScopedEnv xdg("XDG_CONFIG_HOME", c.xdg);
    ScopedEnv home("HOME", c.home);
    EXPECT_EQ(Registry::DefaultPath(), c.expected) << (c.xdg ? c.xdg : "(unset)");
  }
}

TEST(RegistryFiles, MissingOrUnusableStoreFailsSoftly) {
  TempFolder temp;
  std::ofstream(temp / "plainfile").close();
  // 4096 bytes of 'x' lack the header that SQLite expects at the start of a database.
  std::ofstream(temp / "garbage.sqlite") << std::string(4096, 'x');
  std::filesystem::create_directory(temp / "folder.sqlite");
  const std::string paths[] = {
      "",                                        // no home folder
      temp / "plainfile/tavix/registry.sqlite",  // a file where a folder must go
      temp / "folder.sqlite",                    // a folder where the file must go
      temp / "garbage.sqlite",                   // a file that is not a store
  };
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    Registry registry(path);
    // Construction itself does not fail; the object stays usable and each call below answers
    // false. That includes listing the root "", which succeeds on an open store.
    EXPECT_FALSE(registry.IsOpen());
    RegistryValue value;
    std::vector<std::string> names;
    EXPECT_FALSE(registry.CreateKey(kKey));
    EXPECT_FALSE(registry.KeyExists(kKey));
    EXPECT_FALSE(registry.WriteValue(kKey, "v", RegistryValue::Number(1)));
    EXPECT_FALSE(registry.ReadValue(kKey, "v", &value));
    EXPECT_FALSE(registry.DeleteValue(kKey, "v"));
    EXPECT_FALSE(registry.DeleteKey(kKey));
    EXPECT_FALSE(registry.EnumerateValues(kKey, &names));
    EXPECT_FALSE(registry.EnumerateSubkeys("", &names));
  }
  // The garbage file is left as it was: a damaged store is never overwritten.
  EXPECT_EQ(ReadFileBytes(temp / "garbage.sqlite"), std::string(4096, 'x'));
}

// An integer answer of one SQL statement on the file `path`, opened without the store.
int64_t AskFile(const std::string& path, const char* sql) {
  sqlite3* db = nullptr;
  // Stays -1 if opening, preparing or stepping fails. Callers assert a result above 0, so a failed
  // question stops the test there.
  int64_t answer = -1;
  // Read-only, so asking cannot change the bytes that the test later compares.
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW) {
      answer = sqlite3_column_int64(statement, 0);
    }
    // Finalizing a null statement does nothing, so this also covers a failed prepare. It must come
    // before the close, which SQLite refuses while a statement is still open.
    sqlite3_finalize(statement);
  }
  // Runs after a failed open as well, since SQLite usually hands out a handle even then and it has
  // to be released.
  sqlite3_close(db);
  return answer;
}

// A store whose value index is older than its values: the index page of an earlier state of
// the file put back over the present one, as a half-finished copy leaves it. Written into, it
// reported the write done and read back the older value.
TEST(RegistryFiles, ADamagedStoreAnswersReadsAndRefusesWrites) {
  TempFolder temp;
  const std::string path = temp / "registry.sqlite";
  {
    Registry registry(path);
    ASSERT_TRUE(registry.CreateKey(kKey));
    ASSERT_TRUE(registry.WriteValue(kKey, "Port_0", RegistryValue::String(u"7000")));
  }
  // Taken after the first store is closed: the value index in this copy knows Port_0 but not IP_0,
  // which is added next.
  const std::string earlier = ReadFileBytes(path);
  {
    Registry registry(path);
    ASSERT_TRUE(registry.WriteValue(kKey, "IP_0", RegistryValue::String(u"10.0.0.1")));
  }
  const int64_t page_size = AskFile(path, "PRAGMA page_size");
  // SQLite itself creates and names this index to enforce a uniqueness constraint of the
  // registry_values table. Its root page is the one to put back.
  const int64_t index_page = AskFile(
      path, "SELECT rootpage FROM sqlite_master WHERE name = 'sqlite_autoindex_registry_values_1'");
  ASSERT_GT(page_size, 0);
  ASSERT_GT(index_page, 0);
  std::string damaged = ReadFileBytes(path);
  // SQLite numbers pages from 1, so page n starts at (n - 1) * page_size. With pages of 4096
  // bytes, page 5 would start at 16384.
  const size_t at = static_cast<size_t>((index_page - 1) * page_size);
  // The page must lie wholly inside the earlier copy too, or there would be no full page to take
  // from it.
  ASSERT_LE(at + static_cast<size_t>(page_size), earlier.size());
  damaged.replace(at, static_cast<size_t>(page_size), earlier, at, static_cast<size_t>(page_size));
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(damaged.data(), static_cast<std::streamsize>(damaged.size()));
  }

  Registry registry(path);
  // Damage does not keep the store from opening: values that can still be read remain available,
  // and only changes are refused.
  ASSERT_TRUE(registry.IsOpen());
  std::u16string text;
  EXPECT_TRUE(registry.ReadText(kKey, "Port_0", &text));
  EXPECT_EQ(text, u"7000");
  EXPECT_FALSE(registry.WriteValue(kKey, "Port_0", RegistryValue::String(u"8000")));
  // The refusal covers the whole store, including a new key that has nothing to do with the
  // damaged value index.
  EXPECT_FALSE(registry.CreateKey("Software\\Other"));
  EXPECT_FALSE(registry.DeleteValue(kKey, "Port_0"));
  EXPECT_FALSE(registry.Transact(
      [&] { return registry.WriteValue(kKey, "IP_1", RegistryValue::String(u"10.0.0.2")); }));
  EXPECT_TRUE(registry.ReadText(kKey, "Port_0", &text));
  EXPECT_EQ(text, u"7000");
  // Nothing was written into it.
  EXPECT_EQ(ReadFileBytes(path), damaged);
}

// Rows the store never writes, as a file edited by hand may hold them: a key whose path does
// not begin with its parent's, one two levels down, one that is its parent's path alone. Such
// a file passes the integrity check; listing the keys passes over those rows.
TEST(RegistryFiles, AKeyRowThatIsNoChildOfItsParentIsPassedOver) {
  TempFolder temp;
  const std::string path = temp / "registry.sqlite";
  {
    Registry registry(path);
    ASSERT_TRUE(registry.CreateKey(kKey));
  }
  // Plain SQLite is used because the store's own calls cannot produce such rows. The store above
  // is closed by now.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  // SQL has no backslash escapes, so each doubled backslash in the C++ text is one in the row. The
  // fourth row differs from its parent's path in case only, so it is a real child and must be
  // listed as "Other". 'Top\Below' sits two levels below the root.
  ASSERT_EQ(sqlite3_exec(db,
                         "INSERT INTO registry_keys(path, parent) VALUES"
                         " ('B', 'Software\\Velmora'),"
                         " ('Software\\Velmora\\X\\Y', 'Software\\Velmora'),"
                         " ('Software\\Velmora\\', 'Software\\Velmora'),"
                         " ('SOFTWARE\\velmora\\Other', 'Software\\Velmora'),"
                         " ('Top\\Below', '')",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);

  Registry registry(path);
  ASSERT_TRUE(registry.IsOpen());
  std::vector<std::string> names;
  ASSERT_TRUE(registry.EnumerateSubkeys("Software\\Velmora", &names));
  EXPECT_EQ(names, (std::vector<std::string>{"Other", "TavixV2"}));
  ASSERT_TRUE(registry.EnumerateSubkeys("", &names));
  EXPECT_EQ(names, std::vector<std::string>{"Software"});
}

TEST(RegistryFiles, ReplacedValuesLeaveNoTraceInTheFile) {
  TempFolder temp;
  const std::string path = temp / "registry.sqlite";
  Registry registry(path);
  ASSERT_TRUE(registry.CreateKey(kKey));
  ASSERT_TRUE(registry.WriteValue(kKey, "secret",
                                  RegistryValue::Binary({'Q', 'W', 'E', 'R', 'T', 'Y', 'U', 'I'})));
  // Proves that the value is stored as plain bytes and that the search finds them; without this
  // the checks for absence below would prove nothing.
  ASSERT_NE(ReadFileBytes(path).find("QWERTYUI"), std::string::npos);
  // SQLite may by default leave old content in the unused space of a page. The new value is
  // shorter and of another type, so the old bytes must be cleared and not merely released.
  ASSERT_TRUE(registry.WriteValue(kKey, "secret", RegistryValue::Number(7)));
  EXPECT_EQ(ReadFileBytes(path).find("QWERTYUI"), std::string::npos);
  ASSERT_TRUE(registry.WriteValue(kKey, "other",
                                  RegistryValue::Binary({'Z', 'X', 'C', 'V', 'B', 'N', 'M', 'L'})));
  // Deletion is the second way for a value to disappear and must clear its bytes just as replacing
  // does. The store is still open when the file is read.
  ASSERT_TRUE(registry.DeleteValue(kKey, "other"));
  EXPECT_EQ(ReadFileBytes(path).find("ZXCVBNML"), std::string::npos);
}

class RegistryTest : public ::testing::Test {
 protected:
  // Must stay ahead of m_registry, whose path is built from it. Destruction runs the other way
  // round, so the store closes before the folder object goes.
  TempFolder m_temp;
  Registry m_registry{m_temp / "registry.sqlite"};
};

TEST_F(RegistryTest, TypedValuesReadBackAsWritten) {
  // The position of an entry gives its name, v0 to v7, and the checks after the loop rely on v3,
  // v5 and v7; add new entries at the end. The entries cover empty text and data, zero bytes
  // inside data, a character outside the 16-bit range and both ends of the number range.
  const RegistryValue values[] = {
      RegistryValue::String(u"192.168.1.20\t"),
      RegistryValue::String(u"", ValueType::kString),
      RegistryValue::String(u"%HOME%\\SnapShot", ValueType::kExpandString),
      RegistryValue::String(u"\u00e4\u20ac\U0001F600", ValueType::kExpandString),
      RegistryValue::Binary({}),
      RegistryValue::Binary({0, 1, 0, 255, 0}),
      RegistryValue::Number(0),
      RegistryValue::Number(0xFFFFFFFFu),
  };
  ASSERT_TRUE(m_registry.CreateKey(kKey));
  for (size_t i = 0; i < std::size(values); ++i) {
    const std::string name = "v" + std::to_string(i);
    ASSERT_TRUE(m_registry.WriteValue(kKey, name, values[i]));
    RegistryValue read;
    ASSERT_TRUE(m_registry.ReadValue(kKey, name, &read));
    EXPECT_EQ(read.type, values[i].type) << name;
    EXPECT_EQ(read.data, values[i].data) << name;
  }
  uint32_t number = 0;
  RegistryValue read;
  ASSERT_TRUE(m_registry.ReadValue(kKey, "v7", &read));
  ASSERT_TRUE(read.AsNumber(&number));
  EXPECT_EQ(number, 0xFFFFFFFFu);
  std::u16string text;
  ASSERT_TRUE(m_registry.ReadText(kKey, "v3", &text));
  EXPECT_EQ(text, u"\u00e4\u20ac\U0001F600");
  EXPECT_FALSE(m_registry.ReadText(kKey, "v5", &text)) << "a binary value is no text";
  // `read` still holds v7, the number read above.
  EXPECT_FALSE(read.Text(&text)) << "a number is no text";
}

TEST_F(RegistryTest, TextStopsAtItsFirstNul) {
  ASSERT_TRUE(m_registry.CreateKey(kKey));
  ASSERT_TRUE(
      m_registry.WriteValue(kKey, "v", RegistryValue::String(std::u16string(u"ab\0cd", 5))));
  std::u16string text;
  ASSERT_TRUE(m_registry.ReadText(kKey, "v", &text));
  EXPECT_EQ(text, u"ab");
}

TEST_F(RegistryTest, ValuesNeedAnExistingKey) {
  // A write to a missing key fails and does not create the key on the way, as the next line
  // confirms.
  EXPECT_FALSE(m_registry.WriteValue(kKey, "v", RegistryValue::Number(1)));
  EXPECT_FALSE(m_registry.KeyExists(kKey));
  ASSERT_TRUE(m_registry.CreateKey(kKey));
  EXPECT_TRUE(m_registry.KeyExists("Software"));
  EXPECT_TRUE(m_registry.KeyExists("Software\\Velmora"));
  EXPECT_TRUE(m_registry.WriteValue(kKey, "v", RegistryValue::Number(1)));
}

TEST_F(RegistryTest, KeyPathsAndNamesCompareWithoutCaseAndExtraBackslashes) {
  ASSERT_TRUE(m_registry.CreateKey(kKey));
  ASSERT_TRUE(m_registry.WriteValue(kKey, "CountVal", RegistryValue::String(u"5")));
  // In turn: lower case, backslashes at both ends, a doubled backslash inside, and upper case. All
  // must reach the one value, whose own name is also asked for in lower case.
  const char* spellings[] = {"software\\velmora\\tavixv2", "\\Software\\Velmora\\TavixV2\\",
                             "Software\\\\Velmora\\TavixV2", "SOFTWARE\\VELMORA\\TAVIXV2"};
  for (const char* key : spellings) {
    std::u16string text;
    EXPECT_TRUE(m_registry.ReadText(key, "countval", &text)) << key;
    EXPECT_EQ(text, u"5") << key;
  }
  // Creating a key that exists under another spelling succeeds, but adds no second key and does
  // not rename the first.
  ASSERT_TRUE(m_registry.CreateKey("software\\VELMORA\\TavixV2"));
  std::vector<std::string> names;
  ASSERT_TRUE(m_registry.EnumerateSubkeys("Software\\Velmora", &names));
  EXPECT_EQ(names, std::vector<std::string>{"TavixV2"}) << "the first spelling stays";
}

TEST(RegistryKeyPath, Normalizes) {
  struct Case {
    // A string_view so that a case can carry a NUL: "Soft", the NUL and "ware" make the 9
    // characters given below. A plain C string would end at "Soft" and pass as valid.
    std::string_view in;
    bool ok;
    const char* out;
  };
  const Case cases[] = {
      {"Software\\Velmora", true, "Software\\Velmora"},
      {"\\\\Software\\\\", true, "Software"},
      {"", false, ""},
      {"\\\\", false, ""},
      {std::string_view("Soft\0ware", 9), false, ""},
  };
  for (const Case& c : cases) {
    std::string path;
    EXPECT_EQ(NormalizeKeyPath(c.in, &path), c.ok) << c.in;
    // The output is compared only on success; nothing is asked of it after a refusal.
    if (c.ok) {
      EXPECT_EQ(path, c.out);
    }
  }
  std::string path;
  EXPECT_TRUE(NormalizeKeyPath(std::string(255, 'k'), &path));
  EXPECT_FALSE(NormalizeKeyPath(std::string(256, 'k'), &path)) << "a key name is 255 at most";
}

TEST_F(RegistryTest, DeleteValueAndKey) {
  const char* kPlayback = "Software\\Velmora\\TavixV2Rpb";
  // Creates kKey and Sub on the way to Deeper, which gives the later deletion two levels to
  // remove.
  ASSERT_TRUE(m_registry.CreateKey(std::string(kKey) + "\\Sub\\Deeper"));
  ASSERT_TRUE(m_registry.CreateKey(kPlayback));
  ASSERT_TRUE(m_registry.WriteValue(kKey, "a", RegistryValue::Number(1)));
  ASSERT_TRUE(m_registry.WriteValue(std::string(kKey) + "\\Sub", "b", RegistryValue::Number(2)));
  ASSERT_TRUE(m_registry.WriteValue(kPlayback, "c", RegistryValue::Number(3)));

  EXPECT_TRUE(m_registry.DeleteValue(kKey, "A"));
  EXPECT_FALSE(m_registry.DeleteValue(kKey, "a")) << "already gone";

  // Written again so that the key holds a value when it is deleted; the last check needs something
  // that could wrongly come back.
  ASSERT_TRUE(m_registry.WriteValue(kKey, "a", RegistryValue::Number(1)));
  EXPECT_TRUE(m_registry.DeleteKey("software\\velmora\\tavixv2"));
  EXPECT_FALSE(m_registry.DeleteKey(kKey));
  RegistryValue value;
  EXPECT_FALSE(m_registry.KeyExists(kKey));
  EXPECT_FALSE(m_registry.KeyExists(std::string(kKey) + "\\Sub\\Deeper"));
  // Deleting a key takes the values of its subkeys along, not only its own.
  EXPECT_FALSE(m_registry.ReadValue(std::string(kKey) + "\\Sub", "b", &value));
  // A sibling whose name begins with the deleted key's name is a different key.
  EXPECT_TRUE(m_registry.KeyExists(kPlayback));
  EXPECT_TRUE(m_registry.ReadValue(kPlayback, "c", &value));
  // Recreating the key does not bring old values back.
  ASSERT_TRUE(m_registry.CreateKey(kKey));
  EXPECT_FALSE(m_registry.ReadValue(kKey, "a", &value));
}

TEST_F(RegistryTest, EnumeratesValuesAndSubkeysInOrder) {
  ASSERT_TRUE(m_registry.CreateKey(kKey));
  ASSERT_TRUE(m_registry.CreateKey("Software\\Velmora\\TavixV2Rpb"));
  ASSERT_TRUE(m_registry.CreateKey("Other"));
  // Written out of order and in mixed case. Sorting ignores case, so ip_1 comes right after IP_0;
  // in byte order it would land behind Port_0.
  for (const char* name : {"Port_0", "IP_0", "CountVal", "ip_1"}) {
    ASSERT_TRUE(m_registry.WriteValue(kKey, name, RegistryValue::Number(0)));
  }
  std::vector<std::string> names;
  ASSERT_TRUE(m_registry.EnumerateValues(kKey, &names));
  EXPECT_EQ(names, (std::vector<std::string>{"CountVal", "IP_0", "ip_1", "Port_0"}));
  ASSERT_TRUE(m_registry.EnumerateSubkeys("Software\\Velmora", &names));
  EXPECT_EQ(names, (std::vector<std::string>{"TavixV2", "TavixV2Rpb"}));
  ASSERT_TRUE(m_registry.EnumerateSubkeys("", &names));
  EXPECT_EQ(names, (std::vector<std::string>{"Other", "Software"}));
  EXPECT_FALSE(m_registry.EnumerateValues("Missing", &names));
  // A failed listing empties the output, which still held the two root keys from the call before.
  EXPECT_TRUE(names.empty());
}

TEST_F(RegistryTest, BatchWritesAllOrNothing) {
  ASSERT_TRUE(m_registry.CreateKey(kKey));
  ASSERT_TRUE(m_registry.WriteValue(kKey, "old", RegistryValue::Number(9)));
  // One bad name refuses the whole batch, the removal included.
  const std::vector<NamedValue> bad = {{"a", RegistryValue::Number(1)},
                                       {std::string("b\0", 2), RegistryValue::Number(2)}};
  EXPECT_FALSE(m_registry.WriteValues(kKey, bad, {"old"}));
  // One byte above the largest value allowed. The valid entry "a" comes first, so a batch that
  // wrote entries as it went would leave it behind.
  const std::vector<NamedValue> huge = {
      {"a", RegistryValue::Number(1)},
      {"big", RegistryValue::Binary(std::vector<uint8_t>(kMaxValueBytes + 1))}};
  EXPECT_FALSE(m_registry.WriteValues(kKey, huge, {"old"}));
  std::vector<std::string> names;
  ASSERT_TRUE(m_registry.EnumerateValues(kKey, &names));
  // Both refused batches left the store as it was: "a" was not added and "old" was not removed.
  EXPECT_EQ(names, std::vector<std::string>{"old"});

  const std::vector<NamedValue> good = {{"a", RegistryValue::Number(1)},
                                        {"b", RegistryValue::Number(2)}};
  // Removing a name that does not exist is no error in a batch, whereas DeleteValue() answers
  // false for one.
  EXPECT_TRUE(m_registry.WriteValues(kKey, good, {"old", "never-there"}));
  ASSERT_TRUE(m_registry.EnumerateValues(kKey, &names));
  EXPECT_EQ(names, (std::vector<std::string>{"a", "b"}));
}

TEST_F(RegistryTest, AnUnknownTypeInAHandEditedFileIsNoValue) {
  ASSERT_TRUE(m_registry.CreateKey(kKey));
  ASSERT_TRUE(m_registry.WriteValue(kKey, "v", RegistryValue::Number(1)));
  sqlite3* db = nullptr;
  // A second connection to the same file while the store stays open. No transaction is running in
  // the store, so the update can get the write lock.
  ASSERT_EQ(sqlite3_open(m_registry.Path().c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, "UPDATE registry_values SET type = 99", nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  RegistryValue value;
  // The store reads the changed row from the file and refuses it, rather than handing out a value
  // whose type it does not know.
  EXPECT_FALSE(m_registry.ReadValue(kKey, "v", &value));
}

}  // namespace
}  // namespace platform
