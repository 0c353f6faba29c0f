// Runs the built namelinks binary in a fresh temporary directory with given
// input files and console answers, and gives back what it printed, its exit
// status and every file it left behind.
#pragma once

#include <map>
#include <string>

namespace nl::test {

using Files = std::map<std::string, std::string>;  // file name -> bytes

struct RunResult {
  std::string out;  // standard output (CP866 console text)
  std::string err;  // standard error
  int status = -1;  // exit status
  Files files;      // every file in the directory after the run
};

// Runs the binary (or `binary` with `args`) with the files and the answers
// on standard input. Extra environment settings are "NAME=value" strings.
RunResult run_namelinks(const Files& inputs, const std::string& answers,
                        const std::string& args = "", const std::string& env = "");
// The same in a folder made ready by the caller; the folder keeps its files.
RunResult run_namelinks_in(const std::string& folder, const std::string& answers,
                           const std::string& args = "", const std::string& env = "");

// Reads a whole file / all files of a folder (fixtures).
std::string read_file(const std::string& path);
Files read_folder(const std::string& dir);

// The path of a fixture under tests/fixtures.
std::string fixture_path(const std::string& relative);

// UTF-8 text -> CP1251 bytes, and text lines joined with CR LF ("a\nb" ->
// "a\r\nb\r\n"), for writing small input files readably in tests.
std::string win(const std::string& utf8);
std::string crlf(const std::string& lines);

// The standard alphabet and letter-table files (CP1251 and CP866 letters).
Files standard_alphabets();

}  // namespace nl::test
