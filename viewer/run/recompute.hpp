// Recomputation of a run from a folder's input files, with the program's own
// stages (the core library), so that every figure the viewer reports about a
// matrix pass is the figure the run itself had.
//
// Use:
//
//   std::optional<nl::StemFields> stem = nl::view::parse_result_stem("0012_0345_L2_05-03-01-70-08");
//   nl::view::Recomputation run = nl::view::Recomputation::run(folder, *stem);
//   run.walk(thresholds, [&](int32_t i, std::span<const nl::PairValue> row) { ... });
//
// run() prepares the run through the library interface (api/run.hpp) from
// the input files of the folder (the two lists, the two letter tables and
// "rv-param.txt") with the simplification mode and weight mode of the stem:
// the list loading, the distances in that one weight mode, the link counting
// without its log and the normalisation. Nothing in `folder` is read but
// those five files, nothing anywhere is written, and the process's working
// folder is never changed.
//
// Memory: while the stages run, the program's own working state; once the
// links are counted the pages of the tables the walk does not need are given
// back, and what is kept (the lists, the coded working list, the link table
// of the working names) is about 40 MB at full capacity, plus the walk's own
// copy of the link table while a walk runs.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "api/run.hpp"
#include "findings/classified_walk.hpp"
#include "histogram/result_file_stem.hpp"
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
  // The years the list file gives the entry at position p (1..n): its first
  // year (year_from) and its last year (year_to), as read.
  float position_first_year(int32_t p) const { return position_years_[size_t(p)].first; }
  float position_last_year(int32_t p) const { return position_years_[size_t(p)].second; }

  // The recomputed state: lists (records, dictionary, positions), walk
  // tables (k, np, AVL, istep, codes, years, ismax, XNORMA), the link table
  // of the working names, iepsd and weights_mode. The other tables are zero.
  const WorkingState& state() const { return run_->state(); }
  int32_t n() const { return run_->n(); }
  int32_t k() const { return run_->k(); }
  // The run itself, for the findings and the shares of close names.
  api::Run& run() const { return *run_; }
  // The state for the permutation test, which permutes the lists in place
  // and puts them back before it returns.
  WorkingState& state_to_permute() const { return run_->state_to_permute(); }
  // Number of window start positions, n - 2k (0 or less: no pairs).
  int32_t window_starts() const { return n() - 2 * k(); }

  // The stem the run would give its results (27 characters).
  std::string stem() const;

  // Runs the window-pair walk once and hands every row i = 1..N, in order,
  // to on_row with the pairs (i, i..N): the link class of each valid pair is
  // the one the links table gives it with these 21 thresholds and the run's
  // istep (findings/classified_walk.hpp). Uses NAMELINKS_THREADS workers;
  // the result is the same for any number.
  void walk(const std::array<int32_t, 21>& thresholds,
            const std::function<void(int32_t i, std::span<const PairValue> row)>& on_row) const;
  // The same walk handing over each row's classes and strong pairs alone.
  // With `counts`, the same walk counts the pairs by class for `count_sets`.
  void walk_strong(const std::array<int32_t, 21>& thresholds,
                   const std::function<void(const StrongRow& row)>& on_row,
                   std::span<const std::array<int32_t, 21>> count_sets = {}, PairClassCounts* counts = nullptr) const;

 private:
  Recomputation() = default;
  std::unique_ptr<api::Run> run_;
  std::vector<std::string> position_names_;
  std::vector<std::pair<float, float>> position_years_;
};

}  // namespace nl::view
