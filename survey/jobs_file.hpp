// The jobs of a survey for other engines: one self-contained shell command
// per line (`namelinks survey run-one PLAN INDEX`) that GNU parallel runs as
// it is, locally or with --sshloginfile, and the same list as an
// `sbatch --array` script for Slurm. A job's folder depends only on the plan
// and its index, so any engine may run the lines in any order, on any
// machine that sees the survey's folder and the plan at the same paths.
#pragma once

#include <string>

#include "survey/plan.hpp"

namespace nl::survey {

struct JobsSettings {
  fs::path program;     // the namelinks binary as the lines name it
  int32_t threads = 0;  // NAMELINKS_THREADS of each job; 0: not set
};

// A word for the shell in single quotes.
std::string shell_quoted(const std::string& word);

std::string jobs_lines(const Plan& plan, const JobsSettings& settings);
std::string slurm_script(const Plan& plan, const JobsSettings& settings);

}  // namespace nl::survey
