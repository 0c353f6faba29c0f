// The normalisation: the run parameters, the coded working list with its
// years, and from one walk over all window pairs the largest coincidence
// count ismax and the factor XNORMA that brings the mean pair link to AVL.
#pragma once

#include <array>
#include <cstdint>

#include "io/console.hpp"
#include "io/finding.hpp"
#include "io/marker_search.hpp"
#include "state/working_state.hpp"

namespace nl {

// The four run parameters as the normalisation reads them from
// "rv-param.txt", without a word to the console or the log: np, k, AVL and
// istep in this order, each the first value of the record after a marker.
// Any record that cannot be read, a value that cannot be converted or the
// end of the file before all four stops the stage; `failure` then says
// which parameter and where ("param.value", "param.missing",
// "param.unreadable"). Values not read stay -1.
struct NormaParameters {
  int32_t np = -1;
  int32_t k = -1;
  double AVL = -1.0;
  int32_t istep = -1;
  std::array<MarkedValue, 4> places;
  Finding failure;
};
NormaParameters read_norma_parameters(InFile& in);

// The first parameter the normalisation refuses once all four are read:
// "param.negative" (any of them below 0) or "param.k_large" (k above 200),
// with the parameter's name and value; empty when all are accepted.
Finding refused_norma_parameter(const NormaParameters& p);

void unit_41_norma(WorkingState& state, Io& io);

}  // namespace nl
