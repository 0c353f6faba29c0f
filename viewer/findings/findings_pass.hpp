// A finished matrix pass of a run folder, recomputed and checked: the files
// that make a pass, its 21 thresholds, and one walk over the recomputed
// window pairs that checks every link class against the pass's
// black-and-white image (and against "sviazi.txt" when it is still there).
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>

#include "viewer/run/recompute.hpp"

namespace nl::view {

// A folder or file that cannot be used for the findings; the message names
// the file and says what is wrong, in Russian and then in English.
struct FindingsError : TwoLanguageError {
  using TwoLanguageError::TwoLanguageError;
};

// The files of one matrix pass: "#<name>.bmp" (the black-and-white image),
// "@<name>.bmp" (the grey image) and "$<name>.txt" (the report), where
// <name> is the 27-character result stem, "_" and the first six thresholds
// in three digits each.
struct PassFiles {
  std::filesystem::path folder;
  std::string name;  // stem + "_" + 18 characters
  StemFields stem;
  std::filesystem::path bw_image, grey_image, report;
  int32_t passes_in_folder = 0;  // black-and-white images of passes in the folder
};

// The pass whose black-and-white image was written last (ties: the larger
// name); nullopt when the folder holds no image of a pass.
std::optional<PassFiles> newest_pass(const std::filesystem::path& folder);

// The 21 thresholds of the pass: from its report ("Пороги:" line) when it is
// there and readable, else from "rv-porog.txt"; either way they must agree
// with the six in the pass's name. `origin` names the file they came from.
// Throws FindingsError.
std::array<int32_t, 21> pass_thresholds(const PassFiles& pass, std::string& origin);

// Recomputes the run of the pass (Recomputation::run with the stem's modes)
// and checks that it gives the pass's stem. Throws FindingsError.
// With `keep_link_inputs` the tables the link counting starts from stay
// (for the permutation test of the linking list).
Recomputation recompute_pass(const PassFiles& pass, bool keep_link_inputs = false);

// Walks the recomputed window pairs with the pass's thresholds, handing every
// row (its classes and its strong pairs, findings/classified_walk.hpp) to
// on_row, and checks each pair's class against the black-and-white image
// (black exactly where the class is 2 or 3, white everywhere else) and, when
// the folder still holds "sviazi.txt", against its classes. Throws
// FindingsError after the walk when anything differs (the inputs were
// changed since the pass) or when the image or "sviazi.txt" is damaged; the
// counts by class for `count_sets` (with `counts`) are complete once the
// walk has run, whatever it found.
void walk_checked(const PassFiles& pass, const Recomputation& run,
                  const std::array<int32_t, 21>& thresholds,
                  const std::function<void(const StrongRow& row)>& on_row,
                  std::span<const std::array<int32_t, 21>> count_sets = {}, PairClassCounts* counts = nullptr);

}  // namespace nl::view
