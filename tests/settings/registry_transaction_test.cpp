// Tests of the store's transactions: all or nothing, nested steps, the write lock that keeps
// other processes' writes out, and stores that cannot be written.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <functional>

#include "platform/settings/registry.h"
#include "tests/settings/enforced_file_modes.h"
#include "tests/settings/temp_folder.h"

namespace platform {
namespace {

using tavix_test::FileMode;
using tavix_test::TempFolder;

constexpr const char* kKey = "Software\\Velmora\\TavixV2";
constexpr std::chrono::milliseconds kShortLockWait{100};

uint32_t NumberOf(Registry& registry, const char* name) {
  RegistryValue value;
  uint32_t number = 0;
  if (!registry.ReadValue(kKey, name, &value) || !value.AsNumber(&number)) return 0;
  return number;
}

class RegistryTransactionTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(m_registry.CreateKey(kKey)); }

  TempFolder m_temp;
  Registry m_registry{m_temp / "tavix/registry.sqlite"};
};

TEST_F(RegistryTransactionTest, CommitsWhatTheBodyDidOrNoneOfIt) {
  EXPECT_FALSE(m_registry.Transact([&] {
    EXPECT_TRUE(m_registry.WriteValue(kKey, "a", RegistryValue::Number(1)));
    EXPECT_TRUE(m_registry.WriteValue(kKey, "b", RegistryValue::Number(2)));
    EXPECT_EQ(NumberOf(m_registry, "a"), 1u) << "the body reads its own writes";
    return false;
  }));
  std::vector<std::string> names;
  ASSERT_TRUE(m_registry.EnumerateValues(kKey, &names));
  EXPECT_TRUE(names.empty());

  // A step that fails inside undoes only itself; the body goes on and commits the rest.
  EXPECT_TRUE(m_registry.Transact([&] {
    EXPECT_TRUE(m_registry.WriteValue(kKey, "a", RegistryValue::Number(1)));
    EXPECT_FALSE(m_registry.Transact([&] {
      EXPECT_TRUE(m_registry.WriteValue(kKey, "c", RegistryValue::Number(3)));
      EXPECT_TRUE(m_registry.DeleteValue(kKey, "a"));
      return false;
    }));
    EXPECT_FALSE(m_registry.WriteValue("Software\\Missing", "d", RegistryValue::Number(4)));
    EXPECT_TRUE(m_registry.WriteValue(kKey, "b", RegistryValue::Number(2)));
    return true;
  }));
  ASSERT_TRUE(m_registry.EnumerateValues(kKey, &names));
  EXPECT_EQ(names, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(NumberOf(m_registry, "a"), 1u);

  // Afterwards the object is out of every transaction: a plain write stands on its own.
  ASSERT_TRUE(m_registry.WriteValue(kKey, "e", RegistryValue::Number(5)));
  Registry other(m_registry.Path());
  EXPECT_EQ(NumberOf(other, "e"), 5u);
}

TEST_F(RegistryTransactionTest, KeepsOtherWritersOutUntilItEnds) {
  ASSERT_TRUE(m_registry.WriteValue(kKey, "v", RegistryValue::Number(1)));
  Registry other(m_registry.Path(), kShortLockWait);
  ASSERT_TRUE(other.IsOpen());
  bool other_ran = false;
  ASSERT_TRUE(m_registry.Transact([&] {
    if (!m_registry.WriteValue(kKey, "v", RegistryValue::Number(2))) return false;
    // Another connection still reads what was committed, but cannot write or lock.
    EXPECT_EQ(NumberOf(other, "v"), 1u);
    EXPECT_FALSE(other.WriteValue(kKey, "w", RegistryValue::Number(9)));
    EXPECT_FALSE(other.Transact([&] {
      other_ran = true;
      return true;
    }));
    return true;
  }));
  EXPECT_FALSE(other_ran) << "a body runs only with the lock held";
  EXPECT_EQ(NumberOf(other, "v"), 2u);
  RegistryValue value;
  EXPECT_FALSE(other.ReadValue(kKey, "w", &value));
  EXPECT_TRUE(other.WriteValue(kKey, "w", RegistryValue::Number(9)));
}

TEST(RegistryReadOnly, AStoreThatCannotBeWrittenAnswersReadsAndRefusesWrites) {
  struct Case {
    const char* what;
    const char* spoiled;  // "file" or "folder"
    unsigned mode;
  };
  const Case cases[] = {
      {"a read-only file", "file", 0400},
      // The file itself could be written, but not the journal that makes a write atomic.
      {"a read-only folder", "folder", 0500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder temp;
    const std::string folder = temp / "tavix";
    const std::string file = folder + "/registry.sqlite";
    {
      Registry setup(file);
      ASSERT_TRUE(setup.CreateKey(kKey));
      ASSERT_TRUE(setup.WriteValue(kKey, "v", RegistryValue::Number(1)));
    }
    tavix_test::EnforcedFileModes modes;
    ASSERT_TRUE(modes.Active());
    const std::string spoiled = std::string(c.spoiled) == "file" ? file : folder;
    ASSERT_EQ(::chmod(spoiled.c_str(), c.mode), 0);

    Registry registry(file);
    ASSERT_TRUE(registry.IsOpen());
    // The user's choice of mode is kept: opening narrows modes, it never widens them.
    EXPECT_EQ(FileMode(spoiled), c.mode);
    EXPECT_EQ(NumberOf(registry, "v"), 1u);
    EXPECT_FALSE(registry.WriteValue(kKey, "v", RegistryValue::Number(2)));
    EXPECT_FALSE(registry.Transact(
        [&] { return registry.WriteValue(kKey, "w", RegistryValue::Number(3)); }));
    EXPECT_FALSE(registry.CreateKey("Software\\Other"));

    ASSERT_EQ(::chmod(spoiled.c_str(), spoiled == file ? 0600 : 0700), 0);
    Registry mended(file);
    EXPECT_EQ(NumberOf(mended, "v"), 1u);
    RegistryValue value;
    EXPECT_FALSE(mended.ReadValue(kKey, "w", &value));
  }
}

TEST(RegistryReadOnly, AClosedStoreRunsNoBody) {
  Registry closed("");
  bool ran = false;
  EXPECT_FALSE(closed.Transact([&] {
    ran = true;
    return true;
  }));
  EXPECT_FALSE(ran);
}

}  // namespace
}  // namespace platform
