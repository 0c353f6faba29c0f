/*
 * Derives thresholds from histogram counts by measuring upper tails. The common threshold is
 * computed first from the pooled counts, since classes that are empty or too thin fall back on it.
 */
#include "matrix/threshold_suggestion.hpp"

namespace nl {

int32_t tail_threshold(const std::array<int64_t, kFileLinks>& n, int32_t share_bp) {
  int64_t total = 0;
  for (int64_t v : n) total += v;
  // Without this exit an empty column would pass every test below and yield 0, a valid threshold.
  if (total == 0) return -1;
  // Walk down from the top: tail = pairs above T. The answer is the smallest
  // T whose tail still fits, and the tail only grows as T falls.
  int64_t tail = 0;
  int32_t best = kLargestFileLink;
  for (int32_t t = kLargestFileLink; t >= 0; --t) {
    // At the top value the tail is empty, and n[t + 1] would lie past the array.
    if (t < kLargestFileLink) tail += n[t + 1];
    // With 100 pairs and a share of 500, a tail of 5 fits (50000 <= 50000) and 6 does not.
    if (tail * 10000 <= static_cast<int64_t>(share_bp) * total) {
      best = t;
    } else {
      break;
    }
  }
  return best;
}

std::array<int64_t, kFileLinks> pooled_counts(const FileHistogramCounts& counts) {
  std::array<int64_t, kFileLinks> sum{};
  for (const auto& row : counts)
    for (int r = 0; r < kFileLinks; ++r) sum[r] += row[r];
  return sum;
}

ThresholdSuggestion suggest_thresholds(const FileHistogramCounts& counts, int32_t share_bp) {
  ThresholdSuggestion s;
  s.share = share_bp;
  const int32_t common = tail_threshold(pooled_counts(counts), share_bp);
  if (common < 0) {
    s.common = kLargestFileLink;
    s.common_origin = SuggestionOrigin::none;
  } else {
    s.common = common;
    s.common_origin = SuggestionOrigin::own_tail;
  }
  for (int c = 0; c < kCoincidenceClasses; ++c) {
    int64_t class_total = 0;
    for (int64_t v : counts[c]) class_total += v;
    const int32_t own = tail_threshold(counts[c], share_bp);
    // At a share of 500, 99 pairs give 49500 < 50000 and are too few; 100 are enough.
    const bool too_few = own >= 0 && share_bp > 0 && class_total * share_bp < kMinTailPairs * 10000;
    if (too_few) {
      s.threshold[c] = s.common;
      s.origin[c] = SuggestionOrigin::too_few;
    } else if (own >= 0) {
      s.threshold[c] = own;
      s.origin[c] = SuggestionOrigin::own_tail;
    } else {
      s.threshold[c] = s.common;
      s.origin[c] = common < 0 ? SuggestionOrigin::none : SuggestionOrigin::pooled;
    }
  }
  return s;
}

}  // namespace nl
