// The process pool of `namelinks survey run`: every job that is not done is
// run as its own process, `namelinks survey run-one PLAN INDEX` (the same
// command that GNU parallel or a Slurm array runs), at most `jobs` at once.
// One progress bar for the whole survey on a terminal, a line per finished
// job, and at the end the jobs that failed with their folders and reasons.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "survey/plan.hpp"

namespace nl::survey {

struct PoolSummary {
  int32_t total = 0, done = 0, already_done = 0, failed = 0;
  double wall_seconds = 0;  // the survey's wall time
  double job_seconds = 0;   // the sum of the wall times of its jobs
  bool interrupted = false;
};

// `program` is the namelinks binary; `plan_file` the plan as the children
// get it. `bar`: draw the progress bar on standard error.
PoolSummary run_pool(const Plan& plan, const fs::path& plan_file, int32_t jobs, const fs::path& program,
                     std::ostream& out, bool bar);

// The CPUs this process may use (affinity and cgroup limit; at least 1).
int32_t usable_cpus();

}  // namespace nl::survey
