// The threshold suggestion rule: the thresholds of a matrix pass read off
// the histogram of a run, one per coincidence class, so that in each class
// an upper tail of a given share of its window pairs lies above its
// threshold. The histogram page, namelinks-view --write-thresholds and the
// survey take their suggestions from here.
#pragma once

#include <array>
#include <cstdint>

#include "histogram/42_gist.hpp"

namespace nl {

// The counts of a histogram file ("rvd.txt"): [class 0..20][link value 0..200].
using FileHistogramCounts = std::array<std::array<int64_t, kFileLinks>, kCoincidenceClasses>;

// The rule for one column of counts n[0..200] with total N > 0 and a share P
// (in hundredths of a percent, 500 = 5%): the smallest link value T in
// 0..200 such that the pairs with a link value above T are at most P percent
// of N:
//     sum(n[T+1..200]) * 10000 <= P_bp * N.
// T = 200 always qualifies, so there is always an answer when N > 0.
// Returns -1 when N = 0 (no pairs, nothing to suggest).
int32_t tail_threshold(const std::array<int64_t, kFileLinks>& n, int32_t share_bp);

// Counts of all classes added together, for the one common threshold.
std::array<int64_t, kFileLinks> pooled_counts(const FileHistogramCounts& counts);

// own_tail: the class's own pairs; pooled: the common threshold, because the
// class has no pairs; too_few: the common threshold, because the class's
// upper tail would hold fewer than kMinTailPairs pairs; none: no pairs at all.
enum class SuggestionOrigin { own_tail, pooled, too_few, none };

// A class gets a threshold of its own only when its upper tail of P percent
// holds at least this many pairs: N x P / 100 >= 5 (with P = 0 every class
// with pairs keeps its own).
constexpr int64_t kMinTailPairs = 5;

struct ThresholdSuggestion {
  int32_t share = 0;  // hundredths of a percent
  // Per class: the threshold and where it comes from. A class without pairs
  // takes the common threshold (pooled), so does a class with too few
  // (too_few); when the whole histogram is empty every class gets 200 (none).
  std::array<int32_t, kCoincidenceClasses> threshold{};
  std::array<SuggestionOrigin, kCoincidenceClasses> origin{};
  int32_t common = 0;  // the one threshold for every class
  SuggestionOrigin common_origin = SuggestionOrigin::own_tail;
};

ThresholdSuggestion suggest_thresholds(const FileHistogramCounts& counts, int32_t share_bp);

}  // namespace nl
