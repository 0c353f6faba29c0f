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

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  nl::fuzz::start_stage_target();
  nl::fuzz::set_worked_example(nl::fuzz::target_state());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  nl::WorkingState& state = nl::fuzz::target_state();
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  nl::fuzz::completes([&] {
    nl::InFile in = nl::InFile::memory(bytes, "rv-porog.txt");
    const nl::ThresholdFile file = nl::read_threshold_file(in);
    for (int32_t istep : {0, 10, 100, std::numeric_limits<int32_t>::max()}) {
      for (int32_t t : file.thresholds) {
        // Group thresholds are taken as they are, negative ones included:
        // the band must only be formed without overflow.
        const nl::ThresholdBand b = nl::threshold_band(istep, t);
        FUZZ_CHECK(nl::link_class(b.threshold, b) <= 3);
      }
    }
  });

  nl::fuzz::write_bytes("rv-porog.txt", bytes);
  nl::Io io = nl::fuzz::memory_io();
  nl::fuzz::completes([&] { nl::unit_51_sviazi(state, io); });
  return 0;
}
