// The set-up shared by the fuzz targets: a private temporary working
// directory (so that the files a stage opens by fixed name never meet the
// corpus), the standard letter tables and console alphabets written into it,
// a console in memory, the small worked example of the window-pair walk, and
// a stage run that takes the stops bad input is meant to cause.
//
// A target is a file fuzz/fuzz_<what>.cpp that defines LLVMFuzzerTestOneInput
// (and, when it needs one, LLVMFuzzerInitialize), with its seed corpus in
// fuzz/corpus/fuzz_<what>/. Every build replays each corpus through its
// target (fuzz/replay_main.cpp); the fuzz build runs libFuzzer on it.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "io/console.hpp"
#include "io/record_io.hpp"
#include "state/working_state.hpp"
#include "support/alphabet_files.hpp"

namespace nl::fuzz {

// A finding: ends the run the way a memory error does, in the fuzz build and
// in the replay alike.
#define FUZZ_CHECK(condition) \
  do {                        \
    if (!(condition)) __builtin_trap(); \
  } while (false)

inline void write_bytes(const std::string& name, const std::string& bytes) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Creates a temporary directory, makes it the working directory for the rest
// of the process and removes it (with whatever the stages wrote) at exit.
// It runs before the fuzzer reads its corpus folders: give them as absolute
// paths (fuzz/run-all.sh and the replay tests do).
inline void enter_private_directory() {
  static std::string dir;
  std::string tmpl = (std::filesystem::temp_directory_path() / "namelinks-fuzz-XXXXXX").string();
  if (mkdtemp(tmpl.data()) == nullptr) std::abort();
  dir = tmpl;
  if (chdir(dir.c_str()) != 0) std::abort();
  std::atexit([] {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  });
}

// The usual start of a target that runs stages: one thread (a finding must
// not depend on the schedule) in a private working directory.
inline void start_stage_target() {
  setenv("NAMELINKS_THREADS", "1", 1);
  enter_private_directory();
}

// The standard letter tables and console alphabets, written into the
// working directory.
inline void write_standard_alphabets() {
  for (const auto& [name, bytes] : nl::test::alphabet_files()) write_bytes(name, bytes);
}

// The same, and the console alphabets loaded from them, as the program does.
inline ConsoleAlphabets install_standard_alphabets() {
  write_standard_alphabets();
  return load_console_alphabets();
}

// The working state of the target, all zero when first used, kept for the
// life of the process (it is far too large to make for every input).
inline WorkingState& target_state() {
  static const WorkingStatePtr state = make_working_state();
  return *state;
}

// A console in memory with the given answers.
inline Io memory_io(const std::string& answers = "", ConsoleAlphabets alphabets = {}) {
  return Io(OutFile::memory(), InFile::memory(answers, "console"), alphabets);
}

// Runs a stage (or a piece of one); a stop with message and an I/O failure
// are the ends bad input may bring. Gives true when the run completed.
template <class Run>
bool completes(Run&& run) {
  try {
    run();
    return true;
  } catch (const StopRun&) {
  } catch (const IoFailure&) {
  }
  return false;
}

// The worked example of the window-pair walk: the codes 1 2 1 3 2 as the
// coded working list (with rising years) and as the normalised one (k = 1,
// ismax 5, XNORMA 400), link(1,3) = 0.5 and link(2,3) = 0.25.
inline void set_worked_example(WorkingState& s) {
  const int32_t codes[] = {1, 2, 1, 3, 2};
  s.lists.kolnam_1 = 5;
  s.lists.koldif_1 = 3;
  WalkTables& w = s.walk;
  w.k = 1;
  w.np = 1;
  w.istep = 10;
  w.AVL = 50.0;
  w.ismax = 5;
  w.XNORMA = 400.0;
  w.working_list_length = 5;
  for (int p = 1; p <= 5; ++p) {
    s.lists.working_positions[p].name_code = codes[p - 1];
    s.lists.working_positions[p].mid_year = 1500.0f + static_cast<float>(p);
    w.working_list_codes[p] = codes[p - 1];
    w.working_list_years[p] = 1500 + p;
  }
  s.links.name_links[1][3] = 0.5f;
  s.links.name_links[2][3] = 0.25f;
}

}  // namespace nl::fuzz
