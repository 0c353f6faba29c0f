// Whole runs of the program on small inputs built here: two matrix passes,
// every simplification and weight mode, and one run whose key figures are
// worked out by a plain computation from the list files.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "e2e/cross_checks.hpp"
#include "e2e/whole_fixtures.hpp"

namespace nl::test {
namespace {

const std::string kStop = "Stopped by user in GISTOGRAMMA\r\n";

// A console line as the standard alphabets recode it: CP1251 letters to
// CP866, one leading blank, the text padded to 64.
std::string console_line(const std::string& utf8) {
  std::string out = " ";
  for (char ch : win(utf8)) {
    unsigned char c = static_cast<unsigned char>(ch);
    if (c == 0xA8) c = 0xF0;
    else if (c == 0xB8) c = 0xF1;
    else if (c >= 0xC0 && c <= 0xEF) c = static_cast<unsigned char>(c - 0x40);
    else if (c >= 0xF0) c = static_cast<unsigned char>(c - 0x10);
    out += static_cast<char>(c);
  }
  return out + std::string(65 - out.size(), ' ') + "\r\n";
}

const std::vector<int> kGroups = {3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13,
                                  14, 15, 16, 17, 18, 19, 20, 21, 22, 23};

// ---------------------------------------------------------------------------
// Two matrix passes

TEST(TwoMatrixPasses, ASecondPassWithTheSameFileWritesTheSameFilesAgain) {
  Files in = small_run(one_threshold(5));
  RunResult once = run_namelinks(in, "1\n2\n1\n2\n");
  RunResult twice = run_namelinks(in, "1\n2\n1\n1\n2\n");
  ASSERT_EQ(once.status, 0) << once.err;
  ASSERT_EQ(twice.status, 0) << twice.err;
  EXPECT_EQ(once.files.size(), twice.files.size());
  for (const auto& [name, bytes] : once.files) {
    auto it = twice.files.find(name);
    EXPECT_TRUE(it != twice.files.end() && it->second == bytes) << name << " differs";
  }

  // The console of the second run repeats everything from the start of the
  // first pass to the branch prompt, after the line that starts the pass.
  const std::string start = console_line("НАЧИНАЕМ РАСЧЕТ МАТРИЦЫ СВЯЗЕЙ .... ");
  size_t pass = once.out.find(start);
  ASSERT_NE(pass, std::string::npos);
  pass += start.size();
  ASSERT_TRUE(once.out.ends_with(kStop));
  std::string head = once.out.substr(0, pass);
  std::string body = once.out.substr(pass, once.out.size() - pass - kStop.size());
  EXPECT_TRUE(twice.out == head + body + start + body + kStop);

  expect_consistent_files(once, facts_of(in, "1\n2\n1\n2\n"));
  expect_consistent_files(twice, facts_of(in, "1\n2\n1\n1\n2\n"));
}

// The threshold file is rewritten while the branch prompt waits: the second
// pass uses what the file then holds. The run leaves the results of both
// passes, each as a run with only that file would leave them.
TEST(TwoMatrixPasses, TheSecondPassReadsTheThresholdFileAsItIsThen) {
  const std::string first = one_threshold(5), second = three_groups(kGroups);
  const std::string answers = "1\n2\n1\n1\n2\n";
  Files got;
  {
    ScratchDir dir;
    InProcessRun run(small_run(first), answers);
    run.preparation();
    run.matrix_pass();
    put_file("rv-porog.txt", second);
    run.branch_prompt();
    run.matrix_pass();
    EXPECT_THROW(run.branch_prompt(), StopRun);
    got = current_files();
  }
  RunResult alone1 = run_namelinks(small_run(first), "1\n2\n1\n2\n");
  RunResult alone2 = run_namelinks(small_run(second), "1\n2\n1\n2\n");
  ASSERT_EQ(alone1.status, 0);
  ASSERT_EQ(alone2.status, 0);

  RunFacts facts = facts_of(small_run(first), answers);
  Thresholds t1 = thresholds_of(first), t2 = thresholds_of(second);
  facts.passes = {t1, t2};
  std::string stem1 = stem_of(facts, t1);
  ASSERT_NE(stem1, stem_of(facts, t2));
  Files want = alone2.files;
  for (const auto& [name, bytes] : alone1.files)
    if (name.find(stem1) != std::string::npos) want[name] = bytes;
  EXPECT_EQ(want.size(), alone2.files.size() + 4);
  for (const auto& [name, bytes] : want) {
    auto it = got.find(name);
    if (it == got.end()) {
      ADD_FAILURE() << name << " is missing";
      continue;
    }
    EXPECT_TRUE(it->second == bytes) << name << " differs";
  }
  for (const auto& [name, bytes] : got) EXPECT_EQ(want.count(name), 1u) << "unexpected " << name;

  RunResult as_run{"", "", 0, got};
  expect_consistent_files(as_run, facts);
}

// ---------------------------------------------------------------------------
// Each simplification mode and each weight mode

// The number logged after a text in the list loading log.
int logged_count(const Files& files, const std::string& utf8_label) {
  const std::string& log = files.at("temp-10u.TXT");
  std::string label = win(utf8_label);
  size_t at = log.find(label);
  if (at == std::string::npos) {
    ADD_FAILURE() << "no record " << utf8_label;
    return -1;
  }
  return std::atoi(log.c_str() + at + label.size());
}

struct ModeCase {
  int mode, weights;
  int koldif, koldif_1, koldif_2;  // worked out by hand below
  friend std::ostream& operator<<(std::ostream& os, const ModeCase& c) {
    return os << "simplification " << c.mode << ", weights " << c.weights;
  }
};

// Distinct names of the small lists after each mode (list 1, then the names
// only in list 2):
//   mode 0: ИВАН ПЕТР ИОАНН ФЕДОР АННА ЕВАН ГОН(=ДЖОН) ЯКОВ ФЁДОР (Иван is ИВАН);
//           ЕЛЕНА АЛЁНА ИВАНН ОЛЕГ; list 2 holds 11 of the 13.
//   mode 1: ЕВАН(ИВАН ЕВАН) ВЕТЛ ЕАН АНА ТЕТАЛ(ФЕДОР ФЁДОР) ГАН ЕАГАВ;
//           ЕЛЕНА АЛЕНА АЛЕГ (ИВАНН is ЕВАН); list 2 holds 10.
//   mode 2: ВН ВТЛ Н(ИОАНН АННА) ТЛ ГН ГВ; ЛН(ЕЛЕНА АЛЁНА) ЛГ; list 2 holds all 8.
class ModeTable : public ::testing::TestWithParam<ModeCase> {};

TEST_P(ModeTable, RunsToTheEndWithTheModeInEveryResult) {
  const ModeCase& c = GetParam();
  Files in = small_run(three_groups(kGroups));
  std::string answers = std::to_string(c.mode) + "\n" + std::to_string(c.weights) + "\n1\n2\n";
  RunResult run = run_namelinks(in, answers);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(run.out.ends_with(kStop));
  EXPECT_EQ(logged_count(run.files, "Общее число различных имен в 2 списках:"), c.koldif);
  EXPECT_EQ(logged_count(run.files, "Различных имен в рабочем списке:"), c.koldif_1);
  EXPECT_EQ(logged_count(run.files, "Различных имен в связывающем списке:"), c.koldif_2);
  RunFacts facts = facts_of(in, answers);
  EXPECT_EQ(facts.mode, c.mode);
  EXPECT_EQ(facts.weights, c.weights == 2 ? 70 : 1);
  expect_consistent_files(run, facts);
}

INSTANTIATE_TEST_SUITE_P(Modes, ModeTable,
                         ::testing::Values(ModeCase{0, 1, 13, 9, 11}, ModeCase{0, 2, 13, 9, 11},
                                           ModeCase{1, 1, 10, 7, 10}, ModeCase{1, 2, 10, 7, 10},
                                           ModeCase{2, 1, 8, 6, 8}, ModeCase{2, 2, 8, 6, 8}),
                         [](const auto& info) {
                           return "simplification" + std::to_string(info.param.mode) + "_weights" +
                                  std::to_string(info.param.weights);
                         });

// ---------------------------------------------------------------------------
// Key figures worked out from the list files

// The names of this run share no letter with one another, so any two
// different names are at least as far apart as the longer one is long, and
// their closeness is at most 1/2, below the cut-off: a name is close only to
// itself. With simplification mode 0 and unit weights the whole run can
// then be followed by hand, which the computation below does.
std::vector<ListEntry> key_working_list() {
  return {{"ИВАН", 1000, 1010}, {"ПЁТР", 1010, 1020}, {"ГЛЕБ", 1020, 1030}, {"ИВАН", 1040, 1050},
          {"СЫЧ", 1030, 1040},  {"ПЁТР", 1050, 1060}, {"ДОМ", 1060, 1070},  {"ГЛЕБ", 1070, 1080},
          {"иван", 1080, 1090}, {"ПЁТР", 1090, 1100}, {"СЫЧ", 1100, 1110},  {"ГЛЕБ", 1110, 1120},
          {"-", 1120, 1120},    {"ИВАН", 1120, 1130}, {"ДОМ", 1130, 1140},  {"ПЁТР", 1140, 1150},
          {"ГЛЕБ", 1150, 1160}, {"ИВАН", 1160, 1170}, {"ИВАН", 1170, 1180}, {"ПЁТР", 1180, 1190},
          {"ГЛЕБ", 1190, 1200}, {"ДОМ", 1200, 1210},  {"СЫЧ", 1210, 1220},  {"ИВАН", 1220, 1230}};
}
std::vector<ListEntry> key_linking_list() {
  return {{"ИВАН", 900, 910},  {"ПЁТР", 910, 920},  {"ФЭЙ", 920, 930},  {"ГЛЕБ", 930, 940},
          {"ИВАН", 940, 950},  {"СЫЧ", 950, 960},   {"ХЮЗ", 960, 970},  {"ПЁТР", 970, 980},
          {"-", 980, 980},     {"ГЛЕБ", 980, 990},  {"ИВАН", 990, 1000}, {"ФЭЙ", 1000, 1010},
          {"СЫЧ", 1010, 1020}, {"ПЁТР", 1020, 1030}, {"ИВАН", 1030, 1040}, {"ГЛЕБ", 1040, 1050},
          {"ХЮЗ", 1050, 1060}, {"СЫЧ", 1060, 1070}};
}

struct Position {
  std::string name;  // capital letters; empty for a separator
  float mid;
};

// A list file's entries in capitals, in file order or ordered by middle
// year inside each segment (equal years keep their order).
std::vector<Position> read_positions(const std::string& file, bool ordered = true) {
  std::vector<Position> out;
  auto recs = text_records(file);
  for (size_t i = 1; i < recs.size(); ++i) {
    auto v = record_values(recs[i]);
    if (v.empty()) continue;
    std::string name = v[0];
    for (char& ch : name) {
      unsigned char c = static_cast<unsigned char>(ch);
      if (c >= 0xE0) ch = static_cast<char>(c - 0x20);
      if (c == 0xB8) ch = static_cast<char>(0xA8);
    }
    float mid = (std::strtof(v[1].c_str(), nullptr) + std::strtof(v[2].c_str(), nullptr)) * 0.5f;
    out.push_back({name[0] == '-' ? "" : name, mid});
  }
  if (!ordered) return out;
  auto segment = out.begin();
  for (auto p = out.begin();; ++p) {
    if (p == out.end() || p->name.empty()) {
      std::stable_sort(segment, p, [](const Position& a, const Position& b) { return a.mid < b.mid; });
      if (p == out.end()) break;
      segment = p + 1;
    }
  }
  return out;
}

struct KeyFigures {
  int koldif = 0, koldif_1 = 0, koldif_2 = 0;
  int ismax = 0;
  double xnorma = 0;
  std::map<std::pair<int, int>, int> cells;  // (link value, class) -> smoothed count, non-zero only
};

KeyFigures work_out(const Files& in) {
  MarkedValues param(in.at("rv-param.txt"));
  const int np = std::stoi(param.value()), k = std::stoi(param.value());
  const double avl = std::stod(param.value());
  std::vector<Position> l1 = read_positions(in.at("rv-spsk-1.TXT"));
  std::vector<Position> l2 = read_positions(in.at("rv-spsk-2.TXT"));
  KeyFigures r;
  // Names: codes of list 1 in order of first occurrence.
  std::vector<std::string> names1, names2;
  auto add = [](std::vector<std::string>& v, const std::string& n) {
    if (!n.empty() && std::find(v.begin(), v.end(), n) == v.end()) v.push_back(n);
  };
  for (auto& p : read_positions(in.at("rv-spsk-1.TXT"), false)) add(names1, p.name);
  for (auto& p : l2) add(names2, p.name);
  std::vector<std::string> all = names1;
  for (auto& n : names2) add(all, n);
  r.koldif = static_cast<int>(all.size());
  r.koldif_1 = static_cast<int>(names1.size());
  r.koldif_2 = static_cast<int>(names2.size());
  for (size_t a = 0; a < all.size(); ++a)
    for (size_t b = a + 1; b < all.size(); ++b)
      for (char c : all[a]) EXPECT_EQ(all[b].find(c), std::string::npos) << "names share a letter";

  // Simple links: occurrences of b within np positions of an occurrence of
  // a in list 2, a separator ending the neighbourhood.
  auto near = [&](const std::string& a, const std::string& b) {
    int n = static_cast<int>(l2.size()), count = 0;
    for (int j = 0; j < n; ++j) {
      if (l2[j].name != a) continue;
      for (int q = j - 1; q >= std::max(j - np, 0) && !l2[q].name.empty(); --q) count += l2[q].name == b;
      for (int q = j + 1; q <= std::min(j + np, n - 1) && !l2[q].name.empty(); ++q) count += l2[q].name == b;
    }
    return count;
  };
  auto occurrences = [&](const std::string& a) {
    return static_cast<int>(std::count_if(l2.begin(), l2.end(), [&](const Position& p) { return p.name == a; }));
  };
  // A name is close only to itself (closeness 1, 100 percent), so the
  // indirect link of two names is their simple link weighted by their
  // numbers of occurrences in list 2.
  const int m = r.koldif_1;
  std::vector<std::vector<float>> link(m + 1, std::vector<float>(m + 1, 0.0f));
  for (int u = 1; u <= m; ++u)
    for (int v = u; v <= m; ++v) {
      float pu = static_cast<float>(occurrences(names1[u - 1]));
      float pv = static_cast<float>(occurrences(names1[v - 1]));
      long long t = 100LL * 100LL * near(names1[u - 1], names1[v - 1]);
      float f = static_cast<float>(static_cast<double>(t) * static_cast<double>(0.0001f));
      float pl = 0.0f;
      if (u != v) {
        float p = pu * pv;
        if (p > 0) pl = f / p;
      } else if (pu >= 2.0f) {
        pl = static_cast<float>(2.0 * f / (static_cast<double>(pu) * (static_cast<double>(pu) - 1.0)));
      }
      link[u][v] = link[v][u] = pl;
    }

  // Every pair of windows of 2k+1 positions: the distinct names U of the
  // first, the names of the second that are not in U, their link sum S
  // (summed over U for each new name, then over the new names, in the order
  // they appear) and the number of position pairs holding the same name.
  std::vector<int> code;
  for (auto& p : l1)
    code.push_back(p.name.empty() ? -1
                                  : static_cast<int>(std::find(names1.begin(), names1.end(), p.name) -
                                                     names1.begin()) + 1);
  const int n = static_cast<int>(code.size()), w = 2 * k + 1, last = n - 2 * k;
  struct Pair {
    int t1, t2, coincidence;
    float s;
  };
  std::vector<Pair> pairs;
  for (int i = 0; i < last; ++i)
    for (int j = i; j < last; ++j) {
      bool valid = true;
      std::vector<int> u, fresh;
      for (int q = 0; q < w; ++q) {
        valid = valid && code[i + q] > 0 && code[j + q] > 0;
        if (std::find(u.begin(), u.end(), code[i + q]) == u.end()) u.push_back(code[i + q]);
      }
      if (!valid) continue;
      for (int q = 0; q < w; ++q)
        if (std::find(u.begin(), u.end(), code[j + q]) == u.end() &&
            std::find(fresh.begin(), fresh.end(), code[j + q]) == fresh.end())
          fresh.push_back(code[j + q]);
      float s = 0.0f;
      for (int x : fresh) {
        float e = 0.0f;
        for (int y : u) e += link[y][x];
        s += e;
      }
      int coincidence = 0;
      for (int p = 0; p < w; ++p)
        for (int q = 0; q < w; ++q) coincidence += code[i + p] == code[j + q];
      pairs.push_back({static_cast<int>(u.size()), static_cast<int>(fresh.size()), coincidence, s});
    }
  double total = 0;
  for (const Pair& p : pairs) {
    float pair_link = p.t1 * p.t2 > 0 ? p.s / static_cast<float>(p.t1 * p.t2) : 0.0f;
    total += pair_link;
    r.ismax = std::max(r.ismax, p.coincidence);
  }
  r.xnorma = avl / (total / static_cast<double>(pairs.size()));

  // The histogram by coincidence class and whole link value, smoothed over
  // five neighbouring values.
  std::map<std::pair<int, int>, int> counts;
  for (const Pair& p : pairs) {
    int cls = p.coincidence * 20 / r.ismax;
    int value = p.t1 * p.t2 > 0 ? static_cast<int>(r.xnorma / (p.t1 * p.t2) * p.s) : 0;
    if (value > 200) value = 195;
    ++counts[{value, cls}];
  }
  for (int cls = 0; cls <= 20; ++cls)
    for (int v = 3; v <= 197; ++v) {
      int sum = 0;
      for (int d = -2; d <= 2; ++d) sum += counts.count({v + d, cls}) ? counts.at({v + d, cls}) : 0;
      if (sum / 5 > 0) r.cells[{v, cls}] = sum / 5;
    }
  return r;
}

// The non-zero cells of "rvd.txt": 201 records of 21 fields of 9 characters.
std::map<std::pair<int, int>, int> histogram_cells(const std::string& rvd) {
  std::map<std::pair<int, int>, int> cells;
  auto recs = text_records(rvd);
  EXPECT_EQ(recs.size(), 201u);
  for (size_t v = 0; v < recs.size(); ++v) {
    EXPECT_EQ(recs[v].size(), 189u);
    for (int cls = 0; cls <= 20 && recs[v].size() >= 189; ++cls) {
      int count = std::stoi(recs[v].substr(9 * cls, 9));
      if (count != 0) cells[{static_cast<int>(v), cls}] = count;
    }
  }
  return cells;
}

TEST(KeyFigures, AgreeWithTheComputationFromTheListFiles) {
  Files in = standard_alphabets();
  in["rv-spsk-1.TXT"] = list_file(3, "KEY_WORK", key_working_list());
  in["rv-spsk-2.TXT"] = list_file(4, "KEY_LINK", key_linking_list());
  in["rv-param.txt"] = param_file(2, 1, "40.0", 10);
  in["rv-porog.txt"] = one_threshold(50);
  KeyFigures want = work_out(in);
  // By hand: five names in list 1, six in list 2 (ФЭЙ and ХЮЗ only there),
  // seven in all; the largest coincidence count is that of the window
  // ГЛЕБ ИВАН ИВАН with itself, 1 + 2 x 2 (no other window holds a name twice).
  EXPECT_EQ(want.koldif, 7);
  EXPECT_EQ(want.koldif_1, 5);
  EXPECT_EQ(want.koldif_2, 6);
  EXPECT_EQ(want.ismax, 5);
  ASSERT_FALSE(want.cells.empty()) << "the fixture should fill some cells of the histogram";

  RunResult run = run_namelinks(in, "0\n1\n1\n2\n");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(logged_count(run.files, "Общее число различных имен в 2 списках:"), want.koldif);
  EXPECT_EQ(logged_count(run.files, "Различных имен в рабочем списке:"), want.koldif_1);
  EXPECT_EQ(logged_count(run.files, "Различных имен в связывающем списке:"), want.koldif_2);

  // " norm = " XNORMA (16 significant digits) "  ismax = " ismax.
  const std::string& log = run.files.at("temp-41n.txt");
  size_t at = log.find("norm =");
  ASSERT_NE(at, std::string::npos);
  double xnorma = std::strtod(log.c_str() + at + 6, nullptr);
  EXPECT_NEAR(xnorma, want.xnorma, want.xnorma * 1e-15);
  at = log.find("ismax =", at);
  ASSERT_NE(at, std::string::npos);
  EXPECT_EQ(std::atoi(log.c_str() + at + 7), want.ismax);

  EXPECT_EQ(histogram_cells(run.files.at("rvd.txt")), want.cells);
  expect_consistent_files(run, facts_of(in, "0\n1\n1\n2\n"));
}

}  // namespace
}  // namespace nl::test
