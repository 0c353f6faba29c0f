// The threshold file "rv-porog.txt", read at the start of every matrix pass.
#pragma once

#include <array>
#include <cstdint>

#include "io/finding.hpp"
#include "io/record_io.hpp"

namespace nl {

// The thresholds of the 21 coincidence classes as the threshold file gives
// them. A marker is a record whose first item begins with "#". After the
// first marker comes one integer T: 0..200 is the threshold of every class
// (common = true, nothing more is read); any other value selects three groups
// of seven integers, each after its own marker (classes 0..6, 7..13, 14..20).
struct ThresholdFile {
  std::array<int32_t, 21> thresholds{};
  bool common = false;
};

// The reading without a word to the console or the log. A read that fails or
// meets the end of the file leaves `failure` set: its group (0 for the first
// value, 1..3 for the groups) and its position in the group (1..7) are its
// first two arguments. The records of the four markers (0: not reached).
struct ThresholdReading {
  ThresholdFile file;
  std::array<int64_t, 4> marker_records{};
  Finding failure;
};
ThresholdReading read_threshold_records(InFile& in);

// The matrix stage's reading: a failure stops the run with
// "ERROR reading rv-porog.TXT (sviazi)".
ThresholdFile read_threshold_file(InFile& in);

}  // namespace nl
