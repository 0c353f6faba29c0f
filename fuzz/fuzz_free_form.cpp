// Fuzz target: the free-form reader on arbitrary bytes, with reads of every
// item kind, with and without status handling.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.hpp"
#include "io/record_io.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  nl::InFile f = nl::InFile::memory(bytes, "fuzz");
  int32_t i = 0;
  float r = 0;
  double d = 0;
  std::string s, t;
  for (int round = 0; round < 64; ++round) {
    int status = 0;
    switch (round % 4) {
      case 0:
        status = f.read_status({nl::text(s, 60), r, r});
        break;
      case 1:
        status = f.read_status({i, nl::text(t, 64)});
        break;
      case 2:
        status = f.read_status({d, i, i, i, i, i, i, i});
        break;
      default:
        try {
          f.read({nl::text(s, 1)});
        } catch (const nl::IoFailure&) {
          status = -1;
        }
        break;
    }
    if (status < 0) break;
    // A text item always holds its declared length once it was given a value.
    FUZZ_CHECK(s.size() == 0 || s.size() == 1 || s.size() == 60);
    // Whatever was read must format without trouble.
    std::string out;
    nl::append_free_real32(out, r);
    nl::append_free_real64(out, d);
    nl::append_free_int(out, i);
    nl::append_fixed(out, nl::field_real(r, 5, 2));
  }
  return 0;
}
