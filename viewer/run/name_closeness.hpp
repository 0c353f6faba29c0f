// How alike the names of the two lists are under each weight mode: the share
// of (working name, linking name) pairs whose closeness passes the cut-off,
// from the program's own list loading and distance stage (the library
// interface, api/run.hpp) on the folder's lists.
#pragma once

#include <optional>
#include <string>

#include "viewer/run/recompute.hpp"

namespace nl::view {

struct CloseNameShares {
  double unit_weights = 0;                 // weight mode 1
  std::optional<double> phonetic_weights;  // weight mode 2 (70 in the result names), when computed
};

// Both shares, from the folder's lists alone (the page's fallback when the
// run cannot be recomputed); nullopt (with `why`) when the lists cannot be
// loaded.
std::optional<CloseNameShares> close_name_shares(const std::string& folder, int simplification_mode,
                                                 std::string& why);
// The share in one weight mode (1 or 70) for a recomputed run: its own
// mode's from its own distances, the other's by the distance stage alone.
// Throws api::RunError.
double close_name_share(const Recomputation& run, int weights_mode);

// The rule that reads these shares is too_alike_note (figures/advice.hpp).

}  // namespace nl::view
