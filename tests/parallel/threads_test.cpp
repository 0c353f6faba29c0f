/*
 * Checks how NAMELINKS_THREADS and the processor count give a thread count, and that parallel work
 * stays complete when threads fail to start. The setting is tried as a table in-process and then
 * through whole runs of the program. The ThreadStarts tests plant start failures and compare the
 * outcome with what one thread would leave.
 */
#include "parallel/threads.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "e2e/bad_input_run.hpp"
#include "e2e/whole_fixtures.hpp"
#include "io/terminal.hpp"
#include "support/scratch_dir.hpp"

namespace nl {
namespace {

TEST(ThreadSetting, OnlyAWholeNumberFromOneToTheMaximumIsTaken) {
  struct Case {
    const char* value;
    // With 0 cores and no value set, the count is still 1.
    unsigned cores;
    int count;  // 0: refused
    // Set when a valid value exceeds the cores: "7" on 6 cores gives 6. The limit of 1024 comes
    // first, so "1025" is refused rather than cut.
    bool capped;
  } cases[] = {
      {nullptr, 6, 6, false}, {nullptr, 0, 1, false}, {"1", 6, 1, false},
      {"4", 6, 4, false},     {"6", 6, 6, false},     {"7", 6, 6, true},
      {"1024", 2, 2, true},   {"abc", 6, 0, false},   {"-1", 6, 0, false},
      {"0", 6, 0, false},     {"", 6, 0, false},      {"1.5", 6, 0, false},
      {" 2", 6, 0, false},    {"+2", 6, 0, false},    {"1025", 6, 0, false},
      {"99999999999999999999", 6, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value ? c.value : "(not set)");
    const ThreadSetting s = thread_setting(c.value, c.cores);
    EXPECT_EQ(s.error.empty(), c.count != 0) << s.error;
    if (c.count == 0) {
      EXPECT_NE(s.error.find("NAMELINKS_THREADS"), std::string::npos);
      continue;
    }
    EXPECT_EQ(s.count, c.count);
    EXPECT_EQ(s.capped, c.capped);
  }
}

TEST(ThreadSetting, ARefusedValueEndsTheRunBeforeAnythingRuns) {
  const test::RunResult r =
      test::run_namelinks(test::standard_alphabets(), "0\n", "", "NAMELINKS_THREADS=1.5");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find(utf8_to_cp866("NAMELINKS_THREADS должна быть целым числом от 1 до 1024 "
                                     "(числом потоков), а не \"1.5\"")),
            std::string::npos)
      << r.err;
  // The console alphabets were not even opened (they would be created).
  EXPECT_EQ(r.files.size(), test::standard_alphabets().size());
}

TEST(ThreadSetting, ACountAboveTheCoresIsCutToThemWithALine) {
  const test::bad_input::Workdir s = test::bad_input::complete_run();
  const test::RunResult r = test::run_namelinks(s.files, s.answers, "", "NAMELINKS_THREADS=1024");
  // Too high a count is a notice, not a refusal, so the run must still reach its normal end.
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.err.find(utf8_to_cp866("NAMELINKS_THREADS=1024 больше числа процессоров")),
            std::string::npos)
      << r.err;
}

// A thread that cannot start: the loop goes on with the threads that did.
class ThreadStarts : public ::testing::Test {
 protected:
  void SetUp() override { set_thread_count(8); }
  // Both settings outlive a test body, so they are put back here, which gtest does even after a
  // fatal assertion.
  void TearDown() override {
    testing::fail_thread_starts_after(-1);
    set_thread_count(0);
  }
};

TEST_F(ThreadStarts, EveryChunkRunsOnceWhateverNumberOfThreadsStarted) {
  for (int starts : {0, 1, 3}) {
    SCOPED_TRACE(starts);
    testing::fail_thread_starts_after(starts);
    std::vector<std::atomic<int>> seen(1000);
    std::atomic<int> top_worker{0};
    parallel_chunks(0, 1000, 7, [&](int b, int e, int worker) {
      for (int i = b; i < e; ++i) seen[size_t(i)]++;
      int t = top_worker.load();
      // Keeps the maximum across threads. A failed exchange reloads t: if worker 2 read 0 and
      // worker 3 stored first, t becomes 3 and worker 2 stops trying.
      while (worker > t && !top_worker.compare_exchange_weak(t, worker)) {
      }
    });
    for (const auto& n : seen) ASSERT_EQ(n.load(), 1);
    // Worker 0 is the calling thread, so 3 started threads give numbers up to 3. It is an upper
    // bound because a started thread may find no chunk left.
    EXPECT_LE(top_worker.load(), starts);
  }
}

// The bundled example in-process, with every stage's threads cut short, leaves
// the files of a one-thread run.
TEST_F(ThreadStarts, ARunWithThreadsThatCannotStartLeavesTheFilesOfOneThread) {
  const test::Files inputs = test::example_run();
  const std::string answers = inputs.at("answers");
  auto run = [&](int threads, int starts) {
    test::ScratchDir dir;
    set_thread_count(threads);
    testing::fail_thread_starts_after(starts);
    test::InProcessRun r(inputs, answers);
    r.preparation();
    r.matrix_pass();
    // The stop is the expected end of this run; catching it here lets the files be collected
    // afterwards.
    EXPECT_THROW(r.branch_prompt(), StopRun);
    test::Files files = test::current_files();
    // The console is held in memory, so it is added by hand to be compared along with the files.
    files["console"] = r.io.out.contents();
    return files;
  };
  const test::Files one = run(1, -1);
  for (int starts : {0, 1}) {
    const test::Files cut = run(8, starts);
    // The loop below walks the names of the reference run, so an extra file would show up only in
    // this size check.
    ASSERT_EQ(cut.size(), one.size());
    for (const auto& [name, bytes] : one) EXPECT_TRUE(cut.at(name) == bytes) << name;
  }
}

}  // namespace
}  // namespace nl
