/*
 * Runs the built program through the shell in a folder of input files and returns its exit status,
 * both output streams and the files it leaves. run_namelinks fills a temporary folder and passes
 * it to run_namelinks_in, which also serves a folder the caller owns.
 */
#include "support/harness.hpp"

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "io/console.hpp"
#include "support/alphabet_files.hpp"
#include "support/scratch_dir.hpp"

namespace fs = std::filesystem;

namespace nl::test {

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

static void write_file(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

// Subfolders are skipped, and keys are bare file names.
Files read_folder(const std::string& dir) {
  Files files;
  for (const auto& e : fs::directory_iterator(dir)) {
    if (e.is_regular_file()) files[e.path().filename().string()] = read_file(e.path().string());
  }
  return files;
}

std::string fixture_path(const std::string& relative) {
  return std::string(NAMELINKS_FIXTURES) + "/" + relative;
}

RunResult run_namelinks(const Files& inputs, const std::string& answers, const std::string& args,
                        const std::string& env) {
  const TempDir dir;
  for (const auto& [name, bytes] : inputs) dir.write(name, bytes);
  return run_namelinks_in(dir.path().string(), answers, args, env);
}

// args and env enter the shell line unquoted, so one string can hold several, separated by spaces.
// env follows the locale resets and therefore overrides them.
RunResult run_namelinks_in(const std::string& folder, const std::string& answers,
                           const std::string& args, const std::string& env) {
  const fs::path dir(folder);
  write_file(dir / ".answers", answers);
  // The C locale unless the test says otherwise: Russian texts, and texts
  // for people in CP866 like the console.
  std::string cmd = "cd '" + dir.string() + "' && LANG=C LC_ALL= LC_CTYPE= LC_MESSAGES= " + env +
                    " '" + NAMELINKS_BINARY + "' " + args +
                    " < .answers > .stdout 2> .stderr";
  int raw = std::system(cmd.c_str());
  RunResult r;
  // A shell ended by a signal has no exit status; -1 cannot be mistaken for a real one, which is 0
  // to 255.
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  r.out = read_file((dir / ".stdout").string());
  r.err = read_file((dir / ".stderr").string());
  // These must go before read_folder, or they would be counted among the run's files.
  fs::remove(dir / ".answers");
  fs::remove(dir / ".stdout");
  fs::remove(dir / ".stderr");
  r.files = read_folder(dir.string());
  return r;
}

std::string win(const std::string& utf8) { return nl::cp1251(utf8); }

// A last line without a newline gets an ending too: "a\nb" gives "a\r\nb\r\n", and empty text
// stays empty.
std::string crlf(const std::string& lines) {
  std::string out;
  std::istringstream in(lines);
  std::string line;
  while (std::getline(in, line)) out += line + "\r\n";
  return out;
}

Files standard_alphabets() { return alphabet_files(); }

}  // namespace nl::test
