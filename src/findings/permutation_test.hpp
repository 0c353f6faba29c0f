// The permutation test of the findings tables: how often chance alone gives a
// table row as strong as the one found.
//
// The nulls. A permutation draws the names anew within the segments of one
// list (shuffle.hpp): separators, segment boundaries and the years of the
// positions stay; only which name stands at which position changes.
//   - working (the default): the working list is permuted. What does not
//     depend on its order (the name codes, the distances, the simple and
//     indirect links of every name pair) stays; what does is recomputed for
//     each permutation: the walk, the normalisation (XNORMA and ismax of the
//     permuted list), the link classes with the pass's own 21 thresholds,
//     the regions and their scores, or the self-alignment of the repeats. It
//     destroys the order of the names within each segment and keeps how
//     often each name occurs in each segment: a row that beats it is more
//     than names that happen to be frequent in the same centuries.
//   - linking: the linking list is permuted and its simple links counted
//     anew (and from them the indirect links), the working list stays. It
//     asks whether the linking list's co-occurrences carry the link at all,
//     or only its names' frequencies.
//
// The statistic is the best score of the whole table (the largest region
// score; the largest repeat score). Row r's p-value is
//   (1 + the number of permutations whose best score is at least r's score) / (N + 1),
// the max-statistic form: it holds for the table as a whole (family-wise),
// not only for one row picked after looking. With N permutations the
// smallest p-value is 1 / (N + 1).
//
// From a run of the library interface (api/run.hpp):
//
//   nl::api::Run run = nl::api::Run::prepare(inputs, settings);   // for the linking null with
//                                                                 // Output::release_preparation_tables off
//   std::vector<nl::StretchPair> rows = run.stretches(thresholds, 0, 0);
//   std::vector<double> scores;  // the rows' scores, best first
//   for (const nl::StretchPair& r : rows) scores.push_back(double(r.score));
//   nl::findings::PermutationOptions o;  // N, seed, null, threads, progress
//   nl::findings::PermutationResult t =
//       nl::findings::stretch_permutation_test({run.state_to_permute(), thresholds}, scores, o);
//   // t.p_values[r] belongs to rows[r]; t.null_best and t.summary() describe the null.
//
// Exact and reproducible: permutation m's draws depend on the seed and m
// alone, every permutation is computed with the program's own walk in
// memory (no file is written and no folder is changed), so the same seed
// gives the same p-values on any machine and any number of threads.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "findings/repeats.hpp"
#include "findings/shuffle.hpp"
#include "findings/stretches.hpp"
#include "state/working_state.hpp"

namespace nl::findings {

enum class NullKind { working, linking };

// A default that answers in seconds on lists of a few hundred names and in
// minutes at full capacity, with p-values down to 0.001.
constexpr int32_t kDefaultPermutations = 999;
constexpr uint64_t kDefaultSeed = 1;

// Shuffles positions 1..n of a 1-based code table (the default:
// shuffle_within_segments with the separators of the list). Replaceable for
// the tests, which show that a broken shuffle is caught.
using Shuffle = std::function<void(int32_t* codes, int32_t n, SplitMix64& rng)>;

struct PermutationOptions {
  int32_t permutations = kDefaultPermutations;
  uint64_t seed = kDefaultSeed;
  NullKind null = NullKind::working;
  int threads = 0;  // 0: thread_count()
  // Called on the calling thread as permutations are done (done of total);
  // returning false stops the test (the result is then not complete).
  std::function<bool(int32_t done, int32_t total)> progress;
  Shuffle shuffle;  // empty: within the segments
};

struct NullSummary {
  double median = 0, p95 = 0, max = 0;
};

struct PermutationResult {
  std::vector<double> null_best;  // the best score of each permutation, in permutation order
  std::vector<double> p_values;   // one per row score given, in their order
  bool complete = false;          // false: stopped by the progress callback
  // Permutations that left the permuted list as it was (all of them when
  // every segment holds one distinct name, or when a shuffle is broken).
  int32_t unchanged = 0;
  NullSummary summary() const;
};

// (1 + #{m : null_best[m] >= score}) / (N + 1); 1 when N is 0.
double max_statistic_p_value(double score, std::span<const double> null_best);
// The same for many scores at once (the null sorted once).
std::vector<double> max_statistic_p_values(std::span<const double> scores, std::span<const double> null_best);
// The median (the mean of the two middle values for an even count), the 95th
// percentile (the value at rank ceil(0.95 N), 1-based, of the sorted null)
// and the largest value; all 0 for an empty null.
NullSummary summarise(std::span<const double> null_best);

// --- Linked stretch pairs ----------------------------------------------------

// The run a stretch test works on: a state recomputed up to the
// normalisation (lists, the walk tables with k, istep, AVL, the coded working
// list, XNORMA; the link table of the working names) and the pass's 21
// thresholds. For the linking null the distance tables (name_closeness with
// pkrat_1 in column 0) and the list tables of the linking list are needed
// too. The state's working list (and linking list) are permuted in place
// while the test runs and put back before it returns, also when it throws.
// `keep`, when given, is the table's filter (StretchFinder's): the
// statistic is then the best score of the regions it lets through.
struct StretchTestRun {
  WorkingState& state;
  std::array<int32_t, 21> thresholds;
  std::function<bool(const StretchPair&)> keep = {};
};

// The best region score of the run as it stands (the first row of the
// linked stretch pairs table with that filter; 0 when there is no region):
// the statistic of one permutation.
int64_t best_stretch_score(WorkingState& state, const std::array<int32_t, 21>& thresholds, int threads,
                           const std::function<bool(const StretchPair&)>& keep = {});

PermutationResult stretch_permutation_test(const StretchTestRun& run, std::span<const double> row_scores,
                                           const PermutationOptions& options);

// --- Repeated stretches ------------------------------------------------------

// The first row's score of the repeats table of `walk` with these options
// (find_repeats: the same minimum, mismatch and filter), 0 when the table
// is empty: the statistic of one permutation. A permutation whose best
// repeat scores below options.min_score counts as 0; the p-values of the
// rows, which all score at least that, are the same as without a minimum.
double best_repeat_score(const WalkTables& walk, int32_t k, const RepeatOptions& options);

// The working list of `walk` (working_list_codes, working_list_length) is
// copied and permuted; the walk tables are not changed. Only the working
// null exists for the repeats (the linking list plays no part in them).
// options.keep is called from several threads at once.
PermutationResult repeat_permutation_test(const WalkTables& walk, int32_t k, const RepeatOptions& repeat_options,
                                          std::span<const double> row_scores, const PermutationOptions& options);

}  // namespace nl::findings
