// In-process runs of the time matrix and image steps: a scratch working
// directory, a console in memory, and a working state filled by hand with
// what the earlier steps would leave.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "io/console.hpp"
#include "support/scratch_dir.hpp"
#include "io/record_io.hpp"
#include "state/working_state.hpp"

namespace nl::test {

inline Io memory_console() {
  return Io(OutFile::memory(), InFile::memory("", "console"), ConsoleAlphabets{});
}

// The links table file: one free-form integer record per value.
inline std::string links_table_text(const std::vector<int32_t>& values) {
  OutFile f = OutFile::memory();
  for (int32_t v : values) f.rec({v});
  return f.contents();
}

// Free-form records, as the console or a log holds them.
inline std::string records(std::initializer_list<std::initializer_list<FreeItem>> recs) {
  OutFile f = OutFile::memory();
  for (const auto& r : recs) f.rec(r);
  return f.contents();
}

// A state as the earlier steps leave it for a working list of n positions
// with half-width k: stem fields 0012_0345 k np 01 70 06, thresholds 1..21,
// 620 buckets, every bucket holding window start 1 (to be changed by the
// test), years all 1000 (step 0: no grid lines).
inline WorkingStatePtr matrix_state(int32_t n, int32_t k) {
  WorkingStatePtr s = make_working_state();
  s->lists.list_number_1 = 12;
  s->lists.list_number_2 = 345;
  s->lists.simplification_mode = 1;
  s->distance.weights_mode = 70;
  s->distance.iepsd = 6;
  s->walk.k = k;
  s->walk.np = 3;
  s->matrix.matrix_k = k;
  s->matrix.matrix_np = 3;
  s->walk.working_list_length = n;
  for (int32_t i = 1; i <= n; ++i) s->walk.working_list_years[i] = 1000;
  for (int32_t c = 0; c <= 20; ++c) s->matrix.threshold_table[c] = c + 1;
  s->matrix.Ldimm = 620;
  s->matrix.step = 0.0f;
  for (int32_t b = 1; b <= 620; ++b) {
    s->matrix.na[b] = 1;
    s->matrix.nb[b] = 1;
  }
  return s;
}

// The stem of matrix_state: 0012_0345_L2_kk-03-01-70-06_001002003004005006.
inline std::string matrix_state_stem(int32_t k) {
  std::string kk = (k < 10 ? "0" : "") + std::to_string(k);
  return "0012_0345_L2_" + kk + "-03-01-70-06_001002003004005006";
}

}  // namespace nl::test
