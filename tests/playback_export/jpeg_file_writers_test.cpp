// JpegFileWriters: every picture lands in the file of its own number whichever encoder
// thread finishes first, a file that cannot be written ends the writing there, and a stop
// with the slots full leaves only whole files (the waiting pictures written or left out).
#include "playback/export/jpeg_file_writers.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "media/planar_picture.h"
#include "platform/bitmap.h"
#include "tests/playback_export/picture_check.h"

namespace {

using playback::JpegFileWriters;

constexpr int kWidth = 64;
constexpr int kHeight = 48;

std::string FreshFolder(const std::string& name) {
  const std::string folder =
      testing::TempDir() + "/jpeg_file_writers_" + name + "_" + std::to_string(::getpid());
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder;
}

std::string PathIn(const std::string& folder, uint32_t index) {
  char name[32];
  std::snprintf(name, sizeof name, "/%06u.jpg", index);
  return folder + name;
}

// A flat grey whose level tells the picture: the file of picture i must decode to level(i).
uint8_t Level(uint32_t index) {
  return static_cast<uint8_t>(20 + (index * 37) % 200);
}

platform::Bitmap Flat(uint32_t index) {
  platform::Bitmap picture;
  picture.Resize(kWidth, kHeight);
  std::fill(picture.pixels.begin(), picture.pixels.end(), Level(index));
  return picture;
}

// The same level as the decoder's planes hold it: limited range, which the encoder widens.
media::PlanarFrame FlatPlanes(uint32_t index) {
  media::PlanarFrame frame;
  frame.Resize(kWidth, kHeight);
  const int limited = 16 + (Level(index) * 219 + 127) / 255;
  std::fill_n(frame.Y(), frame.YBytes(), static_cast<uint8_t>(limited));
  return frame;
}

std::vector<std::string> Entries(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The mean level of a decoded file, or -1 when it does not decode.
double MeanLevel(const std::string& path) {
  tavix_test::DecodedJpeg decoded;
  if (!tavix_test::DecodeJpegFile(path, &decoded) || decoded.pixels.empty()) return -1;
  double sum = 0;
  for (uint8_t v : decoded.pixels) sum += v;
  return sum / static_cast<double>(decoded.pixels.size());
}

TEST(JpegFileWriters, EachPictureGoesToTheFileOfItsNumberWithEitherThreadCount) {
  // Bitmaps, planes, and both in turn through the same slots.
  enum class Kind { kBitmaps, kPlanes, kInTurn };
  struct Case {
    int threads;
    Kind kind;
  };
  const Case cases[] = {{1, Kind::kBitmaps}, {3, Kind::kBitmaps}, {1, Kind::kPlanes},
                        {3, Kind::kPlanes},  {1, Kind::kInTurn},  {3, Kind::kInTurn}};
  for (const Case& c : cases) {
    const int threads = c.threads;
    SCOPED_TRACE(testing::Message() << threads << " threads, kind " << static_cast<int>(c.kind));
    const std::string folder =
        FreshFolder("order" + std::to_string(threads) + "_" + std::to_string(int(c.kind)));
    std::atomic<int> failures{0};
    constexpr uint32_t kPictures = 40;
    {
      JpegFileWriters writers(
          100, threads, [&](uint32_t i) { return PathIn(folder, i); },
          [&](uint32_t) { failures.fetch_add(1); });
      for (uint32_t i = 0; i < kPictures; ++i) {
        const bool planes = c.kind == Kind::kPlanes || (c.kind == Kind::kInTurn && i % 2 == 1);
        ASSERT_TRUE(planes ? writers.Submit(FlatPlanes(i), i) : writers.Submit(Flat(i), i));
      }
      writers.AwaitIdle();
      EXPECT_EQ(writers.WrittenFromStart(), kPictures);
      writers.Stop(false);
    }
    EXPECT_EQ(failures.load(), 0);
    ASSERT_EQ(Entries(folder).size(), kPictures);  // no temporary file left beside them
    for (uint32_t i = 0; i < kPictures; ++i) {
      EXPECT_NEAR(MeanLevel(PathIn(folder, i)), Level(i), 2.0) << "picture " << i;
    }
    std::filesystem::remove_all(folder);
  }
}

TEST(JpegFileWriters, AFileThatCannotBeWrittenEndsTheWritingThere) {
  const std::string folder = FreshFolder("fail");
  constexpr uint32_t kBad = 5;
  std::atomic<int> failures{0};
  std::atomic<uint32_t> failedAt{0};
  JpegFileWriters writers(
      100, 2,
      [&](uint32_t i) { return i == kBad ? folder + "/missing/000005.jpg" : PathIn(folder, i); },
      [&](uint32_t i) {
        failures.fetch_add(1);
        failedAt.store(i);
      });
  uint32_t accepted = 0;
  for (uint32_t i = 0; i < 30; ++i) {
    if (!writers.Submit(Flat(i), i)) break;
    ++accepted;
  }
  writers.AwaitIdle();
  writers.Stop(false);
  EXPECT_EQ(failures.load(), 1);
  EXPECT_EQ(failedAt.load(), kBad);
  EXPECT_EQ(writers.WrittenFromStart(), kBad);
  // Submit refuses once the failure is known; what it took before may have been written by
  // the other thread, but never the failed picture.
  EXPECT_FALSE(writers.Submit(Flat(99), 99));
  EXPECT_GT(accepted, kBad);
  for (uint32_t index : writers.WrittenIndexes()) EXPECT_NE(index, kBad);
  std::filesystem::remove_all(folder);
}

TEST(JpegFileWriters, AStopWithTheSlotsFullLeavesOnlyWholeFiles) {
  for (bool drop : {false, true}) {
    SCOPED_TRACE(drop ? "dropping" : "writing");
    const std::string folder = FreshFolder(drop ? "drop" : "drain");
    // A larger picture, so the slots are still full when the stop comes.
    platform::Bitmap big;
    big.Resize(720, 576);
    std::fill(big.pixels.begin(), big.pixels.end(), uint8_t{90});
    constexpr uint32_t kPictures = 6;
    JpegFileWriters writers(
        100, 2, [&](uint32_t i) { return PathIn(folder, i); }, [](uint32_t) {});
    for (uint32_t i = 0; i < kPictures; ++i) ASSERT_TRUE(writers.Submit(big, i));
    writers.Stop(drop);
    EXPECT_FALSE(writers.Submit(big, kPictures));
    const std::vector<uint32_t> written = writers.WrittenIndexes();
    if (!drop) {
      EXPECT_EQ(written.size(), kPictures);
    }
    // Exactly the files it says it wrote, each one whole.
    const std::vector<std::string> names = Entries(folder);
    ASSERT_EQ(names.size(), written.size());
    for (uint32_t index : written) {
      EXPECT_NEAR(MeanLevel(PathIn(folder, index)), 90.0, 2.0) << "picture " << index;
    }
    std::filesystem::remove_all(folder);
  }
}

}  // namespace
