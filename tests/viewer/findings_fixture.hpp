// Small real-looking runs for the findings tables: lists cut from the
// bundled example (the Roman popes and the patriarchs of Constantinople),
// run through the built program, and the viewer's tables read back.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/harness.hpp"
#include "support/scratch_dir.hpp"
#include "viewer/cli.hpp"
#include "viewer/findings/findings_table.hpp"
#include "viewer/figures/histogram.hpp"
#include "viewer/run/run_folder.hpp"

namespace nl::view::test {

namespace fs = std::filesystem;
using nl::test::Files;

// One list entry as the list file writes it (CP1251).
struct Entry {
  std::string name;
  int year_from, year_to;
};

// The first `count` entries of a list of the bundled example.
inline std::vector<Entry> example_entries(const std::string& file, size_t count) {
  std::istringstream in(nl::test::read_file(std::string(NAMELINKS_FIXTURES) + "/../../examples/" + file));
  std::string line;
  std::getline(in, line);  // number and title
  std::vector<Entry> out;
  while (out.size() < count && std::getline(in, line)) {
    std::istringstream rec(line);
    Entry e;
    if (rec >> e.name >> e.year_from >> e.year_to) out.push_back(e);
  }
  return out;
}

inline std::string list_file(int number, const std::vector<Entry>& entries) {
  std::string s = std::to_string(number) + " LIST\r\n";
  for (const Entry& e : entries) {
    s += e.name + " " + std::to_string(e.year_from) + " " + std::to_string(e.year_to) + "\r\n";
  }
  return s;
}

// A name as the tables print it: UTF-8 capitals.
inline std::string table_name(const std::string& cp1251_name) {
  std::string upper = cp1251_name;
  for (char& c : upper) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (u >= 0xE0) c = static_cast<char>(u - 0x20);
    if (u == 0xB8) c = static_cast<char>(0xA8);
  }
  return cp1251_to_utf8(upper);
}

inline std::string parameters(int np, int k) {
  return "# np\r\n" + std::to_string(np) + "\r\n# k\r\n" + std::to_string(k) +
         "\r\n# AVL\r\n80\r\n# istep\r\n10\r\n";
}

// A folder of the test's own, removed at the end.
class Folder {
 public:
  const fs::path& path() const { return dir_.path(); }
  std::string str() const { return path().string(); }
  void put(const Files& files) const {
    for (const auto& [name, bytes] : files) dir_.write(name, bytes);
  }
  Files contents() const { return nl::test::read_folder(str()); }

 private:
  nl::test::TempDir dir_;
};

// The lists and parameters run to the histogram, the thresholds the viewer
// suggests for it (one threshold, the upper 5 % of all pairs) written into
// rv-porog.txt, and one matrix pass: the files the run leaves.
inline Files run_with_suggested_threshold(Files inputs) {
  for (const auto& [name, bytes] : nl::test::standard_alphabets()) inputs[name] = bytes;
  const nl::test::RunResult histogram = nl::test::run_namelinks(inputs, "0\n1\n2\n");
  const RvdTable table = parse_rvd(histogram.files.at("rvd.txt"), "rvd.txt");
  inputs["rv-porog.txt"] = porog_one_threshold(suggest(table, 500));
  nl::test::RunResult pass = nl::test::run_namelinks(inputs, "0\n1\n1\n2\n");
  EXPECT_EQ(pass.status, 0) << pass.err;
  return pass.files;
}

// The viewer's command line in-process; the rows of a TSV answer split into cells.
struct CliAnswer {
  int status;
  std::string out, err;
  std::vector<std::vector<std::string>> rows;  // without the header
  std::vector<std::string> header;

  // The cell of `column` in row r.
  const std::string& cell(size_t r, const std::string& column) const {
    for (size_t c = 0; c < header.size(); ++c) {
      if (header[c] == column) return rows.at(r).at(c);
    }
    throw std::out_of_range("no column " + column);
  }
  int number(size_t r, const std::string& column) const { return std::stoi(cell(r, column)); }
};

inline CliAnswer run_view(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  CliAnswer a;
  a.status = run_cli(args, out, err);
  a.out = out.str();
  a.err = err.str();
  std::istringstream lines(a.out);
  std::string line;
  bool first = true;
  while (std::getline(lines, line)) {
    std::vector<std::string> cells;
    size_t from = 0;
    for (;;) {
      const size_t tab = line.find('\t', from);
      cells.push_back(line.substr(from, tab == std::string::npos ? std::string::npos : tab - from));
      if (tab == std::string::npos) break;
      from = tab + 1;
    }
    if (first) {
      a.header = cells;
      first = false;
    } else {
      a.rows.push_back(cells);
    }
  }
  return a;
}

}  // namespace nl::view::test
