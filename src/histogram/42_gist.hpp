// The histogram: every valid window pair counted by coincidence class and
// normalised link, smoothed along the link axis and written to "rvd.txt" and
// to its copy named after the run's result file stem.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "io/console.hpp"
#include "state/working_state.hpp"

namespace nl {

// Counts of values, not largest values: classes 0..20 are 21 classes.
constexpr int kCoincidenceClasses = 21;           // coincidence classes 0..20
constexpr int kCountedLinks = 221;                // room for link values 0..220
constexpr int kFileLinks = 201;                   // link values 0..200 in the file
constexpr int kLargestFileLink = kFileLinks - 1;  // 200

using PairHistogram = std::array<std::array<int32_t, kCountedLinks>, kCoincidenceClasses>;
using SmoothedHistogram = std::array<std::array<int32_t, kFileLinks>, kCoincidenceClasses>;

// The five-value moving mean of link values R = 3..197 (integer division);
// rows 0, 1, 2, 198, 199 and 200 stay as they are.
void smooth_histogram(const PairHistogram& counts, SmoothedHistogram& smoothed);

// One record of the data file: the 21 classes of link value R, 9 characters
// each, values above 99999999 shown as 99999999.
std::string histogram_record(const SmoothedHistogram& smoothed, int R);

void unit_42_gist(WorkingState& state, Io& io);

// The counting of the histogram, without its files: every valid window pair
// by coincidence class and normalised link (links above 200 counted at 195),
// the largest link, the number clipped, and the smoothed histogram; told on
// the console and in `log` as the stage tells them.
struct PairCounts {
  std::unique_ptr<PairHistogram> counts;
  std::unique_ptr<SmoothedHistogram> smoothed;
  int32_t largest_link = 0;
  int32_t clipped_links = 0;
};
PairCounts count_window_pairs(WorkingState& state, Io& io, OutFile& log);
// The stage (unit_42_gist), giving its counts.
PairCounts histogram_stage(WorkingState& state, Io& io);

}  // namespace nl
