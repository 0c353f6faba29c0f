// Fuzz target: the parameter file "rv-param.txt" under both of its readers.
// The link counting stage's reader runs on the bytes in memory; the
// normalisation step runs on them as the file in a private working
// directory, over a small fixed working list (the worked example of the
// walk: codes 1 2 1 3 2), so that whatever k and AVL the file gives are
// carried through the walk and the normalisation factor.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "io/console.hpp"
#include "fuzz_support.hpp"
#include "histogram/41_norma.hpp"
#include "links/link_parameters.hpp"
#include "state/working_state.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  nl::fuzz::start_stage_target();
  nl::fuzz::set_worked_example(nl::fuzz::target_state());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  nl::WorkingState& state = nl::fuzz::target_state();
  const std::string bytes(reinterpret_cast<const char*>(data), size);

  {
    nl::InFile in = nl::InFile::memory(bytes, "rv-param.txt");
    nl::OutFile log = nl::OutFile::memory();
    nl::OutFile console = nl::OutFile::memory();
    const nl::LinkParameters p = nl::read_link_parameters(in, log, console);
    // Whatever was read formats without trouble.
    console.rec({"np= ", p.np, " k= ", p.k, " AVL= ", p.AVL, " istep= ", p.istep});
  }

  nl::fuzz::write_bytes("rv-param.txt", bytes);
  std::memset(static_cast<void*>(&state.walk), 0, sizeof(nl::WalkTables));
  nl::Io io = nl::fuzz::memory_io();
  if (nl::fuzz::completes([&] { nl::unit_41_norma(state, io); })) {
    const nl::WalkTables& w = state.walk;
    // A completed normalisation leaves usable values behind.
    FUZZ_CHECK(w.k >= 0 && w.k <= nl::cap::kMaxHalfWidth && w.np >= 0 && w.istep >= 0);
    FUZZ_CHECK(std::isfinite(w.XNORMA) && w.XNORMA >= 0.0 && w.ismax >= 1);
  }
  return 0;
}
