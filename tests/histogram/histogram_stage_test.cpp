// The histogram stage in-process, on small coded lists set up by hand in a
// temporary working directory.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "histogram/40_gistogram.hpp"
#include "histogram/41_norma.hpp"
#include "histogram/42_gist.hpp"
#include "histogram/result_file_stem.hpp"
#include "histogram/walk_fixture.hpp"
#include "support/expect_stop.hpp"
#include "support/scratch_dir.hpp"

namespace nl {
namespace {

namespace fs = std::filesystem;
using test::set_link;

// Fills a working state and a parameter file by hand, runs the normalisation, the histogram or the
// whole stage on them, and compares the walk state, console text and written files with figures
// worked out on paper. A test sets the list, the links and the parameters first, then calls the
// unit through run, which turns a stop into its message. The histogram unit takes the norm and the
// largest coincidence from the state, so normalisation has to run before it on the same state.
// GoogleTest builds a new fixture for each test, but cases looped inside one test share state and
// directory. The last two tests call the smoothing, record and file name functions directly.
class HistogramStage : public ::testing::Test {
 protected:
  // These values reappear in the expected result file names: 12 and 345 as 0012_0345, then mode 1,
  // weights 70 and 8 as the closing 01-70-08.
  void SetUp() override {
    state_ = make_working_state();
    state_->lists.list_number_1 = 12;
    state_->lists.list_number_2 = 345;
    state_->lists.simplification_mode = 1;
    state_->distance.weights_mode = 70;
    state_->distance.iepsd = 8;
  }

  // Positions with their codes (0 for a separator) and middle years.
  void list(const std::vector<std::pair<int32_t, float>>& entries) {
    // The count bounds what the stage reads. Positions start at 1, and a shorter list leaves
    // entries of an earlier, longer one behind it in the array.
    state_->lists.kolnam_1 = int32_t(entries.size());
    for (size_t p = 0; p < entries.size(); ++p) {
      state_->lists.working_positions[p + 1] = PositionEntry{entries[p].first, entries[p].second};
    }
  }
  // Each position gets a year one later than the one before, so these lists pass the check on
  // chronological order.
  void list_of_codes(const std::vector<int32_t>& codes) {
    std::vector<std::pair<int32_t, float>> entries;
    for (size_t p = 0; p < codes.size(); ++p) entries.emplace_back(codes[p], 1500.0f + float(p));
    list(entries);
  }
  static void write(const std::string& name, const std::string& bytes) {
    std::ofstream(name, std::ios::binary) << bytes;
  }
  // The values are passed as text, so a test decides how a number is spelled in the file, such as
  // 24 or 48.0. Each follows its own marker record, in the order np, k, AVL, istep.
  static void params(const std::string& np, const std::string& k, const std::string& avl,
                     const std::string& istep) {
    write("rv-param.txt", "# np\r\n" + np + "\r\n# k\r\n" + k + "\r\n# AVL\r\n" + avl +
                              "\r\n# istep\r\n" + istep + "\r\n");
  }
  static std::string read(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // The stop message of a stage run, or "" when it returns.
  std::string run(void (*unit)(WorkingState&, Io&), const std::string& answers = "") {
    // A new console for each run means console() shows only the latest unit's output, while state_
    // carries on from one unit to the next.
    io_ = std::make_unique<Io>(OutFile::memory(), InFile::memory(answers, "console"),
                               ConsoleAlphabets{});
    return test::stop_of([&] { unit(*state_, *io_); }).value_or("");
  }
  const std::string& console() const { return io_->out.contents(); }

  // The worked example: codes 1, 2, 1, 3, 2, k = 1, AVL = 50.
  void worked_example(const std::string& avl = "50") {
    // With k = 1 the windows are 1 2 1, 2 1 3 and 1 3 2. Only name 3 is ever new to a first
    // window, so the link of 1 and 2 plays no part and needs no value.
    list_of_codes({1, 2, 1, 3, 2});
    set_link(*state_, 1, 3, 0.5f);
    set_link(*state_, 2, 3, 0.25f);
    params("3", "1", avl, "10");
  }

  // Declared first, so it exists before SetUp runs and is destroyed after the state and the
  // console. The tests use bare file names that resolve inside it.
  test::ScratchDir scratch_;
  WorkingStatePtr state_;
  std::unique_ptr<Io> io_;
};

// Free-form records with identity console alphabets: a leading blank, texts
// at their length, integers in 11, doubles in 24 characters.
std::string rec(const std::string& body) { return " " + body + "\r\n"; }
// The text becomes single-byte before it is padded, so 64 counts letters; in UTF-8 each Cyrillic
// letter would take two bytes.
std::string t64(const char8_t* utf8) { return pad(cp1251(reinterpret_cast<const char*>(utf8)), 64); }
// One row for each value 0 to 200 and one field of nine characters for each class 0 to 20, which
// makes 189 characters a row.
std::string zero_file() {
  std::string row;
  for (int c = 0; c < 21; ++c) row += "        0";
  std::string file;
  for (int r = 0; r <= 200; ++r) file += row + "\r\n";
  return file;
}

// Three windows give six pairs, counting each window with itself. Pairs (1,2) and (1,3) each have
// link (0.5 + 0.25) / 2 = 0.375 and the other four have 0, so the mean is 0.75 / 6 = 0.125 and
// XNORMA is 50 / 0.125 = 400. The largest coincidence is window 1 2 1 with itself: 2 x 2 for name
// 1 plus 1 for name 2, which is 5.
TEST_F(HistogramStage, NormalisationOfTheWorkedExample) {
  worked_example();
  ASSERT_EQ(run(unit_41_norma), "");
  EXPECT_EQ(state_->walk.ismax, 5);
  EXPECT_EQ(state_->walk.XNORMA, 400.0);
  EXPECT_EQ(state_->walk.np, 3);
  EXPECT_EQ(state_->walk.k, 1);
  EXPECT_EQ(state_->walk.AVL, 50.0);
  EXPECT_EQ(state_->walk.istep, 10);
  EXPECT_EQ(state_->walk.working_list_length, 5);
  EXPECT_EQ(state_->walk.working_list_years[5], 1504);

  // A text of 64 with its leading blank takes 65 characters. An integer of 11 after it stays in
  // the record, but a double of 24 would bring it to 89 and so goes into a record of its own.
  const std::string log =
      rec(t64(u8"ЧТЕНИЕ ДАННЫХ ИЗ ФАЙЛА RV-PARAM.TXT ...")) +
      // The last integer does not fit in the room left and starts a record.
      rec("np=           3 k=           1 AVL=       50.000000000000000 istep= ") +
      "         10\r\n" +
      rec("norm =      400.000000000000000  ismax =           5") +
      rec(t64(u8"МАКСИМАЛЬНОЕ ЗНАЧЕНИЕ СВЯЗИ В МАТРИЦЕ =")) + "  3.750000000000000E-001\r\n" +
      rec(t64(u8"ПОДПРОГРАММА NORM ЗАКОНЧИЛА РАБОТУ"));
  EXPECT_EQ(read("temp-41n.txt"), log);
  EXPECT_EQ(console(), log);
}

// The logged mean checks the norm: values 150, 150 and four zeros over six pairs average 50, which
// is AVL again. Nothing exceeds 200, so the clipped count is 0. The same table is expected twice,
// in rvd.txt and in a file whose name carries the run's parameters.
TEST_F(HistogramStage, HistogramOfTheWorkedExample) {
  worked_example();
  ASSERT_EQ(run(unit_41_norma), "");
  ASSERT_EQ(run(unit_42_gist), "");
  // Pairs (1,2) and (1,3) have the value 400 / 2 x 0.75 = 150 in class
  // 3 x 20 / 5 = 12; two pairs within five values smooth to 2 / 5 = 0.
  const std::string log =
      rec("k=           1 XNORMA =      400.000000000000000 ismax =           5") +
      rec(t64(u8"МАКСИМАЛЬНОЕ ЗНАЧЕНИЕ СВЯЗИ ПОСЛЕ НОРМИРОВКИ =") + "        150") +
      rec(t64(u8"НОРМИРОВКА: СРЕДНЕЕ ЗНАЧЕНИЕ СВЯЗИ ПРИВЕДЕНО К ...")) +
      "      50.000000000000000\r\n" +
      rec(t64(u8"ЧИСЛО ОБРЕЗАННЫХ СВЯЗЕЙ (СВЫШЕ 200) =") + "          0") +
      rec(t64(u8"ПОДПРОГРАММА GIST ЗАКОНЧИЛА РАБОТУ"));
  EXPECT_EQ(read("temp-42g.txt"), log);
  EXPECT_EQ(console(), log);
  EXPECT_EQ(read("rvd.txt"), zero_file());
  EXPECT_EQ(read("$rvd0012_0345_L2_01-03-01-70-08.txt"), zero_file());
  EXPECT_FALSE(fs::exists("temp42.txt"));
}

// k = 0, codes 1, 2, 2, 2, 2, 2 and link(1,2) = 1: the five pairs (1, j > 1)
// have pair link 1 and coincidence class 0, the sixteen others link 0 and
// class 20; the mean is 5 / 21.
TEST_F(HistogramStage, FivePairsOfOneValueShowInTheFile) {
  struct Case {
    const char* avl;
    int32_t shown_from;  // the five smoothed rows holding 1 in class 0
    const char* largest;
    const char* clipped;
  };
  // AVL 24 gives XNORMA 100.8, so value 100; AVL 48 gives 201.6, so value
  // 201, clipped and counted as 195.
  for (const Case& c : {Case{"24", 98, "        100", "          0"},
                        Case{"48.0", 193, "        201", "          5"}}) {
    SCOPED_TRACE(c.avl);
    // List, link and parameters are set again for each case, and both units run again, because the
    // second AVL needs a new norm. The result files must then hold the new table alone.
    list_of_codes({1, 2, 2, 2, 2, 2});
    set_link(*state_, 1, 2, 1.0f);
    params("3", "0", c.avl, "10");
    ASSERT_EQ(run(unit_41_norma), "");
    EXPECT_EQ(state_->walk.ismax, 1);
    ASSERT_EQ(run(unit_42_gist), "");
    std::string want;
    for (int r = 0; r <= 200; ++r) {
      // Five pairs at value v give 5 / 5 = 1 in each row whose five-value window contains v: rows
      // 98 to 102 for 100, rows 193 to 197 for 195. The sixteen pairs at value 0 leave no trace in
      // class 20, since the first smoothed row, 3, gathers only values 1 to 5.
      want += r >= c.shown_from && r < c.shown_from + 5 ? "        1" : "        0";
      for (int cls = 1; cls < 21; ++cls) want += "        0";
      want += "\r\n";
    }
    EXPECT_EQ(read("rvd.txt"), want);
    EXPECT_EQ(read("$rvd0012_0345_L2_00-03-01-70-08.txt"), want);
    const std::string log = read("temp-42g.txt");
    EXPECT_NE(log.find(rec(t64(u8"МАКСИМАЛЬНОЕ ЗНАЧЕНИЕ СВЯЗИ ПОСЛЕ НОРМИРОВКИ =") + c.largest)),
              std::string::npos);
    EXPECT_NE(log.find(rec(t64(u8"ЧИСЛО ОБРЕЗАННЫХ СВЯЗЕЙ (СВЫШЕ 200) =") + c.clipped)),
              std::string::npos);
  }
}

TEST_F(HistogramStage, ZeroMeanTargetPutsEveryPairInRowZero) {
  worked_example("0");
  ASSERT_EQ(run(unit_41_norma), "");
  EXPECT_EQ(state_->walk.XNORMA, 0.0);
  ASSERT_EQ(run(unit_42_gist), "");
  EXPECT_EQ(read("rvd.txt"), zero_file());
}

TEST_F(HistogramStage, SeparatorsAreReportedAndCoded) {
  // Years fall from 1510 to 1400 across the separator and then repeat, and neither stops the run:
  // order is checked within a segment, and equal years are allowed. Year 1500.9 is stored as 1500,
  // cut and not rounded.
  list({{1, 1500.9f}, {2, 1510.0f}, {0, 0.0f}, {3, 1400.0f}, {1, 1400.0f}});
  set_link(*state_, 1, 2, 1.0f);
  params("3", "0", "1.0", "10");
  ASSERT_EQ(run(unit_41_norma), "");
  EXPECT_EQ(state_->walk.working_list_codes[3], -1);
  EXPECT_EQ(state_->walk.working_list_years[3], 0);
  EXPECT_EQ(state_->walk.working_list_years[1], 1500);
  EXPECT_NE(console().find(rec(t64(u8"ВСТРЕТИЛСЯ РАЗДЕЛИТЕЛЬ, i= ") + "          3")),
            std::string::npos);
  EXPECT_NE(read("temp-41n.txt").find(rec("RAZDELITEL: i=           3")), std::string::npos);
}

// Each case breaks one condition and must give its own message. With three markers the final 10
// has no marker before it, so istep is not found. Four positions with k = 2 hold no window of
// five, and in the alternating list each window of three covers a separator; both leave no pair to
// average.
TEST_F(HistogramStage, NormalisationStops) {
  struct Case {
    const char* name;
    const char* param_file;  // nullptr: no file
    std::vector<std::pair<int32_t, float>> entries;
    const char* stop;
    const char* log_record;  // expected in the log, or nullptr
  };
  const std::vector<std::pair<int32_t, float>> two = {{1, 1500.0f}, {2, 1501.0f}};
  const Case cases[] = {
      {"missing file", nullptr, two, "FILE rv-param MISSING => PROGRAM TERMINATED", nullptr},
      {"three markers", "#\r\n1\r\n#\r\n1\r\n#\r\n1.0\r\n10\r\n", two,
       "ERROR reading rv-param.TXT (norma)", nullptr},
      {"marker last", "#\r\n1\r\n#\r\n1\r\n#\r\n1.0\r\n#\r\n", two,
       "ERROR reading rv-param.TXT (norma)", nullptr},
      {"not a number", "#\r\n1\r\n#\r\nten\r\n#\r\n1.0\r\n#\r\n1\r\n", two,
       "ERROR reading rv-param.TXT (norma)", nullptr},
      {"negative istep", "#\r\n1\r\n#\r\n0\r\n#\r\n1.0\r\n#\r\n-1\r\n", two,
       "k,np,AVL,istep <0 (norma)", "istep= "},
      {"negative AVL", "#\r\n1\r\n#\r\n0\r\n#\r\n-0.5\r\n#\r\n1\r\n", two,
       "k,np,AVL,istep <0 (norma)", " AVL= "},
      {"k above 200", "#\r\n1\r\n#\r\n201\r\n#\r\n1.0\r\n#\r\n1\r\n", two,
       "k > 200 is not supported (norma)", " k=         201"},
      {"negative code", "#\r\n1\r\n#\r\n0\r\n#\r\n1.0\r\n#\r\n1\r\n",
       {{1, 1500.0f}, {-2, 1501.0f}}, "NEGATIVE COD (norma)", nullptr},
      {"year decreases", "#\r\n1\r\n#\r\n0\r\n#\r\n1.0\r\n#\r\n1\r\n",
       {{1, 1500.0f}, {2, 1500.0f}, {0, 0.0f}, {1, 1200.0f}, {2, 1199.5f}},
       "List was not ordered. Program terminated.",
       " STOP! Wrong order in chr.list: m_year=        1199\r\n"},
      {"list shorter than the window", "#\r\n1\r\n#\r\n2\r\n#\r\n1.0\r\n#\r\n1\r\n",
       {{1, 1500.0f}, {2, 1501.0f}, {1, 1502.0f}, {2, 1503.0f}}, "all links are zero !!! (1norm)",
       " all links are zero !!! (1norm)\r\n"},
      {"every window holds a separator", "#\r\n1\r\n#\r\n1\r\n#\r\n1.0\r\n#\r\n1\r\n",
       {{1, 1500.0f}, {0, 0.0f}, {2, 1501.0f}, {0, 0.0f}, {1, 1502.0f}},
       "all links are zero !!! (1norm)", nullptr},
      {"mean link too small for AVL", "#\r\n1\r\n#\r\n0\r\n#\r\n1.0E300\r\n#\r\n1\r\n",
       {{1, 1500.0f}, {2, 1501.0f}, {1, 1501.0f}}, "XNORMA out of range (norma)", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both files go before each case, so that the case without a parameter file really has none
    // and a log record found later can't come from an earlier case.
    fs::remove("rv-param.txt");
    fs::remove("temp-41n.txt");
    if (c.param_file) write("rv-param.txt", c.param_file);
    list(c.entries);
    // This tiny link serves the last case: the mean is at most 1e-30, so 1e300 divided by it is at
    // least 1e330, beyond the largest double of about 1.8e308.
    state_->links.name_links[1][2] = 1e-30f;
    EXPECT_EQ(run(unit_41_norma), c.stop);
    // Without parameters the stop comes before the log is created.
    if (c.param_file == nullptr) {
      EXPECT_FALSE(fs::exists("temp-41n.txt"));
    }
    if (c.log_record) {
      EXPECT_NE(read("temp-41n.txt").find(c.log_record), std::string::npos);
    }
  }
}

// Text before a marker is skipped, and a value on the marker record itself
// is not read: the value is the first item of the next non-blank record.
TEST_F(HistogramStage, ParameterMarkers) {
  list_of_codes({1, 2});
  set_link(*state_, 1, 2, 1.0f);
  // Here 17 comes before the first marker and is skipped, the 9 beside #np is ignored, the blank
  // record is passed over, and np becomes 4, the first item of its record. The word after 2.5 and
  // the closing text are not read either.
  write("rv-param.txt",
        "parameters of the run\r\n17\r\n#np 9\r\n\r\n  4 5\r\nnote\r\n#\r\n0\r\n"
        "#\r\n2.5 x\r\n# istep\r\n7\r\nrest\r\n");
  ASSERT_EQ(run(unit_41_norma), "");
  EXPECT_EQ(state_->walk.np, 4);
  EXPECT_EQ(state_->walk.k, 0);
  EXPECT_EQ(state_->walk.AVL, 2.5);
  EXPECT_EQ(state_->walk.istep, 7);
}

TEST_F(HistogramStage, StageTextsAndPrompt) {
  worked_example();
  // The answer x is not accepted and brings the prompt again, which is why the expected tail holds
  // it twice; 1 then lets the stage return to go on to the matrix.
  EXPECT_EQ(run(unit_40_gistogram, "x\n1\n"), "");
  const std::string prompt = rec(t64(u8"ВВЕДИТЕ ЗДЕСЬ 1 ДЛЯ РАСЧЕТА МАТРИЦЫ СВЯЗЕЙ,  2 - ДЛЯ ВЫХОДА"));
  const std::string tail =
      rec(t64(u8"ПОДПРОГРАММА GIST ЗАКОНЧИЛА РАБОТУ")) +
      rec("=====================================================") +
      rec(t64(u8"ГИСТОРАММА СВЯЗЕЙ ПОСЧИТАНА И ЗАПИСАНА В ФАЙЛ RVD.TXT.")) + rec("  ") +
      rec(t64(u8"ПРОСМОТРИТЕ ЕE С ПОМОЩЬЮ ПРОГРАММЫ Barplot.rvd, ОПРЕДЕЛИТЕ ")) +
      rec(t64(u8"ПО НЕЙ ПОРОГИ, ОТДЕЛЯЮЩИЕ СУЩЕСТВЕННЫЕ СВЯЗИ ОТ НЕСУЩЕСТВЕННЫХ,")) +
      rec(t64(u8"И ВНЕСИТЕ ИХ ВРУЧНУЮ В ФАЙЛ RV-POROG.TXT.")) + rec("  ") +
      rec(t64(u8"НЕ ЗАКРЫВАЙТЕ ЭТО ОКНО! ПОСЛЕ, ТОГО, КАК ПОРОГИ БУДУТ ВНЕСЕНЫ,")) + prompt +
      prompt + rec(t64(u8"НАЧИНАЕМ РАСЧЕТ МАТРИЦЫ СВЯЗЕЙ .... "));
  // The sizes are unsigned, so a console shorter than the tail would wrap the subtraction below
  // and make substr throw; the assertion ends the test first with a readable failure.
  ASSERT_GE(console().size(), tail.size());
  EXPECT_EQ(console().substr(console().size() - tail.size()), tail);

  // The second call works on the same state and parameter file with a fresh console, and the
  // answer 21 ends it with the user's stop instead of a return.
  EXPECT_EQ(run(unit_40_gistogram, "21\n"), "Stopped by user in GISTOGRAMMA");
}

TEST(HistogramPieces, SmoothingAndRecordLayout) {
  auto counts = std::make_unique<PairHistogram>();
  for (auto& row : *counts) row.fill(0);
  (*counts)[0][0] = 1000;  // row 0 never reaches the file
  (*counts)[3][10] = 7;
  (*counts)[3][11] = 3;
  (*counts)[20][200] = 50;
  (*counts)[20][197] = 1;
  (*counts)[5][100] = 600000000;
  // Smoothing fills only values 3 to 197, so the table is cleared beforehand to give the cells
  // outside that range a known content.
  auto smoothed = std::make_unique<SmoothedHistogram>();
  for (auto& row : *smoothed) row.fill(0);
  smooth_histogram(*counts, *smoothed);
  EXPECT_EQ((*smoothed)[0][2], 0);
  // The window of value 3 is 1 to 5, so the 1000 counted at value 0 adds nothing.
  EXPECT_EQ((*smoothed)[0][3], 0);
  EXPECT_EQ((*smoothed)[3][8], 1);   // 7 / 5
  EXPECT_EQ((*smoothed)[3][9], 2);   // 10 / 5
  EXPECT_EQ((*smoothed)[3][13], 0);  // 3 / 5
  EXPECT_EQ((*smoothed)[20][197], 0);  // 1 / 5: the 50 at value 200 is beyond R + 2
  EXPECT_EQ((*smoothed)[20][198], 0);  // not computed
  EXPECT_EQ((*smoothed)[5][100], 120000000);
  const std::string r = histogram_record(*smoothed, 100);
  ASSERT_EQ(r.size(), 189u);
  // Class 5 starts at character 9 x 5 = 45. The cell holds 120000000, whose nine digits would fill
  // the field and touch its neighbour, so it is shown as 99999999 after a blank.
  EXPECT_EQ(r.substr(45, 9), " 99999999");
  EXPECT_EQ(r.substr(0, 9), "        0");
  EXPECT_EQ(histogram_record(*smoothed, 9).substr(27, 9), "        2");
}

// Numbers are padded with zeros, four digits for the lists and two for the rest. One that doesn't
// fit, such as 150 in two places or 10000 in four, becomes asterisks over the full width, as does
// -1, so the name keeps its length.
TEST(ResultFileStem, FieldsAndAsterisks) {
  EXPECT_EQ(result_file_stem({12, 345, 5, 3, 1, 70, 8}), "0012_0345_L2_05-03-01-70-08");
  EXPECT_EQ(result_file_stem({12, 345, 150, 3, 1, 70, 8}), "0012_0345_L2_**-03-01-70-08");
  EXPECT_EQ(result_file_stem({10000, -1, 5, 100, 0, 1, 6}), "****_****_L2_05-**-00-01-06");
  std::array<int32_t, 21> thresholds{};
  // Thresholds take three digits each, so 4000 turns into ***. Only the first six enter the name:
  // the 99 in seventh place does not appear.
  thresholds = {1, 20, 300, 4000, 0, 5, 99};
  EXPECT_EQ(result_file_stem_with_thresholds({12, 345, 5, 3, 1, 70, 8}, thresholds),
            "0012_0345_L2_05-03-01-70-08_001020300***000005");
}

}  // namespace
}  // namespace nl
