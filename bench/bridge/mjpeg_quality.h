// The quality of both sides' JPEG pictures of one camera, against ffmpeg's decoding of its
// MPEG-4 (blue-green-red pixels): the bridge's JPEG encoder at its quality on those decoded
// pictures, and the MJPEG an ffmpeg run wrote, picture by picture.
#pragma once

#include <string>

namespace bench {

struct QualityFigures {
  long pictures = 0;
  // Over blue, green and red, and over the brightness alone (BT.601 luma): the colour
  // figure of both sides is bound by the halved resolution of the colour in their JPEG
  // pictures (4:2:0), which the simulator's bars and edges make large.
  double bridgePsnr = 0;
  double bridgeLumaPsnr = 0;
  double bridgeBytesPerPicture = 0;
  double ffmpegPsnr = 0;
  double ffmpegLumaPsnr = 0;
};

// `mpeg4` is the camera's file, `mjpeg` what ffmpeg made of it, both `width` x `height`.
// False, with `why` set, when a picture cannot be decoded or the counts differ.
bool CompareQuality(const std::string& mpeg4, const std::string& mjpeg, int width, int height,
                    int jpegQuality, const std::string& scratch, QualityFigures* figures,
                    std::string* why);

}  // namespace bench
