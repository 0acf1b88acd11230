// Tests of the stored forms of history values: names, texts, passwords and the entry count.
#include "app/core/history_values.h"

#include <gtest/gtest.h>

#include "platform/settings/protect.h"
#include "tests/settings/temp_folder.h"

namespace app {
namespace {

using platform::RegistryValue;
using platform::ValueType;

// Checks how names, texts, passwords and the count of a history turn into stored values and back.
// The RegistryValues are built in memory, and no registry is opened. Sealing a password needs a
// key kept below XDG_DATA_HOME, so the password tests point that variable at a temporary folder,
// and one of them makes the folder unusable on purpose.
TEST(HistoryValueNames, AreTheStoredNames) {
  EXPECT_EQ(HistoryValueName(HistoryField::kHost, 0), "IP_0");
  EXPECT_EQ(HistoryValueName(HistoryField::kPort, 7), "Port_7");
  EXPECT_EQ(HistoryValueName(HistoryField::kUser, 19), "Name_19");
  EXPECT_EQ(HistoryValueName(HistoryField::kPassword, 3), "Pass_3");
  struct Case {
    const char* name;
    bool entry;
    int index;
  };
  // The prefix matches without regard to case, and only digits may follow the underscore, so
  // "IP_", "IP_1x" and "Pass_-1" are refused. Index 20 is accepted although a history of twenty
  // ends at 19.
  const Case cases[] = {{"IP_0", true, 0},     {"pass_12", true, 12},  {"Name_3", true, 3},
                        {"Port_20", true, 20}, {"CountVal", false, 0}, {"IP_", false, 0},
                        {"IP_1x", false, 0},   {"IPX_1", false, 0},    {"Pass_-1", false, 0}};
  for (const Case& c : cases) {
    int index = -1;
    EXPECT_EQ(IsHistoryEntryName(c.name, &index), c.entry) << c.name;
    // For a refused name the index is left open, so it is not compared.
    if (c.entry) {
      EXPECT_EQ(index, c.index) << c.name;
    }
  }
}

TEST(HistoryValues, TextsAreWrittenWithATabAsExpandableStrings) {
  const RegistryValue value = EncodeHistoryText(u"192.168.0.5");
  EXPECT_EQ(value.type, ValueType::kExpandString);
  std::u16string text;
  ASSERT_TRUE(value.Text(&text));
  EXPECT_EQ(text, u"192.168.0.5\t");
}

TEST(HistoryValues, TextsReadBackPerField) {
  struct Case {
    HistoryField field;
    std::u16string stored;
    bool ok;
    std::u16string text;
  };
  // Hosts lose trailing spaces, line ends and tabs together, while a user name loses a single tab:
  // "a\t\t" reads as "a\t". The length is measured after that, so 255 units plus the tab pass and
  // 256 units fail.
  const Case cases[] = {
      {HistoryField::kHost, u"dvr.example\t", true, u"dvr.example"},
      {HistoryField::kHost, u"dvr.example  \r\n\t", true, u"dvr.example"},
      {HistoryField::kPort, u"8000", true, u"8000"},
      {HistoryField::kPort, u"\t", true, u""},
      // A user name keeps the spaces that were typed; only the stored tab goes.
      {HistoryField::kUser, u"admin \t", true, u"admin "},
      {HistoryField::kUser, u"admin", true, u"admin"},
      {HistoryField::kUser, u"a\t\t", true, u"a\t"},
      {HistoryField::kHost, std::u16string(255, u'h') + u"\t", true, std::u16string(255, u'h')},
      {HistoryField::kHost, std::u16string(256, u'h') + u"\t", false, u""},
      {HistoryField::kUser, std::u16string(256, u'u'), false, u""},
      {HistoryField::kPassword, std::u16string(255, u'p') + u"\t", true, std::u16string(255, u'p')},
  };
  for (const Case& c : cases) {
    std::u16string text;
    const bool ok = DecodeHistoryText(RegistryValue::String(c.stored, ValueType::kExpandString),
                                      c.field, &text);
    EXPECT_EQ(ok, c.ok) << c.stored.size();
    if (c.ok) {
      EXPECT_EQ(text, c.text);
    }
  }
  std::u16string text;
  // These bytes would spell "a" in UTF-16, but the value's type decides, and neither binary nor a
  // number is text.
  EXPECT_FALSE(DecodeHistoryText(RegistryValue::Binary({'a', 0}), HistoryField::kHost, &text));
  EXPECT_FALSE(DecodeHistoryText(RegistryValue::Number(5), HistoryField::kPort, &text));
}

// Gives each test its own key folder. m_temp must stay declared before m_data, which takes its
// path from it while the members are built in order.
class HistoryPasswordTest : public ::testing::Test {
 protected:
  tavix_test::TempFolder m_temp;
  tavix_test::ScopedEnv m_data{"XDG_DATA_HOME", m_temp.Path().c_str()};
};

TEST_F(HistoryPasswordTest, PasswordsAreSealedAndOpenWithTheirSpaces) {
  // The empty password is sealed like the others, and the outer spaces of the third must survive,
  // since a sealed text is not trimmed.
  for (const std::u16string& password :
       {std::u16string(u"hunter2"), std::u16string(u""), std::u16string(u" pass word ")}) {
    const RegistryValue value = EncodeHistoryPassword(password);
    EXPECT_EQ(value.type, ValueType::kBinary);
    std::u16string opened;
    ASSERT_TRUE(DecodeHistoryPassword(value, &opened));
    EXPECT_EQ(opened, password);
  }
}

TEST_F(HistoryPasswordTest, APlainFormPasswordIsReadAsItStands) {
  std::u16string opened;
  // A string value is taken as the older plain form. Its closing tab goes if there is one, and a
  // text without it is read whole.
  ASSERT_TRUE(DecodeHistoryPassword(
      RegistryValue::String(u"old secret\t", ValueType::kExpandString), &opened));
  EXPECT_EQ(opened, u"old secret");
  ASSERT_TRUE(DecodeHistoryPassword(RegistryValue::String(u"plain"), &opened));
  EXPECT_EQ(opened, u"plain");
}

TEST_F(HistoryPasswordTest, UnreadablePasswordsAreRefused) {
  RegistryValue altered = EncodeHistoryPassword(u"hunter2");
  // One flipped bit in the last byte must be enough for opening to fail.
  altered.data.back() ^= 0x80;
  std::vector<uint8_t> odd_plain;
  // This one opens correctly, but three bytes do not make whole UTF-16 units.
  ASSERT_TRUE(platform::Protect(std::vector<uint8_t>{'a', 0, 'b'}, &odd_plain));
  std::vector<uint8_t> long_plain;
  // This one opens too, but 300 units are more than a history text may have.
  ASSERT_TRUE(platform::Protect(platform::Utf16Bytes(std::u16string(300, u'p')), &long_plain));
  const RegistryValue values[] = {altered, RegistryValue::Binary({1, 2, 3}),
                                  RegistryValue::Binary(odd_plain),
                                  RegistryValue::Binary(long_plain), RegistryValue::Number(1)};
  for (const RegistryValue& value : values) {
    std::u16string opened = u"left over";
    EXPECT_FALSE(DecodeHistoryPassword(value, &opened));
    // On failure the output may be emptied or left as it was, but must not show bytes of the
    // refused password.
    EXPECT_TRUE(opened.empty() || opened == u"left over");
  }
}

TEST(HistoryValues, APasswordThatCannotBeSealedIsStoredEmptyNotInClear) {
  tavix_test::TempFolder temp;
  std::ofstream(temp / "file").close();
  // The data folder sits below a file, so no key can be made.
  tavix_test::ScopedEnv data("XDG_DATA_HOME", (temp / "file").c_str());
  const RegistryValue value = EncodeHistoryPassword(u"hunter2");
  std::u16string text;
  ASSERT_TRUE(value.Text(&text));
  // The lone tab is the plain form of an empty text, so the password is lost instead of being
  // written readable.
  EXPECT_EQ(text, u"\t");
}

TEST(HistoryCount, ReadsDecimalTextLikeTheCRuntime) {
  struct Case {
    std::u16string text;
    int count;
  };
  // Leading blanks and a plus sign are accepted, and reading stops at the first other character,
  // so "12abc" gives 12. Negative or unreadable text gives 0. Results above the limit passed below
  // become 20, including a number far too large for an int.
  const Case cases[] = {{u"3", 3},
                        {u" \t7", 7},
                        {u"+2", 2},
                        {u"-1", 0},
                        {u"abc", 0},
                        {u"", 0},
                        {u"12abc", 12},
                        {u"20", 20},
                        {u"21", 20},
                        {u"00005", 5},
                        {u"99999999999999999999", 20}};
  for (const Case& c : cases) {
    EXPECT_EQ(DecodeHistoryCount(c.text, 20), c.count);
  }
  std::u16string text;
  ASSERT_TRUE(EncodeHistoryCount(17).Text(&text));
  EXPECT_EQ(text, u"17");
  EXPECT_EQ(EncodeHistoryCount(17).type, ValueType::kString);
}

}  // namespace
}  // namespace app
