// The macroblock layer's codes: every value of every table and coefficient events of every
// escape form come back as they were written, and bits that are no code are refused.
#include "media/flip/vlc_tables.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using media::flip::BitSink;
using media::flip::BitSource;
using media::flip::BlockKind;
using media::flip::CodeTable;
using media::flip::CoefficientEvent;

struct TableCase {
  CodeTable table;
  int values;
};

TEST(VlcTablesTest, EveryValueOfEveryTableReadsBack) {
  const TableCase cases[] = {
      {CodeTable::kIntraMcbpc, 9},  {CodeTable::kInterMcbpc, 21},   {CodeTable::kCbpy, 16},
      {CodeTable::kDcSizeLuma, 13}, {CodeTable::kDcSizeChroma, 13}, {CodeTable::kMotionCode, 33},
  };
  for (const TableCase& c : cases) {
    std::vector<uint8_t> bytes;
    BitSink sink(&bytes);
    for (int v = 0; v < c.values; ++v) ASSERT_TRUE(media::flip::WriteCode(sink, c.table, v));
    EXPECT_FALSE(media::flip::WriteCode(sink, c.table, c.values));
    sink.StuffToByte();
    BitSource source(bytes.data(), bytes.size());
    for (int v = 0; v < c.values; ++v) {
      EXPECT_EQ(media::flip::ReadCode(source, c.table), v) << static_cast<int>(c.table);
    }
  }
}

TEST(VlcTablesTest, CoefficientEventsOfEveryFormReadBack) {
  // Table codes, levels beyond a run's largest (first escape), runs beyond a level's longest
  // (second escape), and the fixed-length escape up to the 12-bit limit.
  const CoefficientEvent events[] = {
      {false, 0, 1},  {false, 0, -27}, {false, 0, 28}, {true, 0, 12},    {false, 14, 1},
      {false, 15, 1}, {true, 20, 1},   {true, 21, -1}, {true, 40, 2},    {false, 1, 10},
      {false, 1, 11}, {false, 2, 20},  {true, 63, 1},  {false, 0, 2047}, {true, 5, -2047},
      {false, 30, 3}, {true, 8, -3},
  };
  for (BlockKind kind : {BlockKind::kIntra, BlockKind::kInter}) {
    std::vector<uint8_t> bytes;
    BitSink sink(&bytes);
    for (const CoefficientEvent& e : events)
      ASSERT_TRUE(media::flip::WriteCoefficient(sink, kind, e));
    sink.StuffToByte();
    BitSource source(bytes.data(), bytes.size());
    for (const CoefficientEvent& e : events) {
      CoefficientEvent read;
      ASSERT_TRUE(media::flip::ReadCoefficient(source, kind, &read));
      EXPECT_EQ(read.last, e.last);
      EXPECT_EQ(read.run, e.run);
      EXPECT_EQ(read.level, e.level);
    }
  }
}

TEST(VlcTablesTest, LevelsWithoutACodeAreRefused) {
  std::vector<uint8_t> bytes;
  BitSink sink(&bytes);
  for (int level : {0, 2048, -2048}) {
    EXPECT_FALSE(media::flip::WriteCoefficient(sink, BlockKind::kInter, {false, 0, level}));
  }
  // Nine zero bits start no macroblock pattern of an intra picture but stuffing's, and twelve
  // zero bits no coefficient code.
  const uint8_t zeros[4] = {0, 0, 0, 0};
  BitSource source(zeros, sizeof(zeros));
  EXPECT_EQ(media::flip::ReadCode(source, CodeTable::kIntraMcbpc), -1);
  CoefficientEvent event;
  EXPECT_FALSE(media::flip::ReadCoefficient(source, BlockKind::kInter, &event));
}

}  // namespace
