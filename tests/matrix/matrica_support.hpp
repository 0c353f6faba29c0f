// Helpers of the matrix stage tests: a scratch working directory, small file
// access, an in-memory console and the small working list of the worked
// example (codes 1, 2, 1, 3, 2; k = 1; link(1,3) = 0.5, link(2,3) = 0.25).
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "io/console.hpp"
#include "support/records.hpp"
#include "support/scratch_dir.hpp"
#include "state/working_state.hpp"

namespace nl::test {

inline void put_file(const std::string& name, const std::string& bytes) {
  std::ofstream(name, std::ios::binary) << bytes;
}
inline std::string get_file(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + name);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}
inline bool file_exists(const std::string& name) { return std::filesystem::exists(name); }

inline Io memory_io() {
  return Io(OutFile::memory(), InFile::memory("", "console"), ConsoleAlphabets{});
}

// A file of one integer per record, as the links table is written.
inline std::vector<int> integers(const std::string& text) {
  std::vector<int> out;
  for (const std::string& r : records(text)) out.push_back(std::stoi(r));
  return out;
}

// The working list of the worked example with its normalisation results:
// ismax 5, XNORMA 400 (pairs (1,2) and (1,3) have the normalised link 150,
// coincidence class 12; the pair (1,1) class 20; the others class 12, link 0).
inline void fill_worked_example(WorkingState& s) {
  auto& w = s.walk;
  w.k = 1;
  w.np = 3;
  w.istep = 10;
  w.working_list_length = 5;
  const int codes[] = {1, 2, 1, 3, 2};
  for (int p = 1; p <= 5; ++p) {
    w.working_list_codes[p] = codes[p - 1];
    w.working_list_years[p] = 1000 + 10 * p;
  }
  s.links.name_links[1][3] = 0.5f;
  s.links.name_links[2][3] = 0.25f;
  w.ismax = 5;
  w.XNORMA = 400.0;
}

}  // namespace nl::test
