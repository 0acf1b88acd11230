// Whether a container file's first picture, as ffmpeg shows it, stands upright.
#include "tests/playback_export/upright_check.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/playback_export/picture_check.h"
#include "tests/support/container_probe.h"

namespace tavix_test {

void ExpectFirstPictureUpright(const std::string& path, int width, int height) {
  const std::string jpeg = path + ".jpg";
  // A failed ASSERT returns from this helper only, so the calling test runs on.
  ASSERT_TRUE(testing_support::FirstPictureAsJpeg(path, jpeg));
  tavix_test::DecodedJpeg picture;
  ASSERT_TRUE(DecodeJpegFile(jpeg, &picture));
  const double upright = NumberBoxDifference(picture, width, height, 1, 0, false);
  const double flipped = NumberBoxDifference(picture, width, height, 1, 0, true);
  EXPECT_LT(upright, 20.0);
  // The bound moves with the first score: at 5 upright, flipped must exceed 25, so a picture
  // matching both ways equally fails.
  EXPECT_GT(flipped, upright + 20.0);
  // Reached even after a failed EXPECT, which does not return.
  std::filesystem::remove(jpeg);
}

}  // namespace tavix_test
