// WriteVop and ReadVop over hand-made pictures: what is written reads back as the same levels,
// vectors and quantisers, the vector range grows when a vector needs it, and pictures that
// have no code are refused with their reason.
#include "media/flip/vop_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "media/flip/bit_sink.h"
#include "media/flip/vop_reader.h"

namespace {

using media::flip::MbKind;
using media::flip::PictureModel;
using media::flip::PictureType;
using media::flip::WriteResult;

// Builds small pictures macroblock by macroblock, writes them with WriteVop and, where that
// succeeds, reads them back with ReadVop and compares the two models. Each case starts from the
// same valid picture of its type and changes one aspect of it, so the expected result follows from
// that change. Layer and Header must agree on the width of the time field, since the reader finds
// the end of the header through the layer.
constexpr int kSide = 3;  // macroblocks each way

// The picture is 48 x 48 samples, a whole number of macroblocks. The 5 time bits are the width
// Header writes its time with.
media::flip::VolInfo Layer(bool packets) {
  media::flip::VolInfo vol;
  vol.packets = packets;
  vol.width = vol.height = 16 * kSide;
  vol.mbWidth = vol.mbHeight = kSide;
  vol.timeIncrementBits = 5;
  return vol;
}

// Start code, coding type, modulo_time_base, marker, time, marker, vop_coded.
std::vector<uint8_t> Header(PictureType type, size_t* bits) {
  std::vector<uint8_t> bytes;
  media::flip::BitSink sink(&bytes);
  sink.Put(0x000001B6, 32);
  sink.Put(type == PictureType::kIntra ? 0 : 1, 2);
  sink.Put(0b01, 2);
  sink.Put(7, 5);
  sink.Put(0b11, 2);
  *bits = 32 + 2 + 2 + 5 + 2;
  // The header ends at bit 43, inside its sixth byte. The padding only fills that byte, so the bit
  // count has to go along with the bytes.
  sink.StuffToByte();
  return bytes;
}

// A picture of intra and inter macroblocks at quantiser 6 with a few levels and vectors.
PictureModel Picture(PictureType type) {
  PictureModel p;
  p.type = type;
  p.mbWidth = p.mbHeight = kSide;
  p.quant = 6;
  p.fcode = 1;
  p.mbs.resize(kSide * kSide);
  for (int i = 0; i < kSide * kSide; ++i) {
    auto& mb = p.mbs[static_cast<size_t>(i)];
    mb.quant = 6;
    const bool intra = type == PictureType::kIntra || i % 4 == 1;
    // In a predicted picture this makes 1 and 5 intra, 3 and 7 four-vector, and the rest
    // one-vector, before 4 becomes the skipped one.
    mb.kind = intra ? MbKind::kIntra : (i % 4 == 3 ? MbKind::kInter4v : MbKind::kInter);
    if (type == PictureType::kPredicted && i == 4) mb.kind = MbKind::kSkipped;
    for (int b = 0; b < 6; ++b) {
      if (intra) mb.level[b][0] = static_cast<int16_t>(40 + 3 * b - i);
      // The | 1 applies after the %, so the position is odd and never overwrites the DC level at
      // 0. The values run -3, -2, -1, 1, 2, 3 over the blocks and are never zero.
      mb.level[b][(b * 7 + i) % 64 | 1] = static_cast<int16_t>(b - 3 + (b >= 3));
      // The left column gets levels of 30 to 180 near the end of the scan, which are too large for
      // the plain coefficient codes and need an escape. Positions 58 to 63 lie clear of the level
      // above, which reaches 43 at most.
      mb.level[b][63 - b] = static_cast<int16_t>(i % 3 == 0 ? 30 * (b + 1) : 0);
    }
    if (mb.kind == MbKind::kInter || mb.kind == MbKind::kInter4v) {
      for (int k = 0; k < 4; ++k) {
        const int step = mb.kind == MbKind::kInter4v ? k : 0;
        // A one-vector macroblock holds its vector four times. All components lie between -12 and
        // 17, within the -32 to 31 of fcode 1.
        mb.mv[k] = {3 * i - 7 + step, 5 - 2 * i - step};
      }
    }
    if (mb.kind == MbKind::kSkipped) {
      // The loop above gave this macroblock levels too, but a skipped one carries none in the
      // stream and could not read back equal.
      for (auto& block : mb.level) std::fill(std::begin(block), std::end(block), 0);
    }
  }
  return p;
}

// A refused case has fcode 0, which is not looked at.
struct WriteCase {
  const char* name;
  PictureType type;
  void (*change)(PictureModel*);
  WriteResult expected;
  int fcode;  // of the written picture, when written
  bool packets = false;  // the layer allows video packets
};

TEST(VopWriterTest, WrittenPicturesReadBackOrAreRefusedWithTheirReason) {
  const WriteCase cases[] = {
      {"intra picture", PictureType::kIntra, [](PictureModel*) {}, WriteResult::kWritten, 1},
      {"predicted picture", PictureType::kPredicted, [](PictureModel*) {}, WriteResult::kWritten,
       1},
      {"quantiser steps of two", PictureType::kPredicted,
       [](PictureModel* p) {
         for (size_t i = 0; i < p->mbs.size(); ++i) {
           // A four-vector macroblock has no code for a quantiser step, so 3 and 7 stay at 6, as
           // do 2 and 6 before them. Only 1 and 5 go to 8, giving steps of +2 and -2.
           if (p->mbs[i].kind != MbKind::kInter4v)
             p->mbs[i].quant = 6 + 2 * static_cast<int>(i % 2);
         }
       },
       WriteResult::kWritten, 1},
      {"vector at the top of the smallest range", PictureType::kPredicted,
       [](PictureModel* p) {
         // Range 1 ends at 31, so 32 takes fcode 2, which spans -64 to 63.
         p->mbs[0].mv[0] = p->mbs[0].mv[1] = p->mbs[0].mv[2] = p->mbs[0].mv[3] = {0, 32};
       },
       WriteResult::kWritten, 2},
      {"vector needing the largest range", PictureType::kPredicted,
       [](PictureModel* p) {
         // Both ends of fcode 7 at once: 32 * 64 = 2048, so it spans -2048 to 2047.
         p->mbs[2].mv[0] = p->mbs[2].mv[1] = p->mbs[2].mv[2] = p->mbs[2].mv[3] = {-2048, 2047};
       },
       WriteResult::kWritten, 7},
      {"vector beyond every range", PictureType::kPredicted,
       [](PictureModel* p) {
         p->mbs[2].mv[0] = p->mbs[2].mv[1] = p->mbs[2].mv[2] = p->mbs[2].mv[3] = {0, 2048};
       },
       WriteResult::kVectorRange, 0},
      {"quantiser jump of three", PictureType::kIntra, [](PictureModel* p) { p->mbs[5].quant = 9; },
       WriteResult::kQuantStep, 0},
      {"four vectors with a quantiser step", PictureType::kPredicted,
       [](PictureModel* p) { p->mbs[3].quant = 7; }, WriteResult::kQuantStep, 0},
      {"level beyond 12 bits", PictureType::kPredicted,
       [](PictureModel* p) { p->mbs[0].level[2][9] = 2048; }, WriteResult::kLevelRange, 0},
      {"DC difference beyond its codes", PictureType::kIntra,
       [](PictureModel* p) { p->mbs[0].level[0][0] = 5000; }, WriteResult::kLevelRange, 0},
      {"jump of three past a skipped macroblock", PictureType::kPredicted,
       [](PictureModel* p) {
         // Macroblock 3 is at 6 and 5 at 9, while one step code moves the quantiser by 2 at most.
         // The skipped macroblock 4 between them can carry part of the jump when sent as a
         // one-vector one.
         for (size_t i = 5; i < p->mbs.size(); ++i) p->mbs[i].quant = 9;
       },
       WriteResult::kWritten, 1},
      {"jump of three with video packets", PictureType::kIntra,
       [](PictureModel* p) { p->mbs[5].quant = 9; }, WriteResult::kWritten, 1, true},
      {"four vectors with a step and video packets", PictureType::kPredicted,
       [](PictureModel* p) { p->mbs[3].quant = 7; }, WriteResult::kWritten, 1, true},
  };
  for (const WriteCase& c : cases) {
    SCOPED_TRACE(c.name);
    PictureModel picture = Picture(c.type);
    c.change(&picture);
    size_t headerBits = 0;
    const std::vector<uint8_t> header = Header(c.type, &headerBits);
    std::vector<uint8_t> out;
    ASSERT_EQ(media::flip::WriteVop(picture, header.data(), headerBits, Layer(c.packets), &out),
              c.expected);
    if (c.expected != WriteResult::kWritten) continue;

    PictureModel read;
    size_t readHeaderBits = 0;
    ASSERT_EQ(
        media::flip::ReadVop(out.data(), out.size(), Layer(c.packets), &read, &readHeaderBits),
        media::flip::ReadResult::kRead);
    EXPECT_EQ(readHeaderBits, headerBits);
    // The model went in with fcode 1, so a larger value here shows that the writer raised it.
    EXPECT_EQ(read.fcode, c.type == PictureType::kPredicted ? c.fcode : 1);
    for (size_t i = 0; i < picture.mbs.size(); ++i) {
      SCOPED_TRACE("macroblock " + std::to_string(i));
      const auto& a = picture.mbs[i];
      const auto& b = read.mbs[i];
      // A skipped macroblock may have been sent as a one-vector one to step the quantiser.
      if (a.kind != MbKind::kSkipped || b.kind != MbKind::kInter) {
        EXPECT_EQ(b.kind, a.kind);
      }
      EXPECT_EQ(b.packet, a.packet) << "the packets written are the packets read";
      // A skipped macroblock has no quantiser of its own in the stream, so there is nothing to
      // compare.
      if (a.kind != MbKind::kSkipped) {
        EXPECT_EQ(b.quant, a.quant);
      }
      for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(b.mv[k].x, a.mv[k].x);
        EXPECT_EQ(b.mv[k].y, a.mv[k].y);
      }
      for (int blk = 0; blk < 6; ++blk) {
        EXPECT_TRUE(
            std::equal(std::begin(a.level[blk]), std::end(a.level[blk]), std::begin(b.level[blk])))
            << "block " << blk;
      }
    }
  }
}

}  // namespace
