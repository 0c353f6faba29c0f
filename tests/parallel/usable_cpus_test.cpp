#include "parallel/usable_cpus.hpp"

#include <gtest/gtest.h>
#include <sched.h>

#include <algorithm>
#include <string>
#include <vector>

#include "e2e/bad_input_run.hpp"
#include "io/terminal.hpp"
#include "parallel/threads.hpp"
#include "support/harness.hpp"

namespace nl {
namespace {

TEST(CgroupQuota, CpuMaxAndCfsFilesAreReadAsWholeCpus) {
  EXPECT_EQ(cpu_max_limit("200000 100000\n"), 2);
  EXPECT_EQ(cpu_max_limit("150000 100000"), 2);  // a part of a CPU counts as one
  EXPECT_EQ(cpu_max_limit("50000 100000\n"), 1);
  for (const char* none : {"max 100000\n", "", "100000", "abc 100000", "0 100000", "1 2 3"}) {
    EXPECT_EQ(cpu_max_limit(none), std::nullopt) << none;
  }
  EXPECT_EQ(cfs_limit("400000\n", "100000\n"), 4);
  EXPECT_EQ(cfs_limit("-1\n", "100000\n"), std::nullopt);
  EXPECT_EQ(cfs_limit("x", "100000"), std::nullopt);
}

// Planted trees of /proc/self/cgroup, /proc/self/mountinfo and the cgroup
// files (tests/fixtures/cgroup/<case>/): the smallest quota on the
// process's cgroup or any above it.
TEST(CgroupQuota, TheQuotaOfTheProcessCgroupOrAnyAboveIt) {
  const struct {
    const char* tree;
    std::optional<int> cpus;
  } cases[] = {
      {"v2", 2},            // 1.5 CPUs on the parent slice, max on the process's own cgroup
      {"v1", 3},            // 2.5 CPUs on the job (cpu and cpuacct mounted together), -1 above
      {"unlimited", std::nullopt},  // max everywhere
      {"absent", std::nullopt},     // no such files at all
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tree);
    EXPECT_EQ(cgroup_cpu_limit(test::fixture_path(std::string("cgroup/") + c.tree)), c.cpus);
  }
}

// The calling thread's affinity set to its first two CPUs for the life of
// the object (child processes started meanwhile inherit it), then put back.
class PlantedAffinity {
 public:
  PlantedAffinity() {
    CPU_ZERO(&saved_);
    ok_ = sched_getaffinity(0, sizeof saved_, &saved_) == 0;
    cpu_set_t two;
    CPU_ZERO(&two);
    for (int c = 0; c < CPU_SETSIZE && CPU_COUNT(&two) < 2; ++c) {
      if (CPU_ISSET(c, &saved_)) CPU_SET(c, &two);
    }
    count_ = CPU_COUNT(&two);
    ok_ = ok_ && sched_setaffinity(0, sizeof two, &two) == 0;
  }
  ~PlantedAffinity() {
    if (ok_) sched_setaffinity(0, sizeof saved_, &saved_);
  }
  bool ok() const { return ok_; }
  int count() const { return count_; }

 private:
  cpu_set_t saved_;
  bool ok_ = false;
  int count_ = 0;
};

TEST(UsableCpus, FollowTheAffinityMask) {
  PlantedAffinity planted;
  if (!planted.ok()) GTEST_SKIP() << "the affinity mask cannot be set here";
  EXPECT_EQ(affinity_cpus(), planted.count());
  const std::optional<int> quota = cgroup_cpu_limit();
  EXPECT_EQ(usable_cpus(), std::min(planted.count(), quota.value_or(planted.count())));
}

// The run started with two CPUs allowed counts two: NAMELINKS_THREADS=1024
// is cut to them (the default is the same count).
TEST(UsableCpus, ARunUnderAPlantedAffinityCutsItsThreadsToIt) {
  PlantedAffinity planted;
  if (!planted.ok()) GTEST_SKIP() << "the affinity mask cannot be set here";
  const int want = std::min(planted.count(), cgroup_cpu_limit().value_or(planted.count()));
  const test::bad_input::Workdir s = test::bad_input::complete_run();
  const test::RunResult r = test::run_namelinks(s.files, s.answers, "", "NAMELINKS_THREADS=1024");
  EXPECT_EQ(r.status, 0);
  const std::string n = std::to_string(want);
  EXPECT_NE(r.err.find(utf8_to_cp866("NAMELINKS_THREADS=1024 больше числа процессоров, доступных "
                                     "расчёту (" + n + "); работа идёт на " + n + " процессор")),
            std::string::npos)
      << r.err;
}

}  // namespace
}  // namespace nl
