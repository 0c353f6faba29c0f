// Fuzz target: the threshold file "rv-porog.txt". The reader runs on the
// bytes in memory; every threshold it gives is widened into its band for a
// few band widths, the largest included; then the whole links-table step
// runs on the bytes as the file in a private working directory over the
// worked example of the walk (codes 1 2 1 3 2, k = 1).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "io/console.hpp"
#include "fuzz_support.hpp"
#include "matrix/51_sviazi.hpp"
#include "state/working_state.hpp"

namespace {

nl::WorkingStatePtr g_state;

void set_worked_example(nl::WorkingState& s) {
  const int32_t codes[] = {1, 2, 1, 3, 2};
  nl::WalkTables& w = s.walk;
  w.k = 1;
  w.np = 1;
  w.istep = 10;
  w.AVL = 50.0;
  w.ismax = 5;
  w.XNORMA = 400.0;
  w.working_list_length = 5;
  for (int p = 1; p <= 5; ++p) {
    w.working_list_codes[p] = codes[p - 1];
    w.working_list_years[p] = 1500 + p;
  }
  s.lists.koldif_1 = 3;
  s.links.name_links[1][3] = 0.5f;
  s.links.name_links[2][3] = 0.25f;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("NAMELINKS_THREADS", "1", 1);
  nl::fuzz::enter_private_directory();
  g_state = nl::make_working_state();
  set_worked_example(*g_state);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  try {
    nl::InFile in = nl::InFile::memory(bytes, "rv-porog.txt");
    const nl::ThresholdFile file = nl::read_threshold_file(in);
    for (int32_t istep : {0, 10, 100, std::numeric_limits<int32_t>::max()}) {
      for (int32_t t : file.thresholds) {
        // Group thresholds are taken as they are, negative ones included:
        // the band must only be formed without overflow.
        const nl::ThresholdBand b = nl::threshold_band(istep, t);
        if (nl::link_class(b.threshold, b) > 3) __builtin_trap();
      }
    }
  } catch (const nl::StopRun&) {
  }

  nl::fuzz::write_bytes("rv-porog.txt", bytes);
  nl::Io io(nl::OutFile::memory(), nl::InFile::memory("", "console"), nl::ConsoleAlphabets{});
  try {
    nl::unit_51_sviazi(*g_state, io);
  } catch (const nl::StopRun&) {
  } catch (const nl::IoFailure&) {
  }
  return 0;
}
