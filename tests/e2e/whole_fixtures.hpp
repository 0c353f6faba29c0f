// Small inputs for whole runs, built in code, and a whole run done
// in-process (the stages called on one working state, in the order of the
// program's driver) for the tests that must act between the steps of a run.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "driver/00_razvilka.hpp"
#include "distance/20_d_01_DL_F.hpp"
#include "histogram/40_gistogram.hpp"
#include "links/30_ncros_r_d.hpp"
#include "lists/10_uprcod.hpp"
#include "matrix/50_matrica.hpp"
#include "matrix/matrica_support.hpp"
#include "support/harness.hpp"

namespace nl::test {

// One entry of a list file: the name as written (UTF-8 here, CP1251 in the
// file) and its years.
struct ListEntry {
  std::string name;
  int from, to;
};

// A list file: the header (number and title), then one entry per record.
inline std::string list_file(int number, const std::string& title,
                             const std::vector<ListEntry>& entries) {
  std::string text = std::to_string(number) + " " + title + "\n";
  for (const ListEntry& e : entries)
    text += e.name + " " + std::to_string(e.from) + " " + std::to_string(e.to) + "\n";
  return crlf(win(text));
}

inline std::string one_threshold(int t) { return crlf("# one threshold for all classes\n" + std::to_string(t) + "\n"); }

inline std::string three_groups(const std::vector<int>& t) {
  std::string text = "# a value outside 0..200 selects three groups\n-1\n";
  for (int g = 0; g < 3; ++g) {
    text += "# classes " + std::to_string(7 * g) + ".." + std::to_string(7 * g + 6) + "\n";
    for (int i = 0; i < 7; ++i) text += std::to_string(t.at(7 * g + i)) + (i < 6 ? " " : "\n");
  }
  return crlf(text);
}

inline std::string param_file(int np, int k, const std::string& avl, int istep) {
  return crlf("# np\n" + std::to_string(np) + "\n# k\n" + std::to_string(k) + "\n# AVL\n" + avl +
              "\n# istep\n" + std::to_string(istep) + "\n");
}

// The small run: names that the three simplification modes merge
// differently (ИВАН and ЕВАН, ИОАНН and АННА, ФЕДОР and ФЁДОР, ДЖОН and ГОН,
// ЕЛЕНА and АЛЁНА), a separator in each list, one name in small letters.
inline std::vector<ListEntry> small_working_list() {
  const char* names[] = {"ИВАН",  "ПЕТР", "ИОАНН", "ФЕДОР", "АННА", "ЕВАН",  "ДЖОН", "ЯКОВ",
                         "ФЁДОР", "Иван", "ГОН",   "ПЕТР",  "-",    "ИОАНН", "АННА", "ЯКОВ",
                         "ФЕДОР", "ЕВАН", "ПЕТР",  "ДЖОН",  "ИВАН", "ФЁДОР", "ГОН",  "ЯКОВ"};
  std::vector<ListEntry> list;
  int year = 1000;
  for (const char* n : names) {
    bool separator = n[0] == '-';
    list.push_back({n, year, separator ? year : year + 10});
    if (!separator) year += 10;
  }
  return list;
}

inline std::vector<ListEntry> small_linking_list() {
  const char* names[] = {"ИВАН",  "ПЕТР", "ЕЛЕНА", "ФЕДОР", "ИОАНН", "-",    "ДЖОН",  "АЛЁНА", "ЯКОВ",
                         "ИВАНН", "АННА", "ОЛЕГ",  "ПЕТР",  "ИВАН",  "ФЕДОР", "ЯКОВ", "АННА",  "ЕЛЕНА"};
  std::vector<ListEntry> list;
  int year = 900;
  for (const char* n : names) {
    list.push_back({n, year, year + 10});
    year += 10;
  }
  return list;
}

inline Files small_run(const std::string& thresholds) {
  Files f = standard_alphabets();
  f["rv-spsk-1.TXT"] = list_file(7, "SMALL_WORK", small_working_list());
  f["rv-spsk-2.TXT"] = list_file(31, "\"SMALL LINK\"", small_linking_list());
  f["rv-param.txt"] = param_file(2, 1, "50.0", 5);
  f["rv-porog.txt"] = thresholds;
  return f;
}

// The input files of the bundled example, read from the source tree.
inline Files example_run() {
  Files all = read_folder(fixture_path("../../examples"));
  Files f;
  for (const char* name : {"rv-spsk-1.TXT", "rv-spsk-2.TXT", "azbuka-mal.TXT", "azbuka-bol.TXT",
                           "azbuka_win.txt", "azbuka_dos.txt", "rv-param.txt", "rv-porog.txt",
                           "answers"})
    f[name] = all.at(name);
  return f;
}

// A whole run in-process, in the current directory, with the console
// answers given in memory.
struct InProcessRun {
  explicit InProcessRun(const Files& inputs, const std::string& answers)
      : state(make_working_state()),
        io(OutFile::memory(), InFile::memory(answers, "console"), ConsoleAlphabets{}) {
    for (const auto& [name, bytes] : inputs) put_file(name, bytes);
    io.alphabets = load_console_alphabets();
  }
  // The four stages that run once, up to the answer "1" after the histogram.
  void preparation() {
    unit_10_uprcod(*state, io);
    unit_20_d_01_DL_F(*state, io);
    unit_30_ncros_r_d(*state, io);
    unit_40_gistogram(*state, io);
  }
  void matrix_pass(const MatrixSteps& steps = matrix_steps()) { run_matrix_steps(*state, io, steps); }
  void branch_prompt() { unit_00_razvilka(io, answer); }

  WorkingStatePtr state;
  Io io;
  std::string answer = " ";
};

// Every file of the current directory.
inline Files current_files() { return read_folder(std::filesystem::current_path().string()); }

}  // namespace nl::test
