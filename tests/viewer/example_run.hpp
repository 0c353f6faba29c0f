// The bundled example run, its files left in the working folder (a
// ScratchDir), for the viewer's tests that need a finished matrix pass.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "support/harness.hpp"
#include "support/scratch_dir.hpp"

namespace nl::view::testing {

inline void run_example() {
  namespace fs = std::filesystem;
  const std::string examples = nl::test::fixture_path("../../examples");
  nl::test::Files in;
  for (const char* f : {"rv-spsk-1.TXT", "rv-spsk-2.TXT", "azbuka-mal.TXT", "azbuka-bol.TXT", "azbuka_win.txt",
                        "azbuka_dos.txt", "rv-param.txt", "rv-porog.txt"})
    in[f] = nl::test::read_file(examples + "/" + f);
  const nl::test::RunResult r = nl::test::run_namelinks(in, nl::test::read_file(examples + "/answers"));
  ASSERT_EQ(r.status, 0) << r.err;
  for (const auto& [name, bytes] : r.files) nl::test::ScratchDir::write(name, bytes);
  // The histogram made after its inputs, as in a real run.
  const auto now = fs::file_time_type::clock::now();
  for (const char* f : {"rv-spsk-1.TXT", "rv-spsk-2.TXT", "rv-param.txt"}) fs::last_write_time(f, now - std::chrono::hours(1));
}

}  // namespace nl::view::testing
