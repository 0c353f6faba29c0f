// The parameter file "rv-param.txt" as the link counting stage reads it.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "io/finding.hpp"
#include "io/marker_search.hpp"
#include "io/record_io.hpp"

namespace nl {

struct LinkParameters {
  int32_t np = 0;     // radius of the neighbourhood in the linking list
  int32_t k = 0;      // half-width of the window over the working list
  double AVL = 0.0;   // mean link value of the normalisation
  int32_t istep = 0;  // band around each threshold, in percent
};

// What the reading found, without a word to the console or the log: the
// values, where each was found (np, k, AVL, istep), and one warning per
// marker passed over because the record after it held no value.
struct LinkParameterReading {
  LinkParameters values;
  std::array<MarkedValue, 4> places;
  std::vector<Finding> passed_over;  // kind "param.passed_over"
};

// Reads the parameters in file order: each is the first value of the record
// after a marker record (first value beginning with "#"). A value that
// cannot be read passes its marker over and the search goes on for the same
// parameter; at the end of the file the reading stops and the parameters
// not found stay 0.
LinkParameterReading read_link_parameter_file(InFile& in);

// The stage's reading: as above, with np, k and istep echoed as they are
// read, first to the log and then to the console.
LinkParameters read_link_parameters(InFile& in, OutFile& log, OutFile& console);

}  // namespace nl
