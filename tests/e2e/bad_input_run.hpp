// A small complete run of the program for the end-to-end cases of bad
// input: the files of a working directory, the console answers, and the
// record texts the cases expect, written out from the record rules.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "support/harness.hpp"
#include "support/scratch_dir.hpp"

namespace nl::test::bad_input {

namespace fs = std::filesystem;

// ---------------------------------------------------------------------------
// Expected texts, written out from the record rules: a free-form record
// begins with a blank and ends with CR LF; an integer takes 11 characters, a
// 32-bit real 15; a Russian text is one 64-character item. Without console
// alphabets the console shows the CP1251 text as it stands.

inline std::string int11(int v) {
  const std::string d = std::to_string(v);
  return std::string(11 - d.size(), ' ') + d;
}
inline std::string item64(const std::string& utf8) {
  const std::string w = win(utf8);
  return w + std::string(64 - w.size(), ' ');
}
inline std::string rec(const std::string& text) { return " " + text + "\r\n"; }
inline std::string said(const std::string& utf8) { return rec(item64(utf8)); }
inline std::string stop(const std::string& text) { return text + "\r\n"; }

inline const std::string kBranchPrompt =
    "ВВЕДИТЕ ЗДЕСЬ 1 ДЛЯ РАСЧЕТА МАТРИЦЫ СВЯЗЕЙ,  2 - ДЛЯ ВЫХОДА";
inline const std::string kDoNotClose =
    "НЕ ЗАКРЫВАЙТЕ ЭТО ОКНО! ПОСЛЕ, ТОГО, КАК ПОРОГИ БУДУТ ВНЕСЕНЫ,";

// ---------------------------------------------------------------------------
// The run: the files of the working directory (some of them may be made
// folders, which no file can then replace) and the console answers.

struct Workdir {
  Files files;
  std::vector<std::string> folders;
  std::string answers;
  std::string env = {};  // "NAME=value ..." settings for the run
};

// A run that goes through every stage: the working list holds the names
// ИВАН ПЕТР ИВАН ЛУКА ПЕТР in order of years, the linking list puts ЛУКА
// next to both others, so that windows of three positions (k = 1) are
// linked; one common threshold; no simplification, unit edit costs, one
// matrix pass, then the end.
inline Workdir complete_run() {
  Workdir s;
  s.files = standard_alphabets();
  s.files.erase("azbuka_win.txt");
  s.files.erase("azbuka_dos.txt");
  s.files["rv-spsk-1.TXT"] = win(
      crlf("1 W\nИВАН 1500 1510\nПЕТР 1510 1520\nИВАН 1520 1530\nЛУКА 1530 1540\nПЕТР 1540 1550"));
  s.files["rv-spsk-2.TXT"] =
      win(crlf("2 L\nИВАН 1500 1510\nЛУКА 1510 1520\nПЕТР 1520 1530\nЛУКА 1530 1540"));
  s.files["rv-param.txt"] = crlf("# np\n1\n# k\n1\n# AVL\n1.0\n# istep\n10");
  s.files["rv-porog.txt"] = crlf("# one threshold\n50");
  s.answers = "0\n1\n1\n2\n";
  return s;
}

// As run_namelinks of the harness, with folders made beside the files.
inline RunResult run(const Workdir& s) {
  const TempDir dir;
  for (const auto& [name, bytes] : s.files) dir.write(name, bytes);
  for (const std::string& f : s.folders) fs::create_directory(dir / f);
  return run_namelinks_in(dir.path().string(), s.answers, "", s.env);
}

inline bool ends_with(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

inline size_t count_of(const std::string& s, const std::string& part) {
  size_t n = 0;
  for (size_t p = s.find(part); p != std::string::npos; p = s.find(part, p + 1)) ++n;
  return n;
}

}  // namespace nl::test::bad_input
