// Temporary folders for the tests: a fresh folder removed with all it holds
// when the object goes, and the same folder made the working directory for
// the life of the object, for tests that run stage units in-process.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

namespace nl::test {

// A whole file written and read as bytes; a file that cannot be read reads
// as "".
inline void put_bytes(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}
inline std::string get_bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

class TempDir {
 public:
  TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "namelinks-test-XXXXXX").string();
    if (mkdtemp(tmpl.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = tmpl;
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

  // A file of the folder by name.
  void write(const std::string& name, const std::string& bytes) const {
    put_bytes(path_ / name, bytes);
  }
  std::string read(const std::string& name) const { return get_bytes(path_ / name); }
  bool exists(const std::string& name) const { return std::filesystem::exists(path_ / name); }

 private:
  std::filesystem::path path_;
};

class ScratchDir {
 public:
  ScratchDir() : old_(std::filesystem::current_path()) {
    std::filesystem::current_path(dir_.path());
  }
  ~ScratchDir() {
    std::error_code ec;
    std::filesystem::current_path(old_, ec);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  // A file of the working directory by name.
  static void write(const std::string& name, const std::string& bytes) { put_bytes(name, bytes); }
  static std::string read(const std::string& name) { return get_bytes(name); }
  static bool exists(const std::string& name) { return std::filesystem::exists(name); }

 private:
  std::filesystem::path old_;
  TempDir dir_;  // made after old_ is taken, removed after the way back
};

}  // namespace nl::test
