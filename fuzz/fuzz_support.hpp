// Shared pieces of the fuzz targets: a private temporary working directory
// (so that the files a stage opens by fixed name never meet the corpus) and
// the standard letter tables and console alphabets written into it.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "io/console.hpp"
#include "support/alphabet_files.hpp"

namespace nl::fuzz {

inline void write_bytes(const std::string& name, const std::string& bytes) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Creates a temporary directory, makes it the working directory for the rest
// of the process and removes it (with whatever the stages wrote) at exit.
// It runs before the fuzzer reads its corpus folders: give them as absolute
// paths (fuzz/run-all.sh does).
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

// The standard letter tables and console alphabets, written into the
// working directory.
inline void write_standard_alphabets() {
  for (const auto& [name, bytes] : nl::test::alphabet_files()) write_bytes(name, bytes);
}

}  // namespace nl::fuzz
