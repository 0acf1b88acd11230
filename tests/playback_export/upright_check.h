// Whether a container file's first picture, as ffmpeg shows it, stands upright.
#pragma once

#include <string>

namespace tavix_test {

// The first picture of the container file `path`, as ffmpeg shows it, holds the camera-number
// box of camera 1 where the synthetic camera's pattern has it at the top, and clearly not the
// pattern upside down (gtest expectations).
void ExpectFirstPictureUpright(const std::string& path, int width, int height);

}  // namespace tavix_test
