// Linked stretch pairs of a matrix pass.
//
// In the matrix of window pairs (i, j), i < j, a pair is strong when its link
// class is 2 or 3 (black in the black-and-white image) and its windows do not
// overlap (j - i >= 2k + 1). A linked stretch pair is a maximal 8-connected
// region of strong pairs: stretch A covers the working-list positions of its
// first windows (smallest i to largest i + 2k), stretch B those of its second
// windows. Its score is the sum, over its pairs, of the normalised link above
// the pair's threshold (the threshold of the pair's coincidence class); the
// regions are ranked by score, largest first.
//
// The names behind a region: the walk's link of a pair is a sum of links
// between each name u of the first window and each name c new in the second
// (see histogram/window_pair_terms.hpp); normalised, the term of (u, c) is
// XNORMA / (t1 t2) x link(u, c). The contribution of a name pair to the
// region is the sum of its normalised terms over the region's pairs; its
// share is that contribution divided by the region's normalised link (the
// sum of XNORMA / (t1 t2) x S over the pairs, before truncation).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "findings/classified_walk.hpp"
#include "state/working_state.hpp"

namespace nl {

// Regions whose score is below this are left out unless a smaller minimum
// is asked for: about two pairs well above their threshold.
constexpr int64_t kDefaultStretchMinScore = 20;
// Rows kept at most, whatever the top asked for.
constexpr int32_t kMaxStretchRows = 100000;
// Name pairs listed per region.
constexpr int32_t kTopNamePairs = 5;

struct StretchRun {
  int32_t i, j_from, j_to;  // the strong pairs (i, j_from..j_to) of one row
};

struct NamePairShare {
  int32_t a, b;  // name codes: a in a first window, b new in a second window
  double share;  // of the region's normalised link, 0..1
};

struct StretchPair {
  int32_t a_from, a_to, b_from, b_to;  // list positions of the two stretches
  int32_t i_from, i_to, j_from, j_to;  // window starts (the region's bounding box)
  int64_t pairs = 0, class3_pairs = 0;
  double mean_link = 0;  // mean normalised link (as the links table truncates it)
  int32_t max_link = 0;
  int64_t score = 0;
  double exact_link = 0;  // sum of the untruncated normalised links
  std::vector<StretchRun> runs;  // the region's cells, rows ascending, runs ascending
  std::vector<NamePairShare> top_names;  // largest share first
  std::vector<int32_t> shared_names;     // codes in both stretches, in order of A
  std::optional<double> p_value;         // from a permutation test, when one ran
  int32_t permutations = 0;  // of that test
};

// Fed with the rows of one classified walk (walk_classified) of `state`, in
// order; finish() ranks the regions and works out the names behind the
// first `top` of them (all when top <= 0; never more than kMaxStretchRows).
// Reads k, XNORMA and the coded working list of state.walk, koldif_1 and
// the link table of the working names; `state` must outlive the finder.
class StretchFinder {
 public:
  // `keep`, when given, is asked about every region (its stretches and
  // figures known, its names not yet): a region it refuses is left out
  // before the minimum score and the top are applied, and is not counted
  // in left_out().
  StretchFinder(const WorkingState& state, const std::array<int32_t, 21>& thresholds,
                int64_t min_score, int32_t top, std::function<bool(const StretchPair&)> keep = {});
  ~StretchFinder();
  StretchFinder(const StretchFinder&) = delete;
  StretchFinder& operator=(const StretchFinder&) = delete;

  void row(int32_t i, std::span<const PairValue> row);
  // The same for a row given by its strong pairs alone (link class 2 or 3,
  // j ascending), as walk_strong hands them over.
  void strong_row(int32_t i, std::span<const PairValue> strong);
  std::vector<StretchPair> finish();

  // The regions left out for scoring below the minimum (of those `keep`
  // let through), and the best score among them (0 when there were none); complete after finish().
  struct LeftOut {
    int64_t regions = 0;
    int64_t best_score = 0;
  };
  LeftOut left_out() const;

 private:
  struct Impl;
  Impl* impl_;
};

// The shares of the name pairs of one region, computed pair by pair from the
// walk's terms (window_pair_terms), every name pair with a nonzero
// contribution: the straightforward form of what finish() computes.
std::vector<NamePairShare> name_shares_pair_by_pair(const WorkingState& state, const StretchPair& region);

}  // namespace nl
