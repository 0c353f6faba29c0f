// The distance stage in-process: closeness values, the copy rule, the
// prompt, the log, the stops, and the whole table against the stage's
// straightforward form (the reference closeness table) on a few hundred
// names.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "distance/20_d_01_DL_F.hpp"
#include "distance/22_VF_GP.hpp"
#include "io/console.hpp"
#include "reference/distance_table.hpp"
#include "support/expect_stop.hpp"
#include "support/harness.hpp"
#include "support/scratch_dir.hpp"

namespace nl {
namespace {

namespace fs = std::filesystem;

// The stage writes its log into the working directory: each test runs in a
// fresh one.
class DistanceStage : public ::testing::Test {
 protected:

  // Working names get codes 1, 2, ...; the linking names, in the order of
  // their linking codes, take the code of an equal working name or the
  // next code. Names are UTF-8 and become CP1251; a trailing "_" stands for
  // a blank that the name's length counts.
  static WorkingStatePtr make_state(const std::vector<std::string>& working,
                                    const std::vector<std::pair<std::string, int>>& linking) {
    WorkingStatePtr state = make_working_state();
    ListTables& L = state->lists;
    std::vector<std::string> codes;
    auto add = [&](const std::string& utf8) {
      std::string name = cp1251(utf8);
      std::replace(name.begin(), name.end(), '_', ' ');
      for (size_t c = 0; c < codes.size(); ++c)
        if (codes[c] == name) return static_cast<int32_t>(c + 1);
      codes.push_back(name);
      const auto c = static_cast<int32_t>(codes.size());
      L.distinct_names[c].fill(' ');
      std::copy(name.begin(), name.end(), L.distinct_names[c].begin());
      L.distinct_name_lengths[c] = static_cast<int32_t>(name.size());
      return c;
    };
    for (const std::string& w : working) add(w);
    L.koldif_1 = static_cast<int32_t>(codes.size());
    int32_t m = 0;
    for (const auto& [name, count] : linking) {
      const int32_t c = add(name);
      ++m;
      L.linking_distinct_names[m] = c;
      L.linking_code_of_name[c] = m;
      L.linking_name_counts[m] = count;
    }
    L.koldif_2 = m;
    L.koldif = static_cast<int32_t>(codes.size());
    return state;
  }

  // Runs the stage with the given console answers; keeps console and log.
  void run(WorkingState& state, const std::string& answers) {
    Io io(OutFile::memory(), InFile::memory(answers, "console"), ConsoleAlphabets{});
    stop_ = test::stop_of([&] { unit_20_d_01_DL_F(state, io); }).value_or("");
    console_ = io.out.contents();
    log_ = test::read_file("temp-20d.txt");
  }

  static float closeness(const WorkingState& s, int32_t i, int32_t j) {
    return s.distance.name_closeness[i][j];
  }

  test::ScratchDir scratch_;
  std::string console_, log_, stop_;
};

TEST_F(DistanceStage, ClosenessOfOnePair) {
  struct Case {
    const char* answer;
    const char* name;
    const char* other;
    double want;
  };
  const Case cases[] = {
      {"1", "АБВГД", "АБВЕЖ", 0.8},    // distance 2 of 10 letters
      {"1", "АБВГД", "АЕЖЗИ", 0.6},    // distance 4: equals the cut-off, kept
      {"1", "АБВГД", "ЕЖЗИК", 0.0},    // distance 5: 0.5, cut
      {"1", "ИВАН", "НАВИ", 0.875},    // reversed: distance 0 + 1
      {"2", "ИВАН", "НАВИ", 0.9},      // 0.8 against 0 + 1
      {"2", "ИВАН", "ИВАНН", 8.9 / 9},  // one splitting
      {"1", "А", "Я", 0.0},            // distance 1 of 2 letters
      {"2", "А", "Я", 0.9},            // related vowels 0.2
  };
  for (const Case& c : cases) {
    WorkingStatePtr s = make_state({c.name}, {{c.other, 3}});
    run(*s, std::string(c.answer) + "\n");
    EXPECT_NEAR(closeness(*s, 1, 1), c.want, 1e-6) << c.answer << " " << c.name << " " << c.other;
    EXPECT_NEAR(closeness(*s, 1, 0), 3 * c.want, 1e-5) << "pkrat_1";
  }
  // The cut-off value itself is kept exactly.
  WorkingStatePtr s = make_state({"АБВГД"}, {{"АЕЖЗИ", 1}});
  run(*s, "1\n");
  EXPECT_EQ(closeness(*s, 1, 1), 0.6f);
}

TEST_F(DistanceStage, OwnNameIsOneWhateverItsLength) {
  const std::string long_name(60, 'Z');
  for (const char* answer : {"1\n", "2\n"}) {
    WorkingStatePtr s = make_state({"ИВАН", long_name, "Я"}, {{"Я", 1}, {long_name, 1}, {"ИВАН", 1}});
    run(*s, answer);
    EXPECT_EQ(closeness(*s, 1, 3), 1.0f);
    EXPECT_EQ(closeness(*s, 2, 2), 1.0f);
    EXPECT_EQ(closeness(*s, 3, 1), 1.0f);
  }
}

TEST_F(DistanceStage, CopiedCellHoldsTheValueOfTheEarlierRow) {
  // АЛУ to УЕА costs 1.3 (a jump over Л), УЕА to АЛУ 1.1 (over Е): the cell
  // of the later row is the earlier row's value, not its own distance.
  WorkingStatePtr s = make_state({"АЛУ", "УЕА"}, {{"УЕА", 1}, {"АЛУ", 1}});
  run(*s, "2\n");
  const float earlier = closeness(*s, 1, 1);  // row АЛУ, column УЕА
  const float copied = closeness(*s, 2, 2);   // row УЕА, column АЛУ
  EXPECT_NEAR(earlier, (6 - 1.3) / 6, 1e-6);
  EXPECT_EQ(std::memcmp(&earlier, &copied, sizeof earlier), 0);
}

TEST_F(DistanceStage, PromptRepeatsUntilOneOrTwo) {
  WorkingStatePtr s = make_state({"ИВАН"}, {{"ИВАН", 1}});
  run(*s, "0\n3\n-1\n2\n");
  EXPECT_EQ(s->distance.weights_mode, 70);
  EXPECT_EQ(s->distance.iepsd, 6);
  const std::string first = pad(cp1251("если вес любой замены равен 1 введите \"1\""), 64);
  const std::string second =
      pad(cp1251("если веса замен берутся из файла \"RV-VESA.TXT\", введите \"2\""), 64);
  const std::string both = " " + first + "\r\n " + second + "\r\n";
  int shown = 0;
  for (size_t p = console_.find(both); p != std::string::npos; p = console_.find(both, p + 1))
    ++shown;
  EXPECT_EQ(shown, 4);

  WorkingStatePtr t = make_state({"ИВАН"}, {{"ИВАН", 1}});
  run(*t, "1\n");
  EXPECT_EQ(t->distance.weights_mode, 1);
}

TEST_F(DistanceStage, ConsoleAndLog) {
  WorkingStatePtr s = make_state({"ИВАН", "ПЕТР"}, {{"ИВАН", 2}});
  run(*s, "1\n");
  const std::string counts = " koldif_1 =           2  koldif_2 =           1\r\n";
  const std::string cut =
      " epsd_cut =    6.000000E-01  epsd =    6.000000E-01  iepsd =           6\r\n";
  const std::string name1 = pad(cp1251("ИВАН"), 60), name2 = pad(cp1251("ПЕТР"), 60);
  // The pkrat_1 value does not fit beside the name and goes to a record of
  // its own, without a new leading blank.
  EXPECT_EQ(log_, counts + cut + " " + name1 + "  pkrat_1: \r\n" + "       2.000000\r\n" + " " +
                      name2 + "  pkrat_1: \r\n" + "   0.000000E+00\r\n");
  const std::string prompt =
      " " + pad(cp1251("если вес любой замены равен 1 введите \"1\""), 64) + "\r\n" + " " +
      pad(cp1251("если веса замен берутся из файла \"RV-VESA.TXT\", введите \"2\""), 64) + "\r\n";
  EXPECT_EQ(console_, counts + cut + prompt + " i=          1\r\n i=          2\r\n " +
                          pad(cp1251("МЕЖИМЕННЫЕ РАССТОЯНИЯ ПОСЧИТАНЫ (DD_01 ОТРАБОТАЛА)"), 64) +
                          "\r\n =======================================\r\n");
}

TEST_F(DistanceStage, NoLinkingNames) {
  WorkingStatePtr s = make_state({"ИВАН", "ПЕТР", "ЯН"}, {});
  run(*s, "2\n");
  EXPECT_NE(console_.find(" i=          1\r\n i=          2\r\n i=          3\r\n"), std::string::npos);
  size_t zeros = 0;
  for (size_t p = log_.find("   0.000000E+00\r\n"); p != std::string::npos;
       p = log_.find("   0.000000E+00\r\n", p + 1))
    ++zeros;
  EXPECT_EQ(zeros, 3u);
}

TEST_F(DistanceStage, NameThatDoesNotMatchItsLengthStopsUnitCosts) {
  // A trailing underscore: the blank counts in the length.
  const auto state = [&] { return make_state({"ПЕТР", "ИВАН_", "ЯН"}, {{"ПЕТР", 1}, {"ЯН", 1}}); };
  WorkingStatePtr s = state();
  run(*s, "1\n");
  EXPECT_EQ(stop_, "DamLevDist:wrong name size");
  const std::string tail = " i=          1\r\n i=          2\r\n";
  ASSERT_GE(console_.size(), tail.size());
  EXPECT_EQ(console_.substr(console_.size() - tail.size()), tail);

  // The phonetic distance takes such a name as it is.
  stop_.clear();
  WorkingStatePtr t = state();
  run(*t, "2\n");
  EXPECT_EQ(stop_, "");
  EXPECT_NEAR(closeness(*t, 2, 2), (7 - 0.2 - 0.2 - 1.0) / 7, 1e-6);  // ИВАН / ЯН
}

TEST_F(DistanceStage, ClosenessOutOfRangeIsLoggedAndStops) {
  // A dictionary length far below the letters (not a state the lists stage
  // makes): the distance exceeds the two lengths.
  WorkingStatePtr s = make_state({"ББББ"}, {{"Д", 1}});
  s->lists.distinct_name_lengths[1] = 0;
  run(*s, "2\n");
  EXPECT_EQ(stop_, "dd_01 out of [0,1] range!!!");
  // The reversed name of length 0 is empty: dist = 0 + 1, d1 = (1 - 2) / 1.
  EXPECT_NE(log_.find(" d1 =      -1.000000 - out of [0,1] range!!!\r\n"), std::string::npos) << log_;
}

// Names as a list maker writes them: syllables of realistic lengths, some
// with doubled letters and transposed neighbours, a few with a blank inside.
std::vector<std::string> random_names(std::mt19937& rng, size_t count) {
  const char* syllables[] = {"ИВ", "АН", "ПЕТ", "Р", "ОЛ", "ЕГ", "МАР", "ИЯ", "СВЯ", "ТО", "СЛАВ",
                             "ВСЕ", "ВО", "ЛОД", "БОР", "ИС", "ГЛЕБ", "ЯР", "ЮР", "ИЙ", "КАТ",
                             "Я",  "ЛУ", "КА", "ФО", "МА", "ХМЕТ", "НН", "ЁН", "ЩЕ", "ЦЫ", "Ь"};
  std::uniform_int_distribution<size_t> pick(0, std::size(syllables) - 1);
  std::uniform_int_distribution<int> parts(1, 5), coin(0, 9);
  std::vector<std::string> names;
  while (names.size() < count) {
    std::string n;
    for (int k = parts(rng); k > 0; --k) n += syllables[pick(rng)];
    if (coin(rng) == 0) n += " " + std::string(syllables[pick(rng)]);
    std::string w = cp1251(n);
    if (w.size() > 14 && coin(rng) < 8) continue;
    if (std::find(names.begin(), names.end(), n) == names.end()) names.push_back(n);
  }
  return names;
}

TEST_F(DistanceStage, AgreesWithTheStraightforwardForm) {
  std::mt19937 rng(42);
  const std::vector<std::string> all = random_names(rng, 500);
  // 250 working names; 300 linking names, 150 of them also working names,
  // taken in shuffled order so that copies come from both sides.
  std::vector<std::string> working(all.begin(), all.begin() + 250);
  std::vector<std::string> linking(all.begin() + 100, all.begin() + 400);
  std::shuffle(linking.begin(), linking.end(), rng);
  std::uniform_int_distribution<int> count(1, 6);
  std::vector<std::pair<std::string, int>> linked;
  for (const std::string& n : linking) linked.emplace_back(n, count(rng));

  for (int32_t mode : {1, 70}) {
    WorkingStatePtr s = make_state(working, linked);
    run(*s, mode == 1 ? "1\n" : "2\n");
    ASSERT_EQ(stop_, "");
    const ListTables& L = s->lists;
    std::vector<std::vector<float>> want;
    ASSERT_TRUE(reference::closeness_table(L, mode, closeness_cut_off().epsd_cut, want));
    int kept = 0;
    for (int32_t i = 1; i <= L.koldif_1; ++i)
      for (int32_t j = 0; j <= L.koldif_2; ++j) {
        const float got = closeness(*s, i, j);
        ASSERT_EQ(std::memcmp(&got, &want[i][j], sizeof got), 0)
            << "mode " << mode << " row " << i << " column " << j << ": " << got << " "
            << want[i][j];
        if (j > 0 && got > 0.0f && got < 1.0f) ++kept;
      }
    // Both kinds of cell are frequent: kept closeness values and cut ones.
    EXPECT_GT(kept, 1000) << mode;
    EXPECT_LT(kept, L.koldif_1 * L.koldif_2 - 1000) << mode;
  }
}

// Rows side by side against one pair at a time, in both weight modes, on
// names of many lengths (groups of one to eight or sixteen rows), with the
// reversed names and an empty linking name.
TEST_F(DistanceStage, RowsInLanesEqualOneByOne) {
  std::mt19937 rng(43);
  const std::vector<std::string> all = random_names(rng, 260);
  std::vector<std::string> working(all.begin(), all.begin() + 130);
  std::vector<std::pair<std::string, int>> linked;
  for (size_t n = 60; n < all.size(); ++n) linked.emplace_back(all[n], 1 + int(n % 3));
  linked.insert(linked.begin() + 40, {"", 1});
  const float cut = closeness_cut_off().epsd_cut;
  for (int32_t mode : {1, 70}) {
    WorkingStatePtr lanes = make_state(working, linked), scalar = make_state(working, linked);
    OutFile console = OutFile::memory(), log = OutFile::memory();
    fill_name_closeness(*lanes, mode, cut, console, log, widest_kernel_path());
    fill_name_closeness(*scalar, mode, cut, console, log, KernelPath::scalar);
    const ListTables& L = lanes->lists;
    for (int32_t i = 1; i <= L.koldif_1; ++i) {
      ASSERT_EQ(std::memcmp(&lanes->distance.name_closeness[i][1],
                            &scalar->distance.name_closeness[i][1], sizeof(float) * size_t(L.koldif_2)),
                0)
          << "mode " << mode << " row " << i;
    }
  }
}

// In weight mode 1 a name that fails the checks stops each row that
// computes a cell with it, at that cell; the rows after it in the working
// list copy that cell instead. The rows in lanes stop where the rows one by
// one do, having written the same cells before it and none after.
TEST_F(DistanceStage, AFaultyNameStopsTheRowsInLanesAtTheSameCell) {
  std::mt19937 rng(44);
  std::vector<std::string> working = random_names(rng, 60);
  working.insert(working.begin() + 2, "ГЛЕБ_");  // a blank its length counts: code 3
  std::vector<std::pair<std::string, int>> linked;
  for (const std::string& n : working) linked.emplace_back(n, 1);
  std::shuffle(linked.begin(), linked.end(), rng);
  const float cut = closeness_cut_off().epsd_cut;
  const struct {
    int32_t length;  // the length the dictionary gives code 3
    const char* stop;
  } cases[] = {{5, "DamLevDist:wrong name size"}, {61, "DamLevDist:too long name"}};
  for (const auto& c : cases) {
    std::string stops[2];
    WorkingStatePtr states[2];
    for (int k = 0; k < 2; ++k) {
      states[k] = make_state(working, linked);
      states[k]->lists.distinct_name_lengths[3] = c.length;
      for (auto& row : states[k]->distance.name_closeness) row.fill(-7.0f);
      OutFile console = OutFile::memory(), log = OutFile::memory();
      stops[k] = test::stop_of([&] {
                   fill_name_closeness(*states[k], 1, cut, console, log,
                                       k == 0 ? widest_kernel_path() : KernelPath::scalar);
                 }).value_or("");
    }
    EXPECT_EQ(stops[0], c.stop);
    EXPECT_EQ(stops[1], c.stop);
    // Rows 1 and 2 stop at the cell of code 3, row 3 at its first cell, row
    // 4 goes on; all are computed before the stop in both forms.
    const ListTables& L = states[0]->lists;
    for (int32_t i = 1; i <= 4; ++i)
      EXPECT_EQ(std::memcmp(&states[0]->distance.name_closeness[i][1],
                            &states[1]->distance.name_closeness[i][1], sizeof(float) * size_t(L.koldif_2)),
                0)
          << c.stop << " row " << i;
  }
}

}  // namespace
}  // namespace nl
