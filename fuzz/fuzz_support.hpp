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

#include "driver/console.hpp"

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

// The 33 small and 33 capital letters (CP1251), one per record, and the 66
// console alphabet entries in CP1251 and CP866.
inline void write_standard_alphabets() {
  std::string caps = cp1251("АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ");
  std::string smalls = cp1251("абвгдеёжзийклмнопрстуфхцчшщъыьэюя");
  auto per_line = [](const std::string& letters) {
    std::string out;
    for (char c : letters) out += std::string(1, c) + "\r\n";
    return out;
  };
  auto to866 = [](unsigned char c) -> char {
    if (c == 0xA8) return static_cast<char>(0xF0);
    if (c == 0xB8) return static_cast<char>(0xF1);
    if (c >= 0xC0 && c <= 0xDF) return static_cast<char>(0x80 + (c - 0xC0));
    if (c >= 0xE0 && c <= 0xEF) return static_cast<char>(0xA0 + (c - 0xE0));
    return static_cast<char>(0xE0 + (c - 0xF0));
  };
  std::string dos;
  for (char c : caps + smalls) dos += std::string(1, to866(static_cast<unsigned char>(c))) + "\r\n";
  write_bytes("azbuka-bol.TXT", per_line(caps));
  write_bytes("azbuka-mal.TXT", per_line(smalls));
  write_bytes("azbuka_win.txt", per_line(caps + smalls));
  write_bytes("azbuka_dos.txt", dos);
}

}  // namespace nl::fuzz
