// The client's playback messages byte by byte, the prefix, and the credential text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "live/byte_order.h"
#include "playback/rpb_credentials.h"
#include "playback/rpb_wire.h"

namespace {

using namespace playback;
using live::GetU16;
using live::GetU32;

// Compares the messages built by the client's Build functions with their expected bytes. A table
// of Layout rows checks what they have in common, the 64-byte header and the total length, and a
// second test then reads the payload fields at fixed offsets. Further tests cover the caps on
// picture numbers and file names, the prefix, and the credential text that goes into a login.
struct Layout {
  const char* name;
  std::vector<uint8_t> message;
  uint8_t messageClass;
  uint8_t command;
  uint8_t replyFlag;
  size_t length;
};

// Each field differs from its neighbours wherever a mix-up would matter, except the hour and
// minute, which are both 15. The camera number travels with the time.
RpbTimeKey Key() {
  RpbTimeKey k;
  k.year = 2007;
  k.month = 12;
  k.day = 15;
  k.hour = 15;
  k.minute = 15;
  k.second = 7;
  k.camera = 4;
  return k;
}

TEST(RpbWire, EveryClientMessageHasItsHeaderAndLength) {
  SystemTime t;
  t.year = 2007;
  const Layout layouts[] = {
      {"Hello", BuildHello(), 4, 0, 1, 64},
      {"Login", BuildLogin("0a0b0c"), 4, 4, 1, 72 + 6},
      {"CameraQuery", BuildCameraQuery(3, 1), 5, 17, 1, 112},
      {"DayQuery", BuildDayQuery(20071215, 1001, 1), 5, 2, 1, 76},
      {"FindFile", BuildFindFile(1001, Key(), 1), 5, 8, 1, 88},
      {"OpenFile", BuildOpenFile("CH01\\a.rec"), 0, 0, 1, 72 + 10},
      {"CloseFile", BuildCloseFile(9), 0, 1, 0, 68},
      {"ReadFrames", BuildReadFrames(9, Key(), 20, 5), 0, 3, 0, 96 + 10},
      {"Seek", BuildSeek(9, t), 0, 5, 1, 88},
  };
  for (const Layout& l : layouts) {
    SCOPED_TRACE(l.name);
    // Stops this test on a wrong size, because the checks below index into the message.
    ASSERT_EQ(l.message.size(), l.length);
    EXPECT_EQ(l.message[0], 2);
    EXPECT_EQ(l.message[1], l.messageClass);
    EXPECT_EQ(l.message[2], l.command);
    EXPECT_EQ(l.message[3], l.replyFlag);
    // The header repeats the length of the whole message, header included.
    EXPECT_EQ(GetU32(&l.message[8]), l.length);
    for (size_t i = 12; i < 64; ++i) ASSERT_EQ(l.message[i], 0) << "header byte " << i;
  }
}

TEST(RpbWire, PayloadFieldsSitAtTheirOffsets) {
  auto login = BuildLogin("0a0b0c");
  EXPECT_EQ(GetU32(&login[64]), 256u);
  EXPECT_EQ(GetU32(&login[68]), 6u);
  EXPECT_EQ(std::string(login.begin() + 72, login.end()), "0a0b0c");

  auto camera = BuildCameraQuery(3, 1);
  EXPECT_EQ(camera[64], 3);
  EXPECT_EQ(camera[65], 0);
  EXPECT_EQ(camera[66], 1);
  for (size_t i = 67; i < 112; ++i) ASSERT_EQ(camera[i], 0);

  auto day = BuildDayQuery(20071215, 1001, 1);
  EXPECT_EQ(GetU32(&day[64]), 20071215u);
  EXPECT_EQ(GetU32(&day[68]), 1001u);
  EXPECT_EQ(day[72], 1);

  auto find = BuildFindFile(1001, Key(), 1);
  EXPECT_EQ(GetU32(&find[64]), 1001u);
  // The third value is the weekday's place, which stays 0. The camera comes last, where a system
  // time has its milliseconds.
  const uint16_t key_fields[] = {2007, 12, 0, 15, 15, 15, 7, 4};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(GetU16(&find[68 + 2 * i]), key_fields[i]) << i;
  EXPECT_EQ(find[84], 1);

  auto open = BuildOpenFile("CH01\\a.rec");
  EXPECT_EQ(GetU32(&open[64]), 0u);
  EXPECT_EQ(GetU32(&open[68]), 10u);
  EXPECT_EQ(std::string(open.begin() + 72, open.end()), "CH01\\a.rec");

  EXPECT_EQ(GetU32(&BuildCloseFile(9)[64]), 9u);

  auto read = BuildReadFrames(9, Key(), 20, 5);
  EXPECT_EQ(read[64], 1);
  EXPECT_EQ(read[65], 1);
  // The count at 66 says how many 16-bit picture numbers follow from offset 96, here 20 to 24.
  EXPECT_EQ(GetU16(&read[66]), 5);
  EXPECT_EQ(GetU32(&read[72]), 9u);
  EXPECT_EQ(GetU16(&read[80]), 2007);
  EXPECT_EQ(GetU16(&read[80 + 14]), 4);  // camera in the milliseconds field
  for (int i = 0; i < 5; ++i) EXPECT_EQ(GetU16(&read[96 + 2 * i]), 20 + i);

  SystemTime t;
  t.year = 2007;
  t.month = 12;
  t.day = 15;
  t.hour = 15;
  t.second = 23;
  auto seek = BuildSeek(9, t);
  EXPECT_EQ(GetU32(&seek[64]), 0u);
  EXPECT_EQ(GetU32(&seek[68]), 9u);
  // Reads all the time fields back at once, so a misplaced one makes the comparison fail.
  EXPECT_EQ(SystemTime::Read(&seek[72]), t);
}

TEST(RpbWire, ReadFramesAtTheEndAsksForNothingAndNeverMoreThanTen) {
  // A count of 0 still gives a complete message, just without picture numbers.
  EXPECT_EQ(BuildReadFrames(1, Key(), 25, 0).size(), 96u);
  auto capped = BuildReadFrames(1, Key(), 0, 40);
  // A request for 40 is cut to 10, both in the count and in the list: 96 + 2 * 10 = 116 bytes.
  EXPECT_EQ(GetU16(&capped[66]), 10);
  EXPECT_EQ(capped.size(), 96u + 20);
}

TEST(RpbWire, FileNamesAreCutAt255Bytes) {
  auto open = BuildOpenFile(std::string(400, 'n'));
  // The length field and the bytes sent must be cut together, or the message would claim more than
  // it holds.
  EXPECT_EQ(GetU32(&open[68]), 255u);
  EXPECT_EQ(open.size(), 72u + 255);
}

TEST(RpbWire, PrefixIsAZeroAndTheLength) {
  uint8_t prefix[5];
  // Four different bytes, so that swapped ones would be noticed.
  WritePrefix(prefix, 0x01020304);
  EXPECT_EQ(prefix[0], 0);
  EXPECT_EQ(GetU32(prefix + 1), 0x01020304u);
}

// Gives the byte written by the i-th pair of hexadecimal digits; i counts bytes, not characters.
uint8_t Unhex(const std::string& text, size_t i) {
  return static_cast<uint8_t>(std::stoul(text.substr(2 * i, 2), nullptr, 16));
}

TEST(RpbCredentials, EachByteIsShiftedByTheLengthLessItsPosition) {
  // "ab:cd" has n = 5: 'a' + 5, 'b' + 4, ':' + 3, 'c' + 2, 'd' + 1.
  auto text = EncodeCredentialText("ab", "cd");
  ASSERT_TRUE(text);
  // Worked through: 0x61 + 5 and 0x62 + 4 are both 0x66, 0x3a + 3 is 0x3d, and 0x63 + 2 and 0x64 +
  // 1 are both 0x65.
  EXPECT_EQ(*text,
            "6666"
            "3d"
            "6565");
  const std::string plain = "admin:1234";
  auto long_text = EncodeCredentialText("admin", "1234");
  ASSERT_TRUE(long_text);
  const size_t n = plain.size();
  ASSERT_EQ(long_text->size(), 2 * n);
  // Here n is 10, so 'a' (0x61) becomes 0x6b, the last '4' (0x34) becomes 0x35 and the separator
  // at index 5 becomes 0x3f.
  EXPECT_EQ(Unhex(*long_text, 0), plain[0] + n);          // first byte + n
  EXPECT_EQ(Unhex(*long_text, n - 1), plain[n - 1] + 1);  // last byte + 1
  EXPECT_EQ(Unhex(*long_text, 5), ':' + (n - 5));         // the separator
  for (char c : *long_text) EXPECT_TRUE((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'));
}

TEST(RpbCredentials, ShiftsWrapAroundAByte) {
  // n is 3 with the separator, so the first byte is 0xff + 3 = 0x102, of which 0x02 is kept.
  auto text = EncodeCredentialText("\xff", "\xfe");
  ASSERT_TRUE(text);
  EXPECT_EQ(*text,
            "02"
            "3c"
            "ff");  // 0xff + 3, ':' + 2, 0xfe + 1
}

TEST(RpbCredentials, RefusesEmptyOrOverlongCredentials) {
  EXPECT_FALSE(EncodeCredentialText("", "pw"));
  EXPECT_FALSE(EncodeCredentialText("user", ""));
  // The limit applies to both parts together. With the separator, the longest accepted text is 255
  // bytes.
  EXPECT_TRUE(EncodeCredentialText(std::string(200, 'u'), std::string(54, 'p')));   // 254
  EXPECT_FALSE(EncodeCredentialText(std::string(200, 'u'), std::string(55, 'p')));  // 255
}

}  // namespace
