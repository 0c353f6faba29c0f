// Fuzz target: the list loading stage on arbitrary list files. The input is
// cut at its first form feed into "rv-spsk-1.TXT" and "rv-spsk-2.TXT" (an
// input without one is used for both lists); the stage runs in a private
// working directory with the standard letter tables and a memory console
// whose answer is the simplification mode (the input size modulo 3).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "io/console.hpp"
#include "fuzz_support.hpp"
#include "lists/10_uprcod.hpp"
#include "state/working_state.hpp"

namespace {

nl::ConsoleAlphabets g_alphabets;

// A coded list must keep the stage's invariants, whatever the files held.
void check_lists(const nl::ListTables& t) {
  if (t.kolnam_1 < 0 || t.kolnam_1 >= nl::cap::kWorkingEntries) __builtin_trap();
  if (t.kolnam_2 < 0 || t.kolnam_2 >= nl::cap::kLinkingEntries) __builtin_trap();
  if (t.koldif_1 > nl::cap::kWorkingDistinct || t.koldif > nl::cap::kDistinct) __builtin_trap();
  if (t.koldif_1 > t.koldif || t.koldif_2 > t.koldif) __builtin_trap();
  int64_t names_2 = 0;
  for (int32_t j = 1; j <= t.kolnam_2; ++j) {
    const int32_t c = t.linking_positions[j].name_code;
    if (c < 0 || c > t.koldif) __builtin_trap();
    if (c > 0) {
      ++names_2;
      const int32_t m = t.linking_code_of_name[c];
      if (m < 1 || m > t.koldif_2 || t.linking_distinct_names[m] != c) __builtin_trap();
    }
  }
  int64_t counted = 0;
  for (int32_t m = 1; m <= t.koldif_2; ++m) counted += t.linking_name_counts[m];
  if (counted != names_2) __builtin_trap();
  for (int32_t p = 1; p <= t.kolnam_1; ++p) {
    const int32_t c = t.working_positions[p].name_code;
    if (c < 0 || c > t.koldif_1) __builtin_trap();
    // Inside a segment the middle years never decrease.
    if (p > 1 && c > 0 && t.working_positions[p - 1].name_code > 0 &&
        t.working_positions[p].mid_year < t.working_positions[p - 1].mid_year) {
      __builtin_trap();
    }
  }
  for (int32_t c = 1; c <= t.koldif; ++c) {
    if (t.distinct_name_lengths[c] < 0 || t.distinct_name_lengths[c] > nl::cap::kNameLen) {
      __builtin_trap();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  nl::fuzz::start_stage_target();
  g_alphabets = nl::fuzz::install_standard_alphabets();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  nl::WorkingState& state = nl::fuzz::target_state();
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const size_t cut = bytes.find('\f');
  nl::fuzz::write_bytes("rv-spsk-1.TXT", bytes.substr(0, cut));
  nl::fuzz::write_bytes("rv-spsk-2.TXT", cut == std::string::npos ? bytes : bytes.substr(cut + 1));

  std::memset(static_cast<void*>(&state.lists), 0, sizeof(nl::ListTables));
  // A list at its size limit waits for one console line before it stops.
  const std::string answers = std::to_string(size % 3) + "\n";
  nl::Io io = nl::fuzz::memory_io(answers, g_alphabets);
  if (nl::fuzz::completes([&] { nl::unit_10_uprcod(state, io); })) check_lists(state.lists);
  return 0;
}
