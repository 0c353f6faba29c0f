// Repeated stretches: the working list aligned with itself.
//
// For every offset d >= 2k + 1 between list positions (in the program's
// order, as the walk sees them), positions p and p + d are compared: +1 when
// both hold the same name code, minus the mismatch score (0.5 unless set)
// when they do not; a separator at either position ends a run. Along each
// offset the runs are the maximal-scoring stretches found by a running sum
// that restarts whenever it falls to 0 or below (so a run begins and ends
// with the same name), and a run is a candidate when it scores at least the
// minimum (6 unless set). Candidates are taken best first; a candidate
// whose two stretches both overlap those of a repeat already taken is the
// same repeat seen at a neighbouring offset (or a part of it) and is
// dropped, so each repeat is reported once.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "state/working_state.hpp"

namespace nl {

constexpr double kDefaultRepeatMinScore = 6.0;
constexpr double kDefaultRepeatMismatch = 0.5;

struct RepeatedStretch;

struct RepeatOptions {
  double min_score = kDefaultRepeatMinScore;
  double mismatch = kDefaultRepeatMismatch;  // subtracted for different names
  int32_t top = 0;                           // rows kept, all when <= 0
  // When given, asked about every repeat chosen: one it refuses is left out
  // before the top is taken.
  std::function<bool(const RepeatedStretch&)> keep;
};

struct RepeatedStretch {
  int32_t a_from, a_to;  // positions of the earlier stretch
  int32_t b_from, b_to;  // the later one: a_from + offset .. a_to + offset
  int32_t offset;
  double score;
  int32_t same_names;  // positions p with the same name at p + offset
  std::optional<double> p_value;  // from a permutation test, when one ran
  int32_t permutations = 0;  // of that test
};

// From walk.working_list_codes (-1 at a separator), walk.working_list_length
// and the window half-width k (offsets from 2k + 1). Ranked by score, then
// length, then earlier positions.
std::vector<RepeatedStretch> find_repeats(const WalkTables& w, int32_t k, const RepeatOptions& options);

}  // namespace nl
