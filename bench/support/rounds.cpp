// Interleaved rounds and their summary.
#include "bench/support/rounds.h"

#include <algorithm>
#include <cstdio>

namespace bench {

// Takes the list by value, so sorting it leaves the caller's per-round order alone.
std::optional<Spread> Summarise(std::vector<double> values) {
  if (values.empty()) return std::nullopt;
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  Spread s;
  // An even count averages the middle two: 1, 2, 4, 9 gives 3, while 1, 2, 9 gives 2.
  s.median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
  s.low = values.front();
  s.high = values.back();
  return s;
}

RoundsResult RunInterleaved(int rounds, const std::vector<Side>& sides) {
  RoundsResult result;
  result.measures.resize(sides.size());
  const size_t n = sides.size();
  for (int r = 0; r < rounds; ++r) {
    for (size_t k = 0; k < n; ++k) {
      // With three sides, round 0 runs 0, 1, 2 and round 1 runs 1, 2, 0. The turns even out fully
      // when `rounds` is a multiple of the number of sides.
      const size_t side = (static_cast<size_t>(r) + k) % n;
      std::string why;
      const std::optional<double> measure = sides[side](&why);
      if (!measure) {
        // Sides and rounds are counted from 1 in the message. Measures taken so far stay in the
        // result, so some sides may hold one more than others.
        result.failure = "side " + std::to_string(side + 1) + " of round " + std::to_string(r + 1) +
                         ": " + (why.empty() ? "no measure" : why);
        return result;
      }
      result.measures[side].push_back(*measure);
    }
  }
  return result;
}

std::vector<double> RatiosAgainst(const RoundsResult& result, size_t side, size_t reference) {
  std::vector<double> ratios;
  const std::vector<double>& a = result.measures.at(side);
  const std::vector<double>& b = result.measures.at(reference);
  // Stops at the shorter list, since a failed run can leave the two uneven.
  for (size_t r = 0; r < a.size() && r < b.size(); ++r) {
    // A round whose reference is not positive is left out, so positions in `ratios` need not be
    // round numbers.
    if (b[r] > 0) ratios.push_back(a[r] / b[r]);
  }
  return ratios;
}

std::string RatioText(const Spread& spread) {
  char text[64];
  std::snprintf(text, sizeof text, "%.2fx (%.2f-%.2f)", spread.median, spread.low, spread.high);
  return text;
}

}  // namespace bench
