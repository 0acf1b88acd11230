// The bridge side: tavix-bridge started on the measured processors and read by 4 viewers per
// camera over loopback HTTP, each reading multipart MJPEG as fast as it can.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "bench/bridge/serving_figures.h"

namespace bench {

struct BridgeRun {
  std::string program;  // tavix-bridge
  uint16_t recorderPort = 0;
  int cameras = 4;
  int viewersPerCamera = 4;
  int seconds = 10;
  int jpegQuality = 90;
  std::vector<int> measuredCpus;  // the bridge's processors
  std::vector<int> supportCpus;   // this program's (the viewers') processors
  std::string scratch;            // a folder for the port file
  // Afterwards, as many more viewers that connect and read nothing: the bridge's memory must
  // not grow with the time they stall.
  bool checkStalled = false;
};

struct StalledFigures {
  long beforeViewersKb = 0;  // resident before the first viewer
  long after3Kb = 0;         // with the stalled viewers after 3 seconds
  long after9Kb = 0;         // and after 9
};

// One run; nothing, with `why` set, when the bridge did not start or no picture came.
std::optional<ServingFigures> ServeWithBridge(const BridgeRun& run, StalledFigures* stalled,
                                              std::string* why);

}  // namespace bench
