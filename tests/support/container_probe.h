// What ffprobe and ffmpeg make of a Matroska or MP4 file: the third-party check of the files
// tavixctl writes without decoding their pictures.
#pragma once

#include <string>
#include <vector>

namespace testing_support {

struct ContainerFacts {
  bool read = false;  // ffprobe read the file and found a video stream
  std::string codec;
  int width = 0;
  int height = 0;
  std::string sampleAspect;  // "1:1", "1:2", ...
  int frames = 0;            // pictures ffprobe decoded (-count_frames)
  double duration = 0;       // of the file, in seconds
  bool turnedOver = false;   // its display matrix turns the picture over
  std::string errors;        // ffprobe's standard error
};

// Runs ffprobe on `path` (at most a minute).
ContainerFacts ProbeContainer(const std::string& path);

struct PacketFact {
  double time = 0;  // presentation time, seconds
  bool key = false;
};

// The pictures of the file in their order, as ffprobe lists them (at most a minute); empty
// when it cannot read the file.
std::vector<PacketFact> PacketTimes(const std::string& path);

struct FullDecode {
  int exitCode = -1;
  int frames = 0;      // pictures ffmpeg decoded, each written out once
  std::string errors;  // what ffmpeg reported at level "error"
};

// Decodes every picture of `path` with ffmpeg (at most a minute), as "ffmpeg -v error -i FILE
// -f null -" does, counting them.
FullDecode DecodeWithFfmpeg(const std::string& path);

// Writes the first picture of `path`, as ffmpeg shows it (turned as the file says), to the
// JPEG file `jpeg`. False when ffmpeg fails.
bool FirstPictureAsJpeg(const std::string& path, const std::string& jpeg);

}  // namespace testing_support
