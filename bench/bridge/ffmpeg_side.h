// The ffmpeg side: one ffmpeg per camera on the measured processors, reading the camera's
// MPEG-4 at the recorder's rate (-re), decoding it and encoding MJPEG once, the encoding
// teed to one output per viewer: a file for the first (kept for its bytes and quality) and
// /dev/null for the others.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "bench/bridge/serving_figures.h"

namespace bench {

struct FfmpegRun {
  std::vector<std::string> inputs;   // one MPEG-4 file per camera
  std::vector<std::string> outputs;  // where each camera's first viewer's MJPEG goes
  int viewersPerCamera = 4;
  int qscale = 2;  // ffmpeg's -q:v for the MJPEG encoder
  std::vector<int> measuredCpus;
  std::vector<int> supportCpus;
  double timeoutSeconds = 60;
  std::string scratch;  // where ffmpeg's messages go
};

// ffmpeg's words after the program name for one camera.
std::vector<std::string> FfmpegArguments(const FfmpegRun& run, size_t camera);

// One run; nothing, with `why` set, when an ffmpeg failed or wrote no picture.
std::optional<ServingFigures> TranscodeWithFfmpeg(const FfmpegRun& run, std::string* why);

// The JPEG files in an MJPEG byte stream: where each begins and its length.
std::vector<std::pair<size_t, size_t>> SplitMjpeg(const std::string& bytes);

}  // namespace bench
