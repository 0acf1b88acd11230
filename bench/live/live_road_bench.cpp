// The live road's speed: pictures per second and client processor time per picture from the
// socket to nowhere (tavixctl watch), to the bitmap or to a 1000 x 700 window, against the stream
// decoder alone on the same camera's pictures, and the time from connect to the first picture.
//
// The recorder simulator runs as its own process, so the processor time measured here is the
// client's alone. "unthrottled" (tagged) has the simulator send as fast as the client reads,
// so that the client sets the pace. The plain protocol shows at most one picture per 33 ms
// presentation tick, so its top rate is about 30 pictures per second whatever the recorder
// sends; its second rate has the recorder send 1000 frames per second, most of them read and
// never shown.
//
// Each case runs in rounds; a round is one connection measured for a while and one run of
// the decoder alone (on this thread, with nothing else running), the two in turns that start
// with the other every round. "road adds" is the client's processor time per picture over
// the decoder's alone within a round, less one. Figures are medians over the rounds; the
// spread is the lowest and highest round. A case that cannot be measured prints why, and the
// program then ends with a failure status; no figure is printed for it.
#include <cstdio>
#include <string>
#include <vector>

#include "bench/support/cpu_pinning.h"
#include "bench/support/rounds.h"
#include "road_run.h"

namespace {

constexpr int kRounds = 5;
constexpr double kRoadSeconds = 1.0;
constexpr double kDecoderSeconds = 0.2;

struct Row {
  const char* generation;
  const char* size;
  const char* rate;
  const char* to;
  bench::RoadCase road;
};

const char* DestinationName(bench::Destination to) {
  switch (to) {
    case bench::Destination::kWatch:
      return "watch";
    case bench::Destination::kBitmap:
      return "bitmap";
    case bench::Destination::kScreen:
      return "screen";
  }
  return "?";
}

std::vector<Row> AllRows() {
  std::vector<Row> rows;
  struct Stream {
    const char* generation;
    const char* size;
    int format;
    bool large;
    int width, height;
  } streams[] = {
      {"tagged", "352x288", 24, true, 352, 288},
      {"tagged", "176x144", 21, false, 176, 144},
      {"plain", "320x240", 21, true, 320, 240},
      {"plain", "176x144", 21, false, 176, 144},
  };
  for (const Stream& s : streams) {
    const bool plain = std::string(s.generation) == "plain";
    for (int fps : {25, plain ? 1000 : 0}) {
      const char* rate = fps == 25 ? "25/s" : plain ? "1000/s" : "unthrottled";
      for (bench::Destination to :
           {bench::Destination::kWatch, bench::Destination::kBitmap, bench::Destination::kScreen}) {
        bench::RoadCase c;
        c.generation = s.generation;
        c.format = s.format;
        c.large = s.large;
        c.fps = fps;
        c.to = to;
        c.width = s.width;
        c.height = s.height;
        rows.push_back({s.generation, s.size, rate, DestinationName(to), c});
      }
    }
  }
  // A recorder that keeps Nagle's algorithm: each message written in pieces waits for the
  // client's acknowledgement of the piece before.
  bench::RoadCase nagle;
  nagle.generation = "plain";
  nagle.nagle = true;
  nagle.width = 176;
  nagle.height = 144;
  rows.push_back({"plain", "176x144", "25/s+nagle", "bitmap", nagle});
  return rows;
}

// Measures one row in rounds and prints its figures or why there are none.
bool MeasureRow(const Row& row, const bench::RoadCpus& cpus, int decoderCpu) {
  std::printf("%-7s %-8s %-11s %-7s", row.generation, row.size, row.rate, row.to);
  std::fflush(stdout);
  std::vector<std::vector<uint8_t>> payloads = bench::CasePayloads(row.road);
  std::vector<bench::RoadRun> runs;
  std::vector<bench::Side> sides = {[&](std::string* why) -> std::optional<double> {
                                      const std::optional<bench::RoadRun> run =
                                          bench::MeasureRoad(row.road, cpus, kRoadSeconds, why);
                                      if (!run) return std::nullopt;
                                      runs.push_back(*run);
                                      return run->cpuMsPerPicture;
                                    },
                                    [&](std::string* why) {
                                      return bench::DecoderAloneMs(payloads, row.road, decoderCpu,
                                                                   cpus, kDecoderSeconds, why);
                                    }};
  // At the recorder's rate, the decoder alone is also fed at that rate: what a picture costs
  // a program that sleeps between pictures, with no road around the decoder.
  const bool paced = row.road.fps == 25;
  if (paced) {
    sides.push_back([&](std::string* why) {
      return bench::DecoderAloneMs(payloads, row.road, decoderCpu, cpus, kRoadSeconds, why,
                                   row.road.fps);
    });
  }
  const bench::RoundsResult result = bench::RunInterleaved(kRounds, sides);
  if (!result.failure.empty()) {
    std::printf(" FAILED: %s\n", result.failure.c_str());
    std::fflush(stdout);
    return false;
  }
  std::vector<double> rate, connect, roadDecode;
  for (const bench::RoadRun& r : runs) {
    rate.push_back(r.picturesPerSecond);
    connect.push_back(r.connectToFirstMs);
    roadDecode.push_back(r.roadDecodeMsPerPicture);
  }
  const auto addsText = [&](size_t reference) {
    std::vector<double> adds = bench::RatiosAgainst(result, 0, reference);
    for (double& a : adds) a = (a - 1) * 100;
    const bench::Spread spread = *bench::Summarise(adds);
    char text[48];
    std::snprintf(text, sizeof text, "%.0f%% (%.0f..%.0f)", spread.median, spread.low, spread.high);
    return std::string(text);
  };
  char pacedMs[16] = "-";
  if (paced)
    std::snprintf(pacedMs, sizeof pacedMs, "%.3f", bench::Summarise(result.measures[2])->median);
  std::printf(" %8.1f %9.3f %9.3f %9.3f  %-18s %9s  %-18s %7.0f ms\n",
              bench::Summarise(rate)->median, bench::Summarise(result.measures[0])->median,
              bench::Summarise(result.measures[1])->median, bench::Summarise(roadDecode)->median,
              addsText(1).c_str(), pacedMs, paced ? addsText(2).c_str() : "-",
              bench::Summarise(connect)->median);
  std::fflush(stdout);
  return true;
}

}  // namespace

// With arguments (for example `tagged 352x288 unthrottled bitmap`) only the matching cases
// run, which keeps a profile to one road.
int main(int argc, char** argv) {
  // The simulator gets a processor of its own, the last one allowed, so that it never takes
  // the client's; the decoder alone runs pinned to the first of the client's processors.
  const std::vector<int> allowed = bench::AllowedCpus();
  if (allowed.size() < 2) {
    std::fprintf(stderr,
                 "live_road_bench: needs two processors (the simulator and the client), has %zu\n",
                 allowed.size());
    return 1;
  }
  bench::RoadCpus cpus;
  cpus.simulator = allowed.back();
  cpus.client.assign(allowed.begin(), allowed.end() - 1);
  const int decoderCpu = cpus.client.front();
  if (!bench::AllowCallingThread(cpus.client)) {
    std::fprintf(stderr, "live_road_bench: cannot keep the client to processors %s\n",
                 bench::CpuListText(cpus.client).c_str());
    return 1;
  }
  std::printf(
      "live road: socket -> (ring) -> decode -> nowhere, bitmap or 1000x700 window; client\n"
      "processor time only; medians of %d rounds of %.0f s each; \"alone\": the stream decoder\n"
      "by itself on the camera's pictures; \"in road\": the decoder's wall time inside the road;\n"
      "\"paced\": the decoder alone fed at the recorder's 25/s, sleeping between pictures\n",
      kRounds, kRoadSeconds);
  std::printf(
      "processors: simulator %d, client %s, decoder alone %d; \"watch\": decoded without\n"
      "pixels as tavixctl watch does, \"bitmap\": into the picture bitmap, \"screen\": painted\n",
      cpus.simulator, bench::CpuListText(cpus.client).c_str(), decoderCpu);
  std::printf("%-7s %-8s %-11s %-7s %8s %9s %9s %9s  %-18s %9s  %-18s %10s\n", "proto", "size",
              "rate", "to", "pict/s", "cpu ms", "alone ms", "in road", "road adds (range)",
              "paced ms", "over paced", "connect->1st");
  int failures = 0, measured = 0;
  for (const Row& row : AllRows()) {
    const char* fields[] = {row.generation, row.size, row.rate, row.to};
    bool selected = true;
    for (int i = 1; i < argc && i <= 4; ++i) selected &= std::string(argv[i]) == fields[i - 1];
    if (!selected) continue;
    ++measured;
    failures += !MeasureRow(row, cpus, decoderCpu);
  }
  if (measured == 0) {
    std::fprintf(stderr, "live_road_bench: no case matches the arguments\n");
    return 2;
  }
  return failures == 0 ? 0 : 1;
}
