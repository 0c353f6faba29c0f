// Small hand-made and random states for the link counting tests, and an
// in-process run of the stage in a temporary directory.
#pragma once

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "io/console.hpp"
#include "support/records.hpp"
#include "state/working_state.hpp"

namespace nl::test {

// Fills the linking list with the given distinct-name codes (0 = separator)
// and gives the names their linking codes in order of first occurrence, as
// the list loading stage does. Names 1..koldif_1 are working-list names.
void set_linking_list(ListTables& lists, const std::vector<int32_t>& codes, int32_t koldif_1);

// Closeness of working code u to linking code c (column 0: pkrat_1 of u).
inline void set_closeness(WorkingState& st, int32_t u, int32_t c, float x) {
  st.distance.name_closeness[u][c] = x;
}

// A random state: a linking list of `positions` entries drawn from
// `names` distinct names (the first koldif_1 of them working-list names)
// with separators, closeness 0 or in 0.6..1 with the given share of
// non-zeros, and pkrat_1 the closeness-weighted counts, a few of them set
// to 0 or to 1.5.
WorkingStatePtr random_state(std::mt19937& rng, int32_t koldif_1, int32_t names, int32_t positions,
                             double separator_share, double closeness_share);

struct StageRun {
  std::string console;              // what the stage printed
  std::optional<std::string> log;   // temp-30n.txt, when it was written
  std::optional<std::string> stop;  // the stop message, when it stopped
  std::optional<std::string> failure;  // an I/O failure that ended it or was kept for main
};

// Runs the stage in a fresh temporary directory holding "rv-param.txt" with
// the given contents (none when nullopt).
StageRun run_stage(WorkingState& st, const std::optional<std::string>& param_file);

// The console form of a Russian message: one blank and the CP1251 text
// blank-padded to 64 characters (the test console has no alphabets, so
// nothing is recoded).
std::string russian_line(const std::string& utf8);

}  // namespace nl::test
