// Interleaved rounds: every side of a comparison runs once per round, in an order that turns
// from round to round, so that load on a shared machine falls on all sides alike; the figures
// are the medians over the rounds, with the spread of the per-round ratios.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace bench {

// The median and the extremes of some figures.
struct Spread {
  double median = 0;
  double low = 0;
  double high = 0;
};

// Fails for an empty list (there is nothing to summarise).
std::optional<Spread> Summarise(std::vector<double> values);

// One side of a comparison: does the work once and returns its measure (seconds, or
// seconds per item), or nothing when it could not measure; `why` then says what went wrong.
using Side = std::function<std::optional<double>(std::string* why)>;

// The measures of every side, by side and then by round.
struct RoundsResult {
  std::vector<std::vector<double>> measures;
  // Empty when every run measured; else which side failed and why.
  std::string failure;
};

// Runs every side once per round for `rounds` rounds. Round r starts with side r mod n and
// goes on in order, so every side is first, second, ... equally often. Stops at the first
// failure.
RoundsResult RunInterleaved(int rounds, const std::vector<Side>& sides);

// Per-round ratios measures[side][r] / measures[reference][r].
std::vector<double> RatiosAgainst(const RoundsResult& result, size_t side, size_t reference);

// "1.23x (1.20-1.31)": median and range.
std::string RatioText(const Spread& spread);

}  // namespace bench
