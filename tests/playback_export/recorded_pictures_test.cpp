// The simulator's recorded pictures: real MPEG-4 sequences whose key pictures sit where the
// recording's table says, and the same bytes each time a picture is asked for.
#include <gtest/gtest.h>

#include "sim/playback/recorded_pictures.h"
#include "sim/playback/synthetic_recorded_pictures.h"

namespace {

using sim::playback::PictureRequest;

// The coding type of the first picture (VOP) of a payload: 0 intra, 1 predicted; -1 when
// there is none. With the default form and key the bitstream lies in the payload unchanged.
int PictureType(const std::vector<uint8_t>& payload) {
  for (size_t i = 0; i + 4 < payload.size(); ++i) {
    if (payload[i] == 0 && payload[i + 1] == 0 && payload[i + 2] == 1 && payload[i + 3] == 0xB6) {
      return payload[i + 4] >> 6;
    }
  }
  return -1;
}

PictureRequest Request(uint32_t index, uint32_t first, uint32_t end, int width, int height) {
  PictureRequest r;
  r.camera = 2;
  r.recordId = 1002;
  r.fileName = "CH02\\20071215\\120000.rec";
  r.index = index;
  r.spanFirst = first;
  r.spanEnd = end;
  r.width = width;
  r.height = height;
  return r;
}

TEST(SyntheticRecordedPictures, KeyPicturesStartEverySpanOfTheTable) {
  struct Size {
    int width, height;
  };
  for (Size size : {Size{176, 144}, Size{352, 288}, Size{720, 288}}) {
    SCOPED_TRACE(size.width);
    auto pictures = sim::playback::MakeSyntheticRecordedPictures();
    // Spans 0-6 and 7-11 (a table of uneven spans), asked for out of order as a seek does.
    const uint32_t order[] = {8, 7, 9, 10, 11, 0, 1, 2, 3, 4, 5, 6};
    std::vector<std::vector<uint8_t>> got(12);
    for (uint32_t index : order) {
      const uint32_t first = index < 7 ? 0 : 7;
      got[index] =
          pictures->Picture(Request(index, first, first == 0 ? 7 : 12, size.width, size.height));
      ASSERT_FALSE(got[index].empty()) << index;
    }
    for (uint32_t index = 0; index < 12; ++index) {
      EXPECT_EQ(PictureType(got[index]), index == 0 || index == 7 ? 0 : 1) << index;
    }
    // Asked again, a picture is the same bytes.
    EXPECT_EQ(pictures->Picture(Request(9, 7, 12, size.width, size.height)), got[9]);
  }
}

TEST(SyntheticRecordedPictures, RequestsItCannotServeGiveNoBytes) {
  auto pictures = sim::playback::MakeSyntheticRecordedPictures();
  EXPECT_TRUE(pictures->Picture(Request(0, 0, 1, 0, 0)).empty());      // a stray picture
  EXPECT_TRUE(pictures->Picture(Request(0, 0, 1, 351, 288)).empty());  // an odd width
  PictureRequest noCamera = Request(0, 0, 1, 352, 288);
  noCamera.camera = 17;
  EXPECT_TRUE(pictures->Picture(noCamera).empty());
  // A span that does not hold the picture makes the picture a key picture of its own.
  EXPECT_EQ(PictureType(pictures->Picture(Request(5, 9, 3, 352, 288))), 0);
}

TEST(SyntheticRecordedPictures, OpaquePicturesStayAvailable) {
  auto pictures = sim::playback::MakeOpaqueRecordedPictures(32);
  const std::vector<uint8_t> bytes = pictures->Picture(Request(3, 0, 5, 352, 288));
  ASSERT_EQ(bytes.size(), 32u);
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "TVXP");
}

}  // namespace
