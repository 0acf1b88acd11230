// One measured run of the live road against the simulator, and the stream decoder alone on
// the same camera's pictures.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace bench {

// Where the pictures go: nowhere anybody looks, as tavixctl watch has it (decoded without
// pixels); into the picture bitmap of a window without an area; or painted into a window of
// a desktop's size.
enum class Destination { kWatch, kBitmap, kScreen };

struct RoadCase {
  std::string generation;  // "tagged" or "plain"
  int format = 21;         // tagged picture format (21: 176 x 144, 24: 352 x 288)
  bool large = false;      // plain: ask for 320 x 240 after the login (176 x 144 before)
  int fps = 25;            // what the simulator sends; tagged 0: as fast as the client reads
  Destination to = Destination::kBitmap;
  bool nagle = false;         // the simulator keeps Nagle's algorithm on
  int width = 0, height = 0;  // the pictures the client decodes
};

struct RoadRun {
  double connectToFirstMs = 0;
  double picturesPerSecond = 0;
  double cpuMsPerPicture = 0;         // the client's processor time, all its threads
  double roadDecodeMsPerPicture = 0;  // the decoder's wall time as the presenter counts it
  uint32_t pictures = 0;
};

// The processors the two processes run on: the simulator on its own, the client (all its
// threads) on the others.
struct RoadCpus {
  int simulator = -1;       // -1: not pinned
  std::vector<int> client;  // empty: not pinned
};

// Starts a simulator, connects, lets the stream settle and measures for `seconds`. Nothing,
// with `why` set, when something on the way did not happen in its time.
// A run that did not deliver what its destination says (pictures made, or painted) is not
// measured either.
std::optional<RoadRun> MeasureRoad(const RoadCase& c, const RoadCpus& cpus, double seconds,
                                   std::string* why);

// The camera's pictures as the simulator sends them for this case: its first 50, a key
// picture first, which the unthrottled simulator sends over and over.
std::vector<std::vector<uint8_t>> CasePayloads(const RoadCase& c);

// Processor milliseconds per picture of a StreamDecoder decoding `payloads` into 24-bit
// pictures in a loop for at least `seconds` of processor time, on this thread, pinned to
// `pinTo` meanwhile when it is not negative (and allowed `cpus.client` again after). With
// `pace` pictures a second, it sleeps between pictures as a program fed at that rate would,
// for `seconds` of wall time: what a picture costs at the recorder's rate with nothing else
// on the way. Nothing when a payload is refused or the thread cannot be pinned.
std::optional<double> DecoderAloneMs(std::vector<std::vector<uint8_t>>& payloads, const RoadCase& c,
                                     int pinTo, const RoadCpus& cpus, double seconds,
                                     std::string* why, int pace = 0);

}  // namespace bench
