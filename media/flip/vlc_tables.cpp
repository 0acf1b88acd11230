// The code tables of the macroblock layer, written as the bit strings they are, and the
// lookups built from them once.
#include "media/flip/vlc_tables.h"

#include <array>
#include <cstddef>
#include <cstdlib>
#include <string_view>

namespace media::flip {
namespace {

// Turns bits into table values and coefficient events, and back again. The short tables are
// searched row by row in both directions. Coefficients go through a lookup built from their table:
// a 12-bit window of the stream indexes it for reading, and (last, run, level) for writing, with
// escape forms for events that have no row. Both directions start from the same rows, so what is
// written reads back as the same value. Bits that match no code, or a value without one, are
// reported through the return value, and a failed write appends nothing.
constexpr uint32_t BitsOf(std::string_view text) {
  uint32_t value = 0;
  for (char c : text) value = (value << 1) | (c == '1' ? 1u : 0u);
  return value;
}

// Each code's bits as a number too, worked out with the table, so that reading and writing
// compare and put numbers rather than parse the strings for every code.
struct ShortCode {
  // What ReadShort returns and WriteShort searches for; rows are matched by this number, not by
  // their position.
  int value;
  std::string_view bits;
  // Initialised from bits, so it has to stay declared after it. The string is still needed for its
  // length: "001" and "1" both give the number 1.
  uint32_t code = BitsOf(bits);
};

// Value 8 is the stuffing code, kMcbpcStuffingIntra, and describes no macroblock.
constexpr ShortCode kIntraMcbpc[] = {
    {0, "1"},      {1, "001"},    {2, "010"},    {3, "011"},       {4, "0001"},
    {5, "000001"}, {6, "000010"}, {7, "000011"}, {8, "000000001"},
};

// Value 13 is type 3 with chroma pattern 1 (3 * 4 + 1). Value 20, one past the last type and
// pattern, is stuffing.
constexpr ShortCode kInterMcbpc[] = {
    {0, "1"},          {1, "0011"},      {2, "0010"},       {3, "000101"},     {4, "011"},
    {5, "0000111"},    {6, "0000110"},   {7, "000000101"},  {8, "010"},        {9, "0000101"},
    {10, "0000100"},   {11, "00000101"}, {12, "00011"},     {13, "00000100"},  {14, "00000011"},
    {15, "0000011"},   {16, "000100"},   {17, "000000100"}, {18, "000000011"}, {19, "000000010"},
    {20, "000000001"},
};

// Values are the pattern as an intra macroblock codes it. An inter macroblock with luma pattern 0
// looks up 15 - 0 = 15 and gets the two-bit code "11".
constexpr ShortCode kCbpy[] = {
    {0, "0011"},   {1, "00101"}, {2, "00100"}, {3, "1001"},   {4, "00011"}, {5, "0111"},
    {6, "000010"}, {7, "1011"},  {8, "00010"}, {9, "000011"}, {10, "0101"}, {11, "1010"},
    {12, "0100"},  {13, "1000"}, {14, "0110"}, {15, "11"},
};

// The value is only the size of the DC difference; the difference itself is not part of the code.
// Luma and chroma share the sizes 0..12 but not the codes, so a size read with the wrong table
// puts the reader out of step.
constexpr ShortCode kDcSizeLuma[] = {
    {0, "011"},        {1, "11"},          {2, "10"},           {3, "010"},     {4, "001"},
    {5, "0001"},       {6, "00001"},       {7, "000001"},       {8, "0000001"}, {9, "00000001"},
    {10, "000000001"}, {11, "0000000001"}, {12, "00000000001"},
};

constexpr ShortCode kDcSizeChroma[] = {
    {0, "11"},
    {1, "10"},
    {2, "01"},
    {3, "001"},
    {4, "0001"},
    {5, "00001"},
    {6, "000001"},
    {7, "0000001"},
    {8, "00000001"},
    {9, "000000001"},
    {10, "0000000001"},
    {11, "00000000001"},
    {12, "000000000001"},
};

// Magnitudes only. The longest codes here, as in the chroma DC table, have 12 bits, which is the
// window ReadShort looks at.
constexpr ShortCode kMotionCodes[] = {
    {0, "1"},
    {1, "01"},
    {2, "001"},
    {3, "0001"},
    {4, "000011"},
    {5, "0000101"},
    {6, "0000100"},
    {7, "0000011"},
    {8, "000001011"},
    {9, "000001010"},
    {10, "000001001"},
    {11, "0000010001"},
    {12, "0000010000"},
    {13, "0000001111"},
    {14, "0000001110"},
    {15, "0000001101"},
    {16, "0000001100"},
    {17, "0000001011"},
    {18, "0000001010"},
    {19, "0000001001"},
    {20, "0000001000"},
    {21, "0000000111"},
    {22, "0000000110"},
    {23, "0000000101"},
    {24, "0000000100"},
    {25, "00000000111"},
    {26, "00000000110"},
    {27, "00000000101"},
    {28, "00000000100"},
    {29, "00000000011"},
    {30, "00000000010"},
    {31, "000000000011"},
    {32, "000000000010"},
};

// One row of a coefficient table: the event it stands for, with the level as a magnitude, and its
// bits.
struct RunLevelCode {
  int last;
  int run;
  int level;
  std::string_view bits;  // without the sign bit that follows
  uint32_t code = BitsOf(bits);
};

// For intra blocks. The rows favour large levels after short runs: level goes up to 27 at run 0,
// while no run is longer than 20.
constexpr RunLevelCode kIntraCodes[] = {
    {0, 0, 1, "10"},
    {0, 0, 2, "110"},
    {0, 0, 3, "1111"},
    {0, 0, 4, "01101"},
    {0, 0, 5, "01100"},
    {0, 0, 6, "010101"},
    {0, 0, 7, "010011"},
    {0, 0, 8, "010010"},
    {0, 0, 9, "0010111"},
    {0, 0, 10, "00011111"},
    {0, 0, 11, "00011110"},
    {0, 0, 12, "00011101"},
    {0, 0, 13, "000100101"},
    {0, 0, 14, "000100100"},
    {0, 0, 15, "000100011"},
    {0, 0, 16, "000100001"},
    {0, 0, 17, "0000100001"},
    {0, 0, 18, "0000100000"},
    {0, 0, 19, "0000001111"},
    {0, 0, 20, "0000001110"},
    {0, 0, 21, "00000000111"},
    {0, 0, 22, "00000000110"},
    {0, 0, 23, "00000100000"},
    {0, 0, 24, "00000100001"},
    {0, 0, 25, "000001010000"},
    {0, 0, 26, "000001010001"},
    {0, 0, 27, "000001010010"},
    {0, 1, 1, "1110"},
    {0, 1, 2, "010100"},
    {0, 1, 3, "0010110"},
    {0, 1, 4, "00011100"},
    {0, 1, 5, "000100000"},
    {0, 1, 6, "000011111"},
    {0, 1, 7, "0000001101"},
    {0, 1, 8, "00000100010"},
    {0, 1, 9, "000001010011"},
    {0, 1, 10, "000001010101"},
    {0, 2, 1, "01011"},
    {0, 2, 2, "0010101"},
    {0, 2, 3, "000011110"},
    {0, 2, 4, "0000001100"},
    {0, 2, 5, "000001010110"},
    {0, 3, 1, "010001"},
    {0, 3, 2, "00011011"},
    {0, 3, 3, "000011101"},
    {0, 3, 4, "0000001011"},
    {0, 4, 1, "010000"},
    {0, 4, 2, "000100010"},
    {0, 4, 3, "0000001010"},
    {0, 5, 1, "001101"},
    {0, 5, 2, "000011100"},
    {0, 5, 3, "0000001000"},
    {0, 6, 1, "0010010"},
    {0, 6, 2, "000011011"},
    {0, 6, 3, "000001010100"},
    {0, 7, 1, "0010100"},
    {0, 7, 2, "000011010"},
    {0, 7, 3, "000001010111"},
    {0, 8, 1, "00011001"},
    {0, 8, 2, "0000001001"},
    {0, 9, 1, "00011000"},
    {0, 9, 2, "00000100011"},
    {0, 10, 1, "00010111"},
    {0, 11, 1, "000011001"},
    {0, 12, 1, "000011000"},
    {0, 13, 1, "0000000111"},
    {0, 14, 1, "000001011000"},
    {1, 0, 1, "0111"},
    {1, 0, 2, "001100"},
    {1, 0, 3, "00010110"},
    {1, 0, 4, "000010111"},
    {1, 0, 5, "0000000110"},
    {1, 0, 6, "00000000101"},
    {1, 0, 7, "00000000100"},
    {1, 0, 8, "000001011001"},
    {1, 1, 1, "001111"},
    {1, 1, 2, "000010110"},
    {1, 1, 3, "0000000101"},
    {1, 2, 1, "001110"},
    {1, 2, 2, "0000000100"},
    {1, 3, 1, "0010001"},
    {1, 3, 2, "00000100100"},
    {1, 4, 1, "0010000"},
    {1, 4, 2, "00000100101"},
    {1, 5, 1, "0010011"},
    {1, 5, 2, "000001011010"},
    {1, 6, 1, "00010101"},
    {1, 6, 2, "000001011011"},
    {1, 7, 1, "00010100"},
    {1, 8, 1, "00010011"},
    {1, 9, 1, "00011010"},
    {1, 10, 1, "000010101"},
    {1, 11, 1, "000010100"},
    {1, 12, 1, "000010011"},
    {1, 13, 1, "000010010"},
    {1, 14, 1, "000010001"},
    {1, 15, 1, "00000100110"},
    {1, 16, 1, "00000100111"},
    {1, 17, 1, "000001011100"},
    {1, 18, 1, "000001011101"},
    {1, 19, 1, "000001011110"},
    {1, 20, 1, "000001011111"},
};
// For inter blocks. Here runs reach 40 but levels stop at 12. Many bit strings also occur in the
// intra table with another meaning: "110" is run 1, level 1 here and run 0, level 2 there. The
// block kind must therefore be known before reading.
constexpr RunLevelCode kInterCodes[] = {
    {0, 0, 1, "10"},
    {0, 0, 2, "1111"},
    {0, 0, 3, "010101"},
    {0, 0, 4, "0010111"},
    {0, 0, 5, "00011111"},
    {0, 0, 6, "000100101"},
    {0, 0, 7, "000100100"},
    {0, 0, 8, "0000100001"},
    {0, 0, 9, "0000100000"},
    {0, 0, 10, "00000000111"},
    {0, 0, 11, "00000000110"},
    {0, 0, 12, "00000100000"},
    {0, 1, 1, "110"},
    {0, 1, 2, "010100"},
    {0, 1, 3, "00011110"},
    {0, 1, 4, "0000001111"},
    {0, 1, 5, "00000100001"},
    {0, 1, 6, "000001010000"},
    {0, 2, 1, "1110"},
    {0, 2, 2, "00011101"},
    {0, 2, 3, "0000001110"},
    {0, 2, 4, "000001010001"},
    {0, 3, 1, "01101"},
    {0, 3, 2, "000100011"},
    {0, 3, 3, "0000001101"},
    {0, 4, 1, "01100"},
    {0, 4, 2, "000100010"},
    {0, 4, 3, "000001010010"},
    {0, 5, 1, "01011"},
    {0, 5, 2, "0000001100"},
    {0, 5, 3, "000001010011"},
    {0, 6, 1, "010011"},
    {0, 6, 2, "0000001011"},
    {0, 6, 3, "000001010100"},
    {0, 7, 1, "010010"},
    {0, 7, 2, "0000001010"},
    {0, 8, 1, "010001"},
    {0, 8, 2, "0000001001"},
    {0, 9, 1, "010000"},
    {0, 9, 2, "0000001000"},
    {0, 10, 1, "0010110"},
    {0, 10, 2, "000001010101"},
    {0, 11, 1, "0010101"},
    {0, 12, 1, "0010100"},
    {0, 13, 1, "00011100"},
    {0, 14, 1, "00011011"},
    {0, 15, 1, "000100001"},
    {0, 16, 1, "000100000"},
    {0, 17, 1, "000011111"},
    {0, 18, 1, "000011110"},
    {0, 19, 1, "000011101"},
    {0, 20, 1, "000011100"},
    {0, 21, 1, "000011011"},
    {0, 22, 1, "000011010"},
    {0, 23, 1, "00000100010"},
    {0, 24, 1, "00000100011"},
    {0, 25, 1, "000001010110"},
    {0, 26, 1, "000001010111"},
    {1, 0, 1, "0111"},
    {1, 0, 2, "000011001"},
    {1, 0, 3, "00000000101"},
    {1, 1, 1, "001111"},
    {1, 1, 2, "00000000100"},
    {1, 2, 1, "001110"},
    {1, 3, 1, "001101"},
    {1, 4, 1, "001100"},
    {1, 5, 1, "0010011"},
    {1, 6, 1, "0010010"},
    {1, 7, 1, "0010001"},
    {1, 8, 1, "0010000"},
    {1, 9, 1, "00011010"},
    {1, 10, 1, "00011001"},
    {1, 11, 1, "00011000"},
    {1, 12, 1, "00010111"},
    {1, 13, 1, "00010110"},
    {1, 14, 1, "00010101"},
    {1, 15, 1, "00010100"},
    {1, 16, 1, "00010011"},
    {1, 17, 1, "000011000"},
    {1, 18, 1, "000010111"},
    {1, 19, 1, "000010110"},
    {1, 20, 1, "000010101"},
    {1, 21, 1, "000010100"},
    {1, 22, 1, "000010011"},
    {1, 23, 1, "000010010"},
    {1, 24, 1, "000010001"},
    {1, 25, 1, "0000000111"},
    {1, 26, 1, "0000000110"},
    {1, 27, 1, "0000000101"},
    {1, 28, 1, "0000000100"},
    {1, 29, 1, "00000100100"},
    {1, 30, 1, "00000100101"},
    {1, 31, 1, "00000100110"},
    {1, 32, 1, "00000100111"},
    {1, 33, 1, "000001011000"},
    {1, 34, 1, "000001011001"},
    {1, 35, 1, "000001011010"},
    {1, 36, 1, "000001011011"},
    {1, 37, 1, "000001011100"},
    {1, 38, 1, "000001011101"},
    {1, 39, 1, "000001011110"},
    {1, 40, 1, "000001011111"},
};

// No row of either coefficient table begins with these seven bits, so a window that starts with
// them can only be an escape.
constexpr std::string_view kEscape = "0000011";
constexpr uint32_t kEscapeCode = BitsOf(kEscape);
// The window size of the lookup. A longer row would make the shift in BuildLookup's fill negative.
constexpr int kLongestCoefficientCode = 12;
// Runs are 0..63, which is also what the six-bit run field of the fixed-length escape holds.
constexpr int kMaxRun = 64;
// The largest level in either table (intra, run 0). It sizes the arrays indexed by level, so a row
// with a larger level needs a larger value here.
constexpr int kMaxTableLevel = 27;
// The largest positive number in 12-bit two's complement.
constexpr int kMaxEscapeLevel = 2047;

// Compares the top bits of one 12-bit window with each row. No code is the beginning of another,
// so at most one row can match and the order of the rows does not matter. Only the matched code's
// bits are taken; on -1 the reader stays where it was.
template <size_t N>
int ReadShort(BitSource& bits, const ShortCode (&table)[N]) {
  const uint32_t window = bits.Peek(12);
  for (const ShortCode& code : table) {
    const int length = static_cast<int>(code.bits.size());
    // Shifting drops the bits that follow a code of this length: a 3-bit code is compared with
    // window >> 9.
    if ((window >> (12 - length)) == code.code) {
      bits.Skip(static_cast<size_t>(length));
      return code.value;
    }
  }
  return -1;
}

template <size_t N>
bool WriteShort(BitSink& bits, const ShortCode (&table)[N], int value) {
  for (const ShortCode& code : table) {
    if (code.value == value) {
      bits.Put(code.code, static_cast<int>(code.bits.size()));
      return true;
    }
  }
  return false;
}

// Per table: what each 12-bit window starts with, the largest level of each (last, run) and
// the largest run of each (last, level), which the first two escape forms add, and the code
// of each (last, run, level) for writing.
struct CoefficientLookup {
  // Marks a window or an event without a row. Both markers are negative, so a test for index < 0
  // catches either.
  static constexpr int16_t kNone = -1;
  static constexpr int16_t kEscapeEntry = -2;
  std::array<int16_t, 1 << kLongestCoefficientCode> entry{};
  std::array<uint8_t, 1 << kLongestCoefficientCode> length{};
  // Zero where the table has no row for that (last, run); real levels start at 1.
  int maxLevel[2][kMaxRun] = {};
  // -1 where the table has no row for that (last, level), because 0 is a real run.
  int maxRun[2][kMaxTableLevel + 1] = {};
  int16_t code[2][kMaxRun][kMaxTableLevel + 1] = {};
  // The table the indices in entry and code refer to. It is a pointer to an array of static
  // lifetime, so it stays valid when the lookup is returned by value.
  const RunLevelCode* codes = nullptr;
};

template <size_t N>
CoefficientLookup BuildLookup(const RunLevelCode (&codes)[N]) {
  CoefficientLookup lookup;
  lookup.codes = codes;
  lookup.entry.fill(CoefficientLookup::kNone);
  for (auto& last : lookup.maxRun) {
    for (int& run : last) run = -1;
  }
  for (auto& last : lookup.code) {
    for (auto& run : last) {
      for (int16_t& index : run) index = CoefficientLookup::kNone;
    }
  }
  // Gives every window that starts with the code the same entry. "10" has 2 bits, so it fills 1 <<
  // 10 = 1024 windows from 2 << 10 = 2048 on, 2048 to 3071. One array access then decodes it
  // whatever bits follow.
  auto fill = [&lookup](std::string_view bits, int16_t value) {
    const int length = static_cast<int>(bits.size());
    const uint32_t first = BitsOf(bits) << (kLongestCoefficientCode - length);
    const uint32_t count = 1u << (kLongestCoefficientCode - length);
    for (uint32_t i = 0; i < count; ++i) {
      lookup.entry[first + i] = value;
      lookup.length[first + i] = static_cast<uint8_t>(length);
    }
  };
  for (size_t i = 0; i < N; ++i) {
    const RunLevelCode& c = codes[i];
    fill(c.bits, static_cast<int16_t>(i));
    if (c.level > lookup.maxLevel[c.last][c.run]) lookup.maxLevel[c.last][c.run] = c.level;
    if (c.run > lookup.maxRun[c.last][c.level]) lookup.maxRun[c.last][c.level] = c.run;
    lookup.code[c.last][c.run][c.level] = static_cast<int16_t>(i);
  }
  // Fills windows 96 to 127 (3 << 5, 32 of them), which no row has claimed.
  fill(kEscape, CoefficientLookup::kEscapeEntry);
  return lookup;
}

// Both lookups are built on the first call and are constant afterwards. Initialisation of local
// statics is thread-safe, so flippers on different threads can share them.
const CoefficientLookup& Lookup(BlockKind kind) {
  static const CoefficientLookup intra = BuildLookup(kIntraCodes);
  static const CoefficientLookup inter = BuildLookup(kInterCodes);
  return kind == BlockKind::kIntra ? intra : inter;
}

// A table event (no escape) at the reader, with its sign.
bool ReadTableEvent(BitSource& bits, const CoefficientLookup& lookup, CoefficientEvent* event) {
  const uint32_t window = bits.Peek(kLongestCoefficientCode);
  const int16_t index = lookup.entry[window];
  // Also refuses an escape entry. After an escape prefix a plain table code has to follow, so
  // escapes do not nest.
  if (index < 0) return false;
  bits.Skip(lookup.length[window]);
  const RunLevelCode& c = lookup.codes[index];
  event->last = c.last != 0;
  event->run = c.run;
  // The sign bit comes directly after the code; 1 means negative.
  event->level = bits.Read(1) != 0 ? -c.level : c.level;
  return true;
}

// The code of (last, run, |level|) in the table, or nullptr.
const RunLevelCode* Find(const CoefficientLookup& lookup, int last, int run, int level) {
  // The range check comes before the array access, so callers can pass the result of a subtraction
  // unchecked. A level of 100 at intra run 0 leaves 100 - 27 = 73, which is beyond the table and
  // simply finds nothing.
  if (run < 0 || run >= kMaxRun || level <= 0 || level > kMaxTableLevel) return nullptr;
  const int16_t index = lookup.code[last][run][level];
  return index < 0 ? nullptr : &lookup.codes[index];
}

void PutEvent(BitSink& bits, const RunLevelCode& code, bool negative) {
  bits.Put(code.code, static_cast<int>(code.bits.size()));
  bits.PutBit(negative ? 1 : 0);
}

}  // namespace

// Takes the code alone: the sign after a motion code and the bits after a DC size are left to the
// caller, and stuffing comes back as an ordinary value.
int ReadCode(BitSource& bits, CodeTable table) {
  switch (table) {
    case CodeTable::kIntraMcbpc:
      return ReadShort(bits, kIntraMcbpc);
    case CodeTable::kInterMcbpc:
      return ReadShort(bits, kInterMcbpc);
    case CodeTable::kCbpy:
      return ReadShort(bits, kCbpy);
    case CodeTable::kDcSizeLuma:
      return ReadShort(bits, kDcSizeLuma);
    case CodeTable::kDcSizeChroma:
      return ReadShort(bits, kDcSizeChroma);
    case CodeTable::kMotionCode:
      return ReadShort(bits, kMotionCodes);
  }
  return -1;
}

// The counterpart of ReadCode; a motion code's sign is again the caller's to append.
bool WriteCode(BitSink& bits, CodeTable table, int value) {
  switch (table) {
    case CodeTable::kIntraMcbpc:
      return WriteShort(bits, kIntraMcbpc, value);
    case CodeTable::kInterMcbpc:
      return WriteShort(bits, kInterMcbpc, value);
    case CodeTable::kCbpy:
      return WriteShort(bits, kCbpy, value);
    case CodeTable::kDcSizeLuma:
      return WriteShort(bits, kDcSizeLuma, value);
    case CodeTable::kDcSizeChroma:
      return WriteShort(bits, kDcSizeChroma, value);
    case CodeTable::kMotionCode:
      return WriteShort(bits, kMotionCodes, value);
  }
  return false;
}

// Peeks first, so that an ordinary code goes to ReadTableEvent with nothing taken. After the
// escape prefix, "0" selects the level form, "10" the run form and "11" the fixed-length form.
// When an escaped event fails, the prefix has already been consumed, so the reader cannot be used
// to try again from the same place.
bool ReadCoefficient(BitSource& bits, BlockKind kind, CoefficientEvent* event) {
  const CoefficientLookup& lookup = Lookup(kind);
  const uint32_t window = bits.Peek(kLongestCoefficientCode);
  if (lookup.entry[window] != CoefficientLookup::kEscapeEntry) {
    return ReadTableEvent(bits, lookup, event);
  }
  bits.Skip(kEscape.size());
  if (bits.Read(1) == 0) {
    // The level goes beyond the table's largest for its run.
    if (!ReadTableEvent(bits, lookup, event)) return false;
    // The row just read has this last and run, so the maximum is at least 1. Intra, last 0, run 0:
    // a coded level of 3 becomes 3 + 27 = 30, and -3 becomes -30.
    const int extra = lookup.maxLevel[event->last ? 1 : 0][event->run];
    event->level += event->level < 0 ? -extra : extra;
    return true;
  }
  if (bits.Read(1) == 0) {
    // The run goes beyond the table's longest for its level.
    if (!ReadTableEvent(bits, lookup, event)) return false;
    const int level = std::abs(event->level);
    if (level > kMaxTableLevel) return false;
    // The + 1 makes a coded run of 0 mean the first run the table lacks. Inter, last 0, level 1:
    // the longest run is 26, so a coded 3 stands for 3 + 26 + 1 = 30.
    event->run += lookup.maxRun[event->last ? 1 : 0][level] + 1;
    return true;
  }
  // Fixed length: last, run, marker, a 12-bit two's complement level, marker.
  event->last = bits.Read(1) != 0;
  event->run = static_cast<int>(bits.Read(6));
  bits.Skip(1);
  const uint32_t raw = bits.Read(12);
  bits.Skip(1);
  // Bit 11 weighs -2048: 0xFFF gives 2047 - 2048 = -1. A level of zero is no event and is refused
  // below.
  event->level = static_cast<int>(raw & 0x7FF) - static_cast<int>(raw & 0x800);
  return event->level != 0;
}

// Tries the plain row, then the level escape, then the run escape, and falls back to the
// fixed-length form, which can hold whatever passes the range check. Nothing is put before a form
// is known to fit.
bool WriteCoefficient(BitSink& bits, BlockKind kind, const CoefficientEvent& event) {
  const CoefficientLookup& lookup = Lookup(kind);
  const int last = event.last ? 1 : 0;
  const int level = std::abs(event.level);
  const bool negative = event.level < 0;
  // The range is symmetric: -2048 would fit in 12 bits but is refused along with +2048.
  if (level == 0 || level > kMaxEscapeLevel || event.run < 0 || event.run >= kMaxRun) {
    return false;
  }
  if (const RunLevelCode* code = Find(lookup, last, event.run, level)) {
    PutEvent(bits, *code, negative);
    return true;
  }
  // Undoes the addition in ReadCoefficient. Intra, last 0, run 0, level 30 leaves 3, sent as the
  // escape, "0" and the code "1111" with its sign.
  const int levelLeft = level - lookup.maxLevel[last][event.run];
  if (lookup.maxLevel[last][event.run] > 0) {
    if (const RunLevelCode* code = Find(lookup, last, event.run, levelLeft)) {
      bits.Put(kEscapeCode, static_cast<int>(kEscape.size()));
      bits.PutBit(0);
      PutEvent(bits, *code, negative);
      return true;
    }
  }
  // The level is checked first because it indexes maxRun. Intra, last 0, run 20, level 1: the
  // longest run is 14, so 20 - 14 - 1 = 5 is coded.
  if (level <= kMaxTableLevel && lookup.maxRun[last][level] >= 0) {
    const int runLeft = event.run - lookup.maxRun[last][level] - 1;
    if (const RunLevelCode* code = Find(lookup, last, runLeft, level)) {
      bits.Put(kEscapeCode, static_cast<int>(kEscape.size()));
      bits.Put(0b10, 2);
      PutEvent(bits, *code, negative);
      return true;
    }
  }
  // 30 bits in all: 7 of escape, 2 of form, last, 6 of run, a marker, 12 of level and a marker.
  // Intra run 0 with level 60 ends here, since 60 - 27 = 33 is still beyond the table and 60 is
  // too large for the run form.
  bits.Put(kEscapeCode, static_cast<int>(kEscape.size()));
  bits.Put(0b11, 2);
  bits.PutBit(static_cast<uint32_t>(last));
  bits.Put(static_cast<uint32_t>(event.run), 6);
  bits.PutBit(1);
  // The mask keeps the low 12 bits of the two's complement: -100 becomes 0xF9C. The sign is part
  // of the field, so no sign bit follows.
  bits.Put(static_cast<uint32_t>(event.level) & 0xFFF, 12);
  // The marker ones on both sides of the level break up runs of zeros, which could otherwise look
  // like the start of a start code.
  bits.PutBit(1);
  return true;
}

}  // namespace media::flip
