// The link counting stage run in-process: its console and log records, the
// PL = 0 cases and its stops.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>

#include "link_fixtures.hpp"
#include "io/record_io.hpp"
#include "links/indirect_links.hpp"
#include "parallel/threads.hpp"

namespace nl::test {
namespace {

const std::string kParams = "#\r\n1\r\n#\r\n5\r\n#\r\n1.0\r\n#\r\n10\r\n";

// Two working names (1, 2) and a list-only name (3); list 2 is 1 3 2.
WorkingStatePtr three_names() {
  WorkingStatePtr st = make_working_state();
  set_linking_list(st->lists, {1, 3, 2}, 2);
  set_closeness(*st, 1, 1, 1.0f);
  set_closeness(*st, 2, 2, 1.0f);
  set_closeness(*st, 1, 0, 1.0f);
  set_closeness(*st, 2, 0, 1.0f);
  return st;
}

TEST(NcrosStage, ConsoleAndLogOfASmallRun) {
  WorkingStatePtr st = three_names();
  const StageRun run = run_stage(*st, kParams);
  ASSERT_FALSE(run.stop) << *run.stop;
  const std::vector<std::string> console = {
      " " + std::string(42, '='),
      russian_line("НАЧИНАЕМ СЧЕТ СВЯЗЕЙ ИМЕН ПО 2-му СПИСКУ"),
      " " + std::string(42, '='),
      " " + std::string(25, '='),
      " Reading from rv-param.txt",
      " np=           1",
      " k=           5",
      " istep=          10",
      " name2           1",
      " name2           2",
      " name2           3",
      russian_line("ПРОСТЫЕ СВЯЗИ ВО ВТОРОМ СПИСКЕ ПОСЧИТАНЫ"),
      " " + std::string(43, '='),
      russian_line("НАЧИНАЕМ РАСЧЕТ КОСВЕННЫХ СВЯЗЕЙ ИМЕН 1 СПИСКА ВО ВТОРОМ."),
      russian_line("ЭТО МОЖЕТ ЗАНЯТЬ НЕКОТОРОЕ ВРЕМЯ (СЛОЖНОСТЬ N^4).... "),
      " name1           1",
      " name1           2",
  };
  EXPECT_EQ(records(run.console), console);
  // Linking codes: name 1 -> 1, name 3 -> 2, name 2 -> 3. With np = 1 the
  // simple links are (1,2) = 1 and (2,3) = 1, nothing else; working name 1
  // is 100 % close to linking code 1 and name 2 to linking code 2, so
  // T(1,2) = 100 x 1 x 100 and T(1,1) = T(2,2) = 0. f = 10000 x 0.0001f,
  // and pkrat 1 x 1 = 1 gives PL = f; pkrat 1 < 2 gives 0 on the diagonal.
  // 10000 x 0.0001f is 0.99999997..., nearest to the 32-bit real 1.
  const std::vector<std::string> log = {
      " np=           1",
      " k=           5",
      " istep=          10",
      " N=           3 koldif_2 =           3",
      " PROSTYE SVYAZI VO 2-m SPISKE POSCHITANY ",
      " " + std::string(42, '='),
      " SCHET KOSVENNYH SVYAZEI 1->2",
      " i=           1 j=           1 PL=    0.000000E+00",
      " i=           1 j=           2 PL=        1.000000",
      " i=           2 j=           2 PL=    0.000000E+00",
  };
  ASSERT_TRUE(run.log);
  EXPECT_EQ(records(*run.log), log);
}

TEST(NcrosStage, OneLogRecordPerPairInOrder) {
  WorkingStatePtr st = make_working_state();
  set_linking_list(st->lists, {1, 2, 0, 3, 4, 4}, 4);
  const StageRun run = run_stage(*st, kParams);
  ASSERT_TRUE(run.log);
  std::vector<std::string> pairs;
  for (const std::string& r : records(*run.log)) {
    if (r.rfind(" i=", 0) == 0) pairs.push_back(r.substr(0, 30));
  }
  // koldif_1 (koldif_1 + 1) / 2 = 10 records, u-major with v from u.
  std::vector<std::string> want;
  for (int u = 1; u <= 4; ++u) {
    for (int v = u; v <= 4; ++v) {
      want.push_back(" i=           " + std::to_string(u) + " j=           " + std::to_string(v));
    }
  }
  EXPECT_EQ(pairs, want);
}

TEST(NcrosStage, LinksAreZeroWhenPkratIsTooSmall) {
  // Name 1 occurs three times close together in list 2, so its self link
  // and its link with name 2 are positive; PL still follows pkrat_1.
  struct Case {
    const char* what;
    float pkrat1, pkrat2;
    bool self1_zero, pair_zero;
  } cases[] = {
      {"pkrat_1 below 2: PL with itself is 0", 1.5f, 3.0f, true, false},
      {"pkrat_1 exactly 2 gives a self link", 2.0f, 3.0f, false, false},
      {"one pkrat_1 of 0: PL of the pair is 0", 3.0f, 0.0f, false, true},
  };
  for (const Case& c : cases) {
    WorkingStatePtr st = make_working_state();
    set_linking_list(st->lists, {1, 1, 2, 1}, 2);
    set_closeness(*st, 1, 1, 1.0f);
    set_closeness(*st, 2, 2, 1.0f);
    set_closeness(*st, 1, 0, c.pkrat1);
    set_closeness(*st, 2, 0, c.pkrat2);
    const StageRun run = run_stage(*st, "#\n2\n");
    ASSERT_FALSE(run.stop) << c.what;
    EXPECT_EQ(st->links.name_links[1][1] == 0.0f, c.self1_zero) << c.what;
    EXPECT_EQ(st->links.name_links[1][2] == 0.0f, c.pair_zero) << c.what;
  }
}

TEST(NcrosStage, WithoutNpEveryLinkIsZero) {
  WorkingStatePtr st = make_working_state();
  set_linking_list(st->lists, {1, 1, 3, 2}, 2);
  set_closeness(*st, 1, 1, 1.0f);
  set_closeness(*st, 2, 3, 1.0f);
  set_closeness(*st, 1, 0, 3.0f);
  set_closeness(*st, 2, 0, 3.0f);
  const StageRun run = run_stage(*st, "# only a marker\n");
  ASSERT_FALSE(run.stop);
  for (const std::string& r : records(*run.log)) {
    if (r.rfind(" i=", 0) == 0) {
      EXPECT_EQ(r.substr(30), " PL=    0.000000E+00") << r;
    }
  }
  EXPECT_EQ(records(*run.log).front(), " N=           4 koldif_2 =           3");
}

TEST(NcrosStage, ClosenessPercentIsTruncated) {
  // 0.7 as a 32-bit real lies slightly below 0.7; 0.6 slightly above.
  const float x[] = {0.7f, 0.6f, 1.0f, 0.0f, 0.99999994f, 0.61f};
  const int32_t want[] = {69, 60, 100, 0, 99, 61};
  WorkingStatePtr st = make_working_state();
  for (int c = 1; c <= 6; ++c) set_closeness(*st, 1, c, x[c - 1]);
  fill_closeness_percent(st->distance, 1, 6, st->links);
  for (int c = 1; c <= 6; ++c)
    EXPECT_EQ(st->links.closeness_percent[1][c], want[c - 1]) << x[c - 1];
}

TEST(NcrosStage, AMissingParameterFileStops) {
  WorkingStatePtr st = three_names();
  const StageRun run = run_stage(*st, std::nullopt);
  ASSERT_TRUE(run.stop);
  EXPECT_EQ(*run.stop, "File rv-param.TXT is missing (ncros)");
  EXPECT_EQ(run.log, "");  // already opened, nothing in it
  EXPECT_EQ(records(run.console).size(), 3u);
}

TEST(NcrosStage, TooManySimpleLinksStopAfterTheRowsBefore) {
  // Linking code 1 occurs once and is cut off by a separator; code 2 occurs
  // n times within the radius, so its self link is n (n - 1): 181 x 180 =
  // 32580 passes, 182 x 181 = 32942 is above 32760 and stops in row 2.
  for (int n : {181, 182}) {
    WorkingStatePtr st = make_working_state();
    std::vector<int32_t> list = {1, 0};
    list.insert(list.end(), n, 2);
    list.push_back(3);
    set_linking_list(st->lists, list, 1);
    const StageRun run = run_stage(*st, "#\n200\n");
    std::vector<std::string> name2;
    for (const std::string& r : records(run.console)) {
      if (r.rfind(" name2", 0) == 0) name2.push_back(r);
    }
    if (n == 181) {
      EXPECT_FALSE(run.stop);
      EXPECT_EQ(name2.size(), 3u);
    } else {
      ASSERT_TRUE(run.stop);
      EXPECT_EQ(*run.stop, "ncr >32760 (ncros)");
      EXPECT_EQ(name2, std::vector<std::string>{" name2           1"});
      EXPECT_EQ(records(run.console).back(), " name2           1");
    }
  }
}

TEST(NcrosStage, ANegativeProductOfPkratStopsAtItsPair) {
  WorkingStatePtr st = three_names();
  set_closeness(*st, 2, 0, -1.0f);
  const StageRun run = run_stage(*st, kParams);
  ASSERT_TRUE(run.stop);
  EXPECT_EQ(*run.stop, "OTRICATELNAYA KRATNOST. STOP (ncros)");
  EXPECT_EQ(records(run.console).back(), " name1           1");
  const std::vector<std::string> log = records(*run.log);
  EXPECT_EQ(log.back(), " i=           1 j=           1 PL=    0.000000E+00");
}

// On several threads the log's rows are written at their places in the file
// while the products go on; on one they are written in order afterwards.
// Both give the same log and console: over several column blocks of rows,
// with a stop at a negative pkrat_1 in a later row, and with a log that
// cannot be written (the same progress records before the failure).
TEST(NcrosStage, TheLogIsTheSameWrittenAtItsPlacesOrInOrder) {
  struct Case {
    const char* what;
    int32_t stop_row;  // 0: none
    bool failing;
    bool stops;  // the stop comes before the log would be written out
  } cases[] = {
      {"every row", 0, false, false},
      {"a stop in row 150", 150, false, true},
      {"a log that cannot be written", 0, true, false},
      {"a failing log written out before the stop in row 150", 150, true, false},
      {"a stop in row 10, then a failing log at its close", 10, true, true},
  };
  for (const Case& c : cases) {
    StageRun runs[2];
    for (int i = 0; i < 2; ++i) {
      set_thread_count(i == 0 ? 1 : 4);
      std::mt19937 rng(9);
      WorkingStatePtr st = random_state(rng, 600, 60, 700, 0.1, 0.5);
      ASSERT_GT(st->lists.koldif_1, 2 * product::kNB);  // rows of three column blocks
      if (c.stop_row > 0) {
        // The rows before it multiply to 0 with every row; it and the row
        // 100 after it to a negative product.
        for (int32_t u = 1; u < c.stop_row; ++u) set_closeness(*st, u, 0, 0.0f);
        set_closeness(*st, c.stop_row, 0, 2.0f);
        set_closeness(*st, c.stop_row + 100, 0, -1.0f);
      }
      if (c.failing) testing::fail_writes_to("temp-30n.txt");
      runs[i] = run_stage(*st, "#\n3\n");
      testing::fail_writes_to("");
    }
    set_thread_count(0);
    EXPECT_EQ(runs[0].console, runs[1].console) << c.what;
    EXPECT_EQ(runs[0].stop, runs[1].stop) << c.what;
    EXPECT_EQ(runs[0].failure, runs[1].failure) << c.what;
    EXPECT_EQ(runs[0].stop.has_value(), c.stops) << c.what;
    EXPECT_EQ(runs[0].failure.has_value(), c.failing) << c.what;
    // A file that cannot be written holds whatever reached it: on one
    // thread nothing, on four the rows written at their places (so the
    // runs on four threads took that way).
    if (c.failing) {
      ASSERT_TRUE(runs[0].log && runs[1].log) << c.what;
      EXPECT_LT(runs[0].log->size(), runs[1].log->size()) << c.what;
    } else {
      ASSERT_TRUE(runs[0].log && runs[1].log) << c.what;
      EXPECT_TRUE(*runs[0].log == *runs[1].log) << c.what;
      if (c.stop_row == 0) {
        EXPECT_GT(runs[0].log->size(), size_t{1} << 20) << c.what;
      }
    }
  }
}

// A log that runs out of room (the file size limit stands in for a full
// disk, where the writes at their places fail too): on several threads the
// rows written at their places are taken back and the records written in
// order, so the file holds what it holds on one thread, the records before
// the failing write and none after.
TEST(NcrosStage, ALogThatRunsOutOfRoomHoldsTheSameOnAnyThreads) {
  StageRun runs[2];
  for (int i = 0; i < 2; ++i) {
    set_thread_count(i == 0 ? 1 : 4);
    std::mt19937 rng(9);
    WorkingStatePtr st = random_state(rng, 600, 60, 700, 0.1, 0.5);
    struct rlimit old {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    struct rlimit small = old;
    small.rlim_cur = rlim_t{3} << 20;
    void (*previous)(int) = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    runs[i] = run_stage(*st, "#\n3\n");
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);
  }
  set_thread_count(0);
  ASSERT_TRUE(runs[0].failure.has_value());
  EXPECT_EQ(runs[0].failure, runs[1].failure);
  EXPECT_EQ(runs[0].console, runs[1].console);
  ASSERT_TRUE(runs[0].log && runs[1].log);
  EXPECT_GT(runs[0].log->size(), size_t{1} << 20);
  EXPECT_TRUE(*runs[0].log == *runs[1].log)
      << runs[0].log->size() << " and " << runs[1].log->size() << " bytes";
}

}  // namespace
}  // namespace nl::test
