// Credential encodings: the modular-power cipher, the control password text, 8-bit fields.
#include <gtest/gtest.h>

#include <cstring>

#include "live/credentials.h"

namespace {

TEST(EncipherCredentials, SmallExponentsGiveTheirPowers) {
  uint8_t user[32] = {}, pass[32] = {};
  std::memcpy(user, "admin", 5);
  std::memcpy(pass, "\xFF\x01", 2);
  const uint32_t n = 251;
  auto e1 = live::EncipherCredentials(user, pass, n, 1);
  auto e2 = live::EncipherCredentials(user, pass, n, 2);
  for (int k = 0; k < 64; ++k) {
    const uint32_t m = k < 32 ? user[k] : pass[k - 32];
    EXPECT_EQ(e1[k], m % n) << k;
    EXPECT_EQ(e2[k], (m * m) % n) << k;
  }
}

TEST(EncipherCredentials, MatchesExactModularPowerForARealKey) {
  // A key of the size recorders send: (n - 1)^2 stays below 2^53, so doubles are exact.
  const uint32_t n = 7919u * 7907u, e = 65537;
  uint8_t user[32] = {}, pass[32] = {};
  std::memcpy(user, "operator", 8);
  std::memcpy(pass, "secret", 6);
  auto c = live::EncipherCredentials(user, pass, n, e);
  for (int k = 0; k < 64; ++k) {
    uint64_t m = k < 32 ? user[k] : pass[k - 32], r = 1, base = m % n;
    for (uint32_t x = e; x; x >>= 1, base = base * base % n) {
      if (x & 1) r = r * base % n;
    }
    EXPECT_EQ(c[k], r) << k;
  }
}

TEST(EightBitField, ThirtyOneCharactersKeepTheirZeroAndLongerAreCut) {
  uint8_t field[64];
  std::u16string name31(31, u'x');
  live::ToEightBitField(name31, field, sizeof field);
  EXPECT_EQ(field[30], 'x');
  EXPECT_EQ(field[31], 0);
  live::ToEightBitField(std::u16string(40, u'y'), field, sizeof field);
  EXPECT_EQ(field[30], 'y');
  EXPECT_EQ(field[31], 0);
  // Only the low byte of each unit goes on the wire.
  live::ToEightBitField(u"\u0141a", field, sizeof field);
  EXPECT_EQ(field[0], 0x41);
  EXPECT_EQ(field[1], 'a');
  live::ToEightBitField(u"", field, sizeof field);
  for (uint8_t b : field) EXPECT_EQ(b, 0);
}

TEST(TransformControlPassword, Examples) {
  struct Case {
    std::u16string password;
    std::string text;
  } cases[] = {
      {u"abc", "646464"},
      {u"", ""},
      // n = 2: '\x0e' + 2 - 0 = 0x10, '\x01' + 2 - 1 = 2 (one digit, no leading zero)
      {u"\x0e\x01", "102"},
      // wraps modulo 256: 0xFF + 1 = 0x100 -> 0
      {u"\xff", "0"},
  };
  for (const Case& c : cases) EXPECT_EQ(live::TransformControlPassword(c.password), c.text);
}

}  // namespace
