// Checks that hold between the files of any complete run: the names of the
// result files carry the run's lists, parameters, modes and thresholds; the
// run report repeats them; the copies equal their originals; the images have
// the sizes of the list; no scratch file is left. The expected values are
// read from the input files and the console answers by the small readers
// below, not from anything the run wrote.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/harness.hpp"

namespace nl::test {

using Thresholds = std::array<int, 21>;

// The records of a text (CR LF ends, which are removed).
inline std::vector<std::string> text_records(const std::string& text) {
  std::vector<std::string> out;
  std::string line;
  std::istringstream in(text);
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    out.push_back(line);
  }
  return out;
}

// The values of a record: separated by blanks, tabs or commas.
inline std::vector<std::string> record_values(const std::string& record) {
  std::vector<std::string> out;
  std::string cur;
  for (char c : record) {
    if (c == ' ' || c == '\t' || c == ',') {
      if (!cur.empty()) out.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) out.push_back(cur);
  return out;
}

// Reads a file of "#" markers: each value() call finds the next marker record
// and takes the first value(s) of the records after it.
class MarkedValues {
 public:
  explicit MarkedValues(const std::string& text) : records_(text_records(text)) {}
  // The first value of the next non-blank record after the next marker.
  std::string value() { return values(1).at(0); }
  // n values from the records after the next marker (a read may span records).
  std::vector<std::string> values(size_t n) {
    while (at_ < records_.size()) {
      auto v = record_values(records_[at_++]);
      if (!v.empty() && v[0][0] == '#') break;
    }
    std::vector<std::string> out;
    while (out.size() < n && at_ < records_.size()) {
      for (const std::string& s : record_values(records_[at_]))
        if (out.size() < n) out.push_back(s);
      ++at_;
    }
    if (out.size() < n) ADD_FAILURE() << "a marked value is missing";
    while (out.size() < n) out.push_back("0");
    return out;
  }

 private:
  std::vector<std::string> records_;
  size_t at_ = 0;
};

inline Thresholds thresholds_of(const std::string& porog) {
  MarkedValues file(porog);
  Thresholds t{};
  int first = std::stoi(file.value());
  if (first >= 0 && first <= 200) {
    t.fill(first);
    return t;
  }
  for (int g = 0; g < 3; ++g) {
    auto v = file.values(7);
    for (int i = 0; i < 7; ++i) t[7 * g + i] = std::stoi(v[i]);
  }
  return t;
}

// What a run was asked to do, from its input files and console answers.
struct RunFacts {
  int list1 = 0, list2 = 0;
  int kolnam1 = 0;             // entries of the working list
  int first_year1 = 0, last_year1 = 0, first_year2 = 0, last_year2 = 0;
  int np = 0, k = 0;
  int mode = 0, weights = 0;   // simplification mode; 1 or 70
  int iepsd = 6;               // the built-in cut-off 0.6
  std::vector<Thresholds> passes;  // the thresholds of each matrix pass
};

struct ListFacts {
  int number = 0, entries = 0, first_year = 0, last_year = 0;
};

inline ListFacts list_facts(const std::string& file) {
  auto recs = text_records(file);
  ListFacts f;
  f.number = std::stoi(record_values(recs.at(0)).at(0));
  for (size_t i = 1; i < recs.size(); ++i) {
    auto v = record_values(recs[i]);
    if (v.empty()) continue;
    if (f.entries == 0) f.first_year = static_cast<int>(std::strtof(v.at(1).c_str(), nullptr));
    f.last_year = static_cast<int>(std::strtof(v.at(2).c_str(), nullptr));
    ++f.entries;
  }
  return f;
}

// The answers as the prompts take them: the mode (first value 0..2), the
// weight mode (next value 1 or 2), then "1" or "2" by first character, each
// "1" starting one more matrix pass.
inline RunFacts facts_of(const Files& inputs, const std::string& answers) {
  RunFacts r;
  ListFacts l1 = list_facts(inputs.at("rv-spsk-1.TXT")), l2 = list_facts(inputs.at("rv-spsk-2.TXT"));
  r.list1 = l1.number;
  r.list2 = l2.number;
  r.kolnam1 = l1.entries;
  r.first_year1 = l1.first_year;
  r.last_year1 = l1.last_year;
  r.first_year2 = l2.first_year;
  r.last_year2 = l2.last_year;
  MarkedValues param(inputs.at("rv-param.txt"));
  r.np = std::stoi(param.value());
  r.k = std::stoi(param.value());
  std::vector<std::string> firsts;
  for (const std::string& rec : text_records(answers)) {
    auto v = record_values(rec);
    if (!v.empty()) firsts.push_back(v[0]);
  }
  size_t a = 0;
  while (a < firsts.size() && (std::atoi(firsts[a].c_str()) < 0 || std::atoi(firsts[a].c_str()) > 2)) ++a;
  r.mode = std::atoi(firsts.at(a++).c_str());
  while (a < firsts.size() && std::atoi(firsts[a].c_str()) != 1 && std::atoi(firsts[a].c_str()) != 2) ++a;
  r.weights = std::atoi(firsts.at(a++).c_str()) == 2 ? 70 : 1;
  Thresholds t = thresholds_of(inputs.at("rv-porog.txt"));
  for (; a < firsts.size() && firsts[a][0] != '2'; ++a)
    if (firsts[a][0] == '1') r.passes.push_back(t);
  return r;
}

// An integer with leading zeros in w characters, or w asterisks when it does
// not fit.
inline std::string zero_padded(int v, int w) {
  std::string s = std::to_string(v);
  if (v < 0 || static_cast<int>(s.size()) > w) return std::string(w, '*');
  return std::string(w - s.size(), '0') + s;
}
inline std::string right_aligned(int v, int w) {
  std::string s = std::to_string(v);
  if (static_cast<int>(s.size()) > w) return std::string(w, '*');
  return std::string(w - s.size(), ' ') + s;
}

inline std::string stem_of(const RunFacts& r) {
  return zero_padded(r.list1, 4) + "_" + zero_padded(r.list2, 4) + "_L2_" + zero_padded(r.k, 2) + "-" +
         zero_padded(r.np, 2) + "-" + zero_padded(r.mode, 2) + "-" + zero_padded(r.weights, 2) + "-" +
         zero_padded(r.iepsd, 2);
}
inline std::string stem_of(const RunFacts& r, const Thresholds& t) {
  std::string s = stem_of(r) + "_";
  for (int i = 0; i < 6; ++i) s += zero_padded(t[i], 3);
  return s;
}

inline uint32_t le32(const std::string& b, size_t at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b.at(at + i));
  return v;
}
inline uint32_t le16(const std::string& b, size_t at) {
  return static_cast<unsigned char>(b.at(at)) | (static_cast<unsigned char>(b.at(at + 1)) << 8);
}

inline const std::string* find_file(const Files& files, const std::string& name) {
  auto it = files.find(name);
  if (it == files.end()) {
    ADD_FAILURE() << name << " is missing";
    return nullptr;
  }
  return &it->second;
}

// The run report of one pass: the stem, the list numbers and years, the
// parameters and modes, and the 21 thresholds.
inline void expect_report(const std::string& report, const RunFacts& r, const Thresholds& t) {
  auto recs = text_records(report);
  ASSERT_GE(recs.size(), 11u);
  std::string stem = stem_of(r, t);
  EXPECT_EQ(recs[0], " " + stem + std::string(64 - stem.size(), ' '));
  auto list_record = [](const std::string& label, int number, int from, int to) {
    return std::make_pair(win(label) + zero_padded(number, 3) + "_",
                          win("От ") + right_aligned(from, 5) + win(" года до ") + right_aligned(to, 5) +
                              win(" года."));
  };
  auto [head3, tail3] = list_record(" Рабочий список: ", r.list1, r.first_year1, r.last_year1);
  auto [head5, tail5] = list_record(" Связыв. список: ", r.list2, r.first_year2, r.last_year2);
  EXPECT_EQ(recs[2].substr(0, head3.size()), head3);
  EXPECT_TRUE(recs[2].ends_with(tail3)) << recs[2];
  EXPECT_EQ(recs[4].substr(0, head5.size()), head5);
  EXPECT_TRUE(recs[4].ends_with(tail5)) << recs[4];
  EXPECT_EQ(recs[6], win("Радиус опр.окр.k= ") + right_aligned(r.k, 3) + win("; радиус связ.окр.np= ") +
                         right_aligned(r.np, 3) + win("; способ упрощения -") + right_aligned(r.mode, 2) +
                         win(";способ расчёта близости имен-") + right_aligned(r.weights, 2));
  std::string thresholds = win(" Пороги: ");
  for (int v : t) thresholds += right_aligned(v, 4);
  EXPECT_EQ(recs[10], thresholds);
}

// All the cross-file checks on one finished run.
inline void expect_consistent_files(const RunResult& run, const RunFacts& r) {
  ASSERT_EQ(run.status, 0) << run.err;
  ASSERT_FALSE(r.passes.empty());
  const Files& f = run.files;
  // The result files are exactly those named by the stems of the run.
  std::set<std::string> want{"$rvd" + stem_of(r) + ".txt"};
  for (const Thresholds& t : r.passes) {
    std::string s = stem_of(r, t);
    want.insert({"#" + s + ".bmp", "@" + s + ".bmp", "$" + s + ".txt", "$gist_m_y" + s + ".txt"});
  }
  std::set<std::string> got;
  for (const auto& [name, bytes] : f)
    if (name[0] == '$' || name[0] == '#' || name[0] == '@') got.insert(name);
  EXPECT_EQ(got, want);
  // The copies equal their originals (the last pass wrote "gist_m_y.txt").
  std::string last = stem_of(r, r.passes.back());
  if (auto* rvd = find_file(f, "rvd.txt")) {
    if (auto* copy = find_file(f, "$rvd" + stem_of(r) + ".txt")) {
      EXPECT_TRUE(*rvd == *copy);
    }
  }
  if (auto* gist = find_file(f, "gist_m_y.txt")) {
    if (auto* copy = find_file(f, "$gist_m_y" + last + ".txt")) {
      EXPECT_TRUE(*gist == *copy);
    }
  }
  for (const Thresholds& t : r.passes) {
    std::string s = stem_of(r, t);
    if (auto* report = find_file(f, "$" + s + ".txt")) expect_report(*report, r, t);
    // The black-and-white image has a pixel per pair of list positions; the
    // grey image is 622 x 622 with rows of 624 bytes.
    if (auto* bw = find_file(f, "#" + s + ".bmp")) {
      uint32_t n = static_cast<uint32_t>(r.kolnam1), row = 4 * ((n + 31) / 32);
      ASSERT_GE(bw->size(), 62u);
      EXPECT_EQ(bw->substr(0, 2), "BM");
      EXPECT_EQ(le32(*bw, 2), row * n + 62);
      EXPECT_EQ(bw->size(), row * n + 62);
      EXPECT_EQ(le32(*bw, 18), n);
      EXPECT_EQ(le32(*bw, 22), n);
      EXPECT_EQ(le16(*bw, 28), 1u);
    }
    if (auto* grey = find_file(f, "@" + s + ".bmp")) {
      EXPECT_EQ(grey->size(), 389206u);
      ASSERT_GE(grey->size(), 54u);
      EXPECT_EQ(le32(*grey, 18), 622u);
      EXPECT_EQ(le32(*grey, 22), 622u);
      EXPECT_EQ(le16(*grey, 28), 8u);
    }
  }
  // What the steps pass on to each other, and the scratch files, are gone.
  for (const char* gone : {"sviazi.txt", "m_vrem.txt", "temp-50m.txt", "temp42.txt", "temp53.txt", "temp54.txt"})
    EXPECT_EQ(f.count(gone), 0u) << gone << " was left";
}

}  // namespace nl::test
