// Recomputation of a run from a folder's input files, with the program's own
// stages (the core library), so that every figure the viewer reports about a
// matrix pass is the figure the run itself had.
//
// Use:
//
//   std::optional<nl::StemFields> stem = nl::view::parse_result_stem("0012_0345_L2_05-03-01-70-08");
//   nl::view::Recomputation run = nl::view::Recomputation::run(folder, *stem);
//   run.walk(thresholds, [&](int32_t i, std::span<const nl::view::PairValue> row) { ... });
//
// run() copies the input files of the folder (the two lists, the two letter
// tables and "rv-param.txt") into a private temporary folder, runs there the
// list loading, the distances, the link counting and the normalisation with
// the simplification mode and weight mode of the stem, and removes that
// folder again: nothing in `folder` is read but those five files, and nothing
// in it is written. The stages' console output is thrown away.
//
// Memory: while the stages run, the program's own working state; afterwards
// the pages of the tables the walk does not need are given back, and what
// is kept (the lists, the coded working list, the link table of the working
// names) is about 40 MB at full capacity, plus the walk's own copy of the
// link table while a walk runs.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "histogram/result_file_stem.hpp"
#include "histogram/window_pair_walk.hpp"
#include "state/working_state.hpp"

#include "viewer/texts/say.hpp"

namespace nl::view {

// An input that does not allow the recomputation: a missing or unreadable
// file, or inputs on which the program itself stops (its message is quoted).
// The message is in Russian and in English.
struct RecomputeError : TwoLanguageError {
  using TwoLanguageError::TwoLanguageError;
};

// The fields of a 27-character result stem "LLLL_MMMM_L2_KK-NN-SS-WW-EE"
// (list numbers, k, np, simplification mode, weights mode 01 or 70, closeness
// cut-off in tenths). A field written as asterisks (a value that did not
// fit, such as k = 200) reads as -1; the simplification and weights modes
// must be digits. nullopt when `stem` does not have that layout.
std::optional<StemFields> parse_result_stem(std::string_view stem);

// One window pair of the walk with the figures of the links table.
struct PairValue {
  WindowPair pair;            // as the walk hands it over (i, j, valid, t1, t2, S, count)
  int32_t coincidence_class;  // coincidence_count x 20 / ismax; 0 for an invalid pair
  int32_t normalised_link;    // XNORMA / (t1 t2) x S truncated; 0 for an invalid pair
  int32_t link_class;         // 0..3 for the thresholds given to walk(); 0 when invalid
};

class Recomputation {
 public:
  // Recomputes lists, codes, distances, links and the normalisation from the
  // input files in `folder` with the modes of `stem` (its k and np are not
  // used: they come from "rv-param.txt"; compare them with stem_matches()).
  // Throws RecomputeError.
  // With keep_link_inputs the closeness tables (name_closeness with pkrat_1,
  // closeness_percent) stay, so that the links can be counted again from a
  // permuted linking list; otherwise their pages are given back.
  static Recomputation run(const std::string& folder, const StemFields& stem, bool keep_link_inputs = false);
  // Only the list loading with the given simplification mode, for what needs
  // no links: the lists and the coded working list with its whole years
  // (working_list_codes, working_list_years, working_list_length) as the
  // normalisation makes them; k is left 0. Reads only the two lists and the
  // two letter tables. Throws RecomputeError.
  static Recomputation run_lists(const std::string& folder, int32_t simplification_mode);

  // The name of list position p (1..n) as the list spells it, in capitals
  // and CP1251, before any simplification; a separator's text as read.
  const std::string& position_name(int32_t p) const { return position_names_[size_t(p)]; }

  // The recomputed state: lists (records, dictionary, positions), walk
  // tables (k, np, AVL, istep, codes, years, ismax, XNORMA), the link table
  // of the working names, iepsd and weights_mode. The other tables are zero.
  const WorkingState& state() const { return *state_; }
  // The same for the permutation test, which permutes the lists in place and
  // puts them back before it returns.
  WorkingState& state_to_permute() const { return *state_; }
  int32_t n() const { return state_->walk.working_list_length; }
  int32_t k() const { return state_->walk.k; }
  // Number of window start positions, n - 2k (0 or less: no pairs).
  int32_t window_starts() const { return n() - 2 * k(); }

  // The stem the run would give its results (27 characters).
  std::string stem() const;

  // Runs the window-pair walk once and hands every row i = 1..N, in order,
  // to on_row with the pairs (i, i..N): the link class of each valid pair is
  // the one the links table gives it with these 21 thresholds and the run's
  // istep. Uses NAMELINKS_THREADS workers; the result is the same for any
  // number.
  void walk(const std::array<int32_t, 21>& thresholds,
            const std::function<void(int32_t i, std::span<const PairValue> row)>& on_row) const;

 private:
  Recomputation() = default;
  WorkingStatePtr state_;
  std::vector<std::string> position_names_;
};

}  // namespace nl::view
