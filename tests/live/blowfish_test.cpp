// Blowfish against the published test vectors (Eric Young's set). The vectors write each
// half big-endian; the recorder reads halves little-endian, so the byte form is converted.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "live/blowfish.h"

namespace {

std::vector<uint8_t> Hex(const std::string& text) {
  std::vector<uint8_t> bytes;
  for (size_t i = 0; i + 1 < text.size(); i += 2) bytes.push_back(std::stoi(text.substr(i, 2), nullptr, 16));
  return bytes;
}

// Big-endian halves of a vector block into the recorder's little-endian byte order.
std::vector<uint8_t> ToWireOrder(std::vector<uint8_t> block) {
  std::swap(block[0], block[3]);
  std::swap(block[1], block[2]);
  std::swap(block[4], block[7]);
  std::swap(block[5], block[6]);
  return block;
}

struct Vector {
  const char* key;
  const char* clear;
  const char* cipher;
};

const Vector kVectors[] = {
    {"0000000000000000", "0000000000000000", "4EF997456198DD78"},
    {"FFFFFFFFFFFFFFFF", "FFFFFFFFFFFFFFFF", "51866FD5B85ECB8A"},
    {"3000000000000000", "1000000000000001", "7D856F9A613063F2"},
    {"1111111111111111", "1111111111111111", "2466DD878B963C9D"},
    {"0123456789ABCDEF", "1111111111111111", "61F9C3802281B096"},
    {"1111111111111111", "0123456789ABCDEF", "7D0CC630AFDA1EC7"},
    {"FEDCBA9876543210", "0123456789ABCDEF", "0ACEAB0FC6A0A28D"},
    {"7CA110454A1A6E57", "01A1D6D039776742", "59C68245EB05282B"},
    // Variable key length: the session key of the tagged login is 16 bytes.
    {"F0", "FEDCBA9876543210", "F9AD597C49DB005E"},
    {"F0E1D2C3B4A5968778695A4B3C2D1E0F", "FEDCBA9876543210", "93142887EE3BE15C"},
};

TEST(Blowfish, PublishedVectorsInTheRecordersByteOrder) {
  for (const Vector& v : kVectors) {
    SCOPED_TRACE(v.key);
    live::Blowfish cipher;
    std::vector<uint8_t> key = Hex(v.key);
    cipher.SetKey(key.data(), key.size());
    std::vector<uint8_t> in = ToWireOrder(Hex(v.clear));
    std::vector<uint8_t> out(8);
    cipher.Encipher(in.data(), out.data(), 8);
    EXPECT_EQ(out, ToWireOrder(Hex(v.cipher)));
    std::vector<uint8_t> back(8);
    cipher.Decipher(out.data(), back.data(), 8);
    EXPECT_EQ(back, in);
  }
}

TEST(Blowfish, BlocksAreIndependentAndShortInputIsZeroPadded) {
  live::Blowfish cipher;
  const uint8_t key[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  cipher.SetKey(key, sizeof key);
  uint8_t field[32] = {'a', 'd', 'm', 'i', 'n'};
  std::memcpy(field + 16, field, 8);  // blocks 0 and 2 equal
  uint8_t out[32];
  cipher.Encipher(field, out, 32);
  EXPECT_EQ(0, std::memcmp(out, out + 16, 8));
  EXPECT_NE(0, std::memcmp(out, out + 8, 8));

  uint8_t shortOut[8];
  uint8_t padded[8] = {'a', 'd', 'm'};
  cipher.Encipher(padded, shortOut, 3);
  uint8_t full[8];
  cipher.Encipher(padded, full, 8);
  EXPECT_EQ(0, std::memcmp(shortOut, full, 8));
}

}  // namespace
