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

// A middle year of the working list as the walk takes it: truncated toward
// zero, years beyond the 32-bit range saturated.
int32_t whole_year(float year);
// The first middle year of a segment must not lie below this one (nor a
// middle year below the one before it): otherwise "List was not ordered".
constexpr int32_t kEarliestMiddleYear = -10000000;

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

// The working list of state.lists as codes (-1 at a separator) and whole
// years in state.walk (working_list_length, working_list_codes,
// working_list_years), checking that the years never decrease inside a
// segment (a stop otherwise); each separator is told on the console and in
// `log`. The first step of the normalisation after its parameters.
void scan_working_list(WorkingState& state, Io& io, OutFile& log);

void unit_41_norma(WorkingState& state, Io& io);

// The normalisation proper, after the parameters and the coded working list:
// one walk over all window pairs gives ismax and XNORMA (state.walk), told
// on the console and in `log`; stops when every link is zero. Depends on the
// order of the coded working list and on nothing the earlier stages made
// from that order, so a reordered list is normalised by this alone.
void normalise(WorkingState& state, Io& io, OutFile& log);

}  // namespace nl
