// The whole list loading stage run in-process in a temporary folder, with
// the console in memory, so that the tables it leaves can be inspected.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>

#include "lists/10_uprcod.hpp"
#include "lists/list_test_support.hpp"
#include "support/expect_stop.hpp"
#include "support/harness.hpp"
#include "support/scratch_dir.hpp"

namespace nl {
namespace {

namespace fs = std::filesystem;
using lists_test::text_of;

struct StageRun {
  WorkingStatePtr state = make_working_state();
  std::string console;
  std::optional<std::string> stop;
};

StageRun run_stage(const test::Files& inputs, const std::string& answers) {
  test::ScratchDir dir;
  for (const auto& [name, bytes] : inputs) test::ScratchDir::write(name, bytes);
  StageRun run;
  Io io(OutFile::memory(), InFile::memory(answers, "console"), ConsoleAlphabets{});
  run.stop = test::stop_of([&] { unit_10_uprcod(*run.state, io); });
  run.console = io.out.contents();
  return run;
}

test::Files lists(const std::string& list1, const std::string& list2) {
  test::Files f = test::standard_alphabets();
  f.erase("azbuka_win.txt");
  f.erase("azbuka_dos.txt");
  f["rv-spsk-1.TXT"] = list1;
  f["rv-spsk-2.TXT"] = list2;
  return f;
}

TEST(ListStage, SeparatorsAndLetterFormsInEveryMode) {
  const std::string list1 = test::win(
      "1 W\r\n"
      "иван 1000 1010\r\n"
      "ИВАН 1010 1020\r\n"
      "--конец 1020 1020\r\n"
      "\"  -x\" 1020 1020\r\n"
      "ВСЕ_СЛАВ 1030 1040\r\n"
      "\"ВСЕ СЛАВ\" 1040 1050\r\n");
  const std::string list2 = test::win("2 L\r\n- 900 900\r\nИВАН 900 910\r\n");
  // Name of code 2 and its length in modes 0, 1, 2.
  const std::vector<std::pair<const char*, int32_t>> second = {
      {"ВСЕ СЛАВ", 8}, {"ВСЕСЛАВ", 7}, {"ВСЛВ", 4}};
  for (int mode = 0; mode <= 2; ++mode) {
    SCOPED_TRACE(mode);
    StageRun run = run_stage(lists(list1, list2), std::to_string(mode) + "\n");
    ASSERT_FALSE(run.stop) << *run.stop;
    const ListTables& t = run.state->lists;
    EXPECT_EQ(t.simplification_mode, mode);
    EXPECT_EQ(t.koldif_1, 2);
    EXPECT_EQ(t.koldif, 2);
    EXPECT_EQ(t.koldif_2, 1);
    std::vector<int32_t> codes;
    for (int k = 1; k <= t.kolnam_1; ++k) codes.push_back(t.working_positions[k].name_code);
    EXPECT_EQ(codes, (std::vector<int32_t>{1, 1, 0, 0, 2, 2}));
    // Separators keep the text they were read with (leading blanks gone);
    // in modes 1 and 2 their length becomes 0.
    EXPECT_EQ(text_of(t.working_list_records[3].name), test::win("--конец"));
    EXPECT_EQ(text_of(t.working_list_records[4].name), "-x");
    EXPECT_EQ(text_of(t.linking_list_records[1].name), "-");
    EXPECT_EQ(t.working_list_records[3].name_length, mode == 0 ? 7 : 0);
    EXPECT_EQ(t.working_list_records[4].name_length, mode == 0 ? 2 : 0);
    EXPECT_EQ(text_of(t.distinct_names[2]), test::win(second[mode].first));
    EXPECT_EQ(t.distinct_name_lengths[2], second[mode].second);
  }
}

TEST(ListStage, TitlesNumbersAndYears) {
  // An unquoted title ends at its first blank; the first and last years are
  // truncated toward zero and come from the first and last entries even
  // when these are separators; an empty list is accepted.
  StageRun run = run_stage(
      lists(test::win("12 WORK LIST\r\n- 1450.9 1460\r\nИВАН 1460 1470\r\nПЕТР 1460 -3.5\r\n"),
            "345\r\n"),
      "");
  // The title is looked for in the following records; a header of a number
  // alone at the end of the file is unreadable.
  EXPECT_EQ(run.stop, "ERROR IN RV-SPSK-2.TXT HEADER (NUMBER NAME)");

  run = run_stage(
      lists(test::win("12 WORK LIST\r\n- 1450.9 1460\r\nИВАН 1460 1470\r\nПЕТР 1460 -3.5\r\n"),
            "345 'LINKS'\r\n"),
      "1\n");
  ASSERT_FALSE(run.stop) << *run.stop;
  const ListTables& t = run.state->lists;
  EXPECT_EQ(t.list_number_1, 12);
  EXPECT_EQ(std::string(t.lnam1.data(), 64), pad("WORK", 64));
  EXPECT_EQ(t.list_number_2, 345);
  EXPECT_EQ(std::string(t.lnam2.data(), 64), pad("LINKS", 64));
  EXPECT_EQ(t.kolnam_1, 3);
  EXPECT_EQ(t.first_year_1, 1450);
  EXPECT_EQ(t.last_year_1, -3);
  EXPECT_EQ(t.kolnam_2, 0);
  EXPECT_EQ(t.first_year_2, 0);
  EXPECT_EQ(t.last_year_2, 0);
  EXPECT_EQ(t.koldif_2, 0);
  EXPECT_EQ(t.koldif, 2);
}

TEST(ListStage, ModePromptKeepsItsValueAcrossReAsks) {
  // A slash or a null value leaves the answer as it was: after the invalid 7
  // the slash leaves 7, which asks again, and the next valid answer counts.
  const struct {
    const char* answers;
    int32_t mode;
  } cases[] = {{"7\n/\n1\n", 1}, {"5\n1*\n2\n", 2}};
  for (const auto& c : cases) {
    StageRun run = run_stage(lists(test::win("1 W\r\nИВАН 1 2\r\n"), test::win("2 L\r\n")),
                             c.answers);
    ASSERT_FALSE(run.stop) << *run.stop;
    EXPECT_EQ(run.state->lists.simplification_mode, c.mode) << c.answers;
  }
}

TEST(ListStage, SlashInALetterTableLeavesAZeroByte) {
  // The capital table's first record (А) holds only a slash: the entry stays
  // a zero byte, so a small а becomes a zero byte, and in mode 1 the blank of
  // an underscore matches no letter and produces nothing.
  test::Files files = lists(test::win("1 W\r\nБаба 1 2\r\nБ_Б 2 3\r\n"), test::win("2 L\r\n"));
  std::string& capitals = files["azbuka-bol.TXT"];
  capitals.replace(0, 1, "/");
  StageRun run = run_stage(files, "0\n");
  ASSERT_FALSE(run.stop) << *run.stop;
  EXPECT_EQ(run.state->lists.upper_letters[1], '\0');
  EXPECT_EQ(text_of(run.state->lists.working_list_records[1].name), cp1251("Б") + '\0' + cp1251("Б") + '\0');
  run = run_stage(files, "1\n");
  ASSERT_FALSE(run.stop) << *run.stop;
  EXPECT_EQ(text_of(run.state->lists.working_list_records[2].name), cp1251("В"));
}

TEST(ListStage, InvariantsOnTheBundledExampleLists) {
  // Two real lists of a few hundred entries each.
  const std::string examples = test::fixture_path("../../examples/");
  const std::string list1 = test::read_file(examples + "rv-spsk-1.TXT");
  const std::string list2 = test::read_file(examples + "rv-spsk-2.TXT");
  for (int mode = 0; mode <= 2; ++mode) {
    SCOPED_TRACE(mode);
    StageRun run = run_stage(lists(list1, list2), std::to_string(mode) + "\n");
    ASSERT_FALSE(run.stop) << *run.stop;
    const ListTables& t = run.state->lists;
    ASSERT_GT(t.kolnam_1, 200);
    ASSERT_GT(t.kolnam_2, 200);
    ASSERT_GT(t.koldif_2, 10);
    int32_t names_in_list2 = 0;
    for (int j = 1; j <= t.kolnam_2; ++j) {
      const PositionEntry& p = t.linking_positions[j];
      if (p.name_code == 0) continue;
      ++names_in_list2;
      ASSERT_TRUE(p.name_code >= 1 && p.name_code <= t.koldif);
      ASSERT_GT(t.linking_code_of_name[p.name_code], 0);
    }
    int64_t counted = 0;
    for (int m = 1; m <= t.koldif_2; ++m) {
      ASSERT_EQ(t.linking_code_of_name[t.linking_distinct_names[m]], m);
      counted += t.linking_name_counts[m];
    }
    EXPECT_EQ(counted, names_in_list2);
    for (int k = 1; k <= t.kolnam_1; ++k) {
      const int32_t c = t.working_positions[k].name_code;
      const bool separator = t.working_list_records[k].name[0] == '-';
      // Sorting keeps the separators where the list has them.
      ASSERT_EQ(c == 0, separator) << k;
      if (!separator) {
        ASSERT_TRUE(c >= 1 && c <= t.koldif_1) << k;
      }
    }
    auto non_decreasing_in_segments = [](const PositionEntry* p, int32_t n) {
      for (int32_t i = 1; i < n; ++i) {
        if (p[i].name_code != 0 && p[i + 1].name_code != 0 && p[i].mid_year > p[i + 1].mid_year)
          return false;
      }
      return true;
    };
    EXPECT_TRUE(non_decreasing_in_segments(t.working_positions.data(), t.kolnam_1));
    EXPECT_TRUE(non_decreasing_in_segments(t.linking_positions.data(), t.kolnam_2));
  }
}

}  // namespace
}  // namespace nl
