// The stem that names the results of a run, and its round trip through a
// scratch file.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "io/run_files.hpp"
#include "state/working_state.hpp"

namespace nl {

struct StemFields {
  int32_t list_number_1, list_number_2, k, np, simplification_mode, weights_mode, iepsd;
};

// The stem's fields from the run's state, with the given k and np (the
// matrix steps name their results after their own copies of them).
StemFields stem_fields(const WorkingState& state, int32_t k, int32_t np);

// The 27-character stem, e.g. 0012_0345_L2_05-03-01-70-08; a value that does
// not fit its field (or is negative) is written as asterisks.
std::string result_file_stem(const StemFields& f);
// The stem followed by "_" and the first six thresholds in three digits each.
std::string result_file_stem_with_thresholds(const StemFields& f,
                                             const std::array<int32_t, 21>& thresholds);

// Writes `record` as one fixed-layout record to the scratch file, reads it
// back as one free-form 64-character text item, and deletes the scratch file
// unless keep_scratch. Returns the 64-character item.
std::string stem_through_scratch(RunFiles& files, const std::string& scratch_name, const std::string& record,
                                 bool keep_scratch = false);

}  // namespace nl
