// The parameter file "rv-param.txt" as the link counting stage reads it.
#pragma once

#include <cstdint>

#include "io/record_io.hpp"

namespace nl {

struct LinkParameters {
  int32_t np = 0;     // radius of the neighbourhood in the linking list
  int32_t k = 0;      // half-width of the window over the working list
  double AVL = 0.0;   // mean link value of the normalisation
  int32_t istep = 0;  // band around each threshold, in percent
};

// Reads the parameters in file order: each is the first value of the record
// after a marker record (first value beginning with "#"). A value that
// cannot be read passes its marker over and the search for the same
// parameter goes on; at the end of the file the reading stops and the
// parameters not found stay 0. np, k and istep are echoed as they are read,
// first to the log and then to the console.
LinkParameters read_link_parameters(InFile& in, OutFile& log, OutFile& console);

}  // namespace nl
