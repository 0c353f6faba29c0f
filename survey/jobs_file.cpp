/*
 * Builds shell text that starts one `survey run-one` command per combination, either as separate
 * lines or as one Slurm array script. Both forms take their numbering from combinations(), so
 * index N names the same combination in each, and both pass the program and plan paths through
 * shell_quoted().
 */
#include "survey/jobs_file.hpp"

#include "survey/job.hpp"

namespace nl::survey {

std::string shell_quoted(const std::string& word) {
  std::string q = "'";
  for (char c : word) {
    // A single quote cannot stand inside single quotes, so it closes the word, adds an escaped
    // quote and opens the word again: it's becomes 'it'\''s'.
    if (c == '\'') q += "'\\''";
    else q += c;
  }
  return q + "'";
}

std::string jobs_lines(const Plan& plan, const JobsSettings& settings) {
  const std::string head = (settings.threads > 0 ? "NAMELINKS_THREADS=" + std::to_string(settings.threads) + " " : "") +
                           shell_quoted(settings.program.string()) + " survey run-one " +
                           shell_quoted(plan.file.string()) + " ";
  std::string text;
  for (const Combination& c : combinations(plan)) text += head + std::to_string(c.index) + "\n";
  return text;
}

std::string slurm_script(const Plan& plan, const JobsSettings& settings) {
  const size_t count = combinations(plan).size();
  const int32_t cpus = settings.threads > 0 ? settings.threads : 1;
  std::string t;
  t += "#!/bin/sh\n";
  t += "# The jobs of the namelinks survey " + plan.file.string() + " as a Slurm job array:\n";
  t += "# submit with `sbatch " + std::string("THIS_FILE`") + "; task N runs combination N.\n";
  t += "# Finished combinations are not run again, so the array may be submitted again\n";
  t += "# after a failure; `namelinks survey report PLAN` then makes the report.\n";
  t += "#SBATCH --job-name=namelinks-survey\n";
  // The bounds match the indexes 1..count of combinations(), so the task ID goes to run-one
  // unchanged.
  t += "#SBATCH --array=1-" + std::to_string(count) + "\n";
  t += "#SBATCH --cpus-per-task=" + std::to_string(cpus) + "\n";
  t += "#SBATCH --ntasks=1\n";
  // sbatch splits a directive at blanks unless they stand in double quotes.
  const std::string output = (jobs_folder(plan) / "slurm-%A_%a.out").string();
  const bool blank = output.find_first_of(" \t") != std::string::npos;
  t += "#SBATCH --output=" + (blank ? "\"" + output + "\"" : output) + "\n";
  // Slurm's own CPU count wins; the number after `:-` serves when that variable is unset or empty.
  t += "NAMELINKS_THREADS=\"${SLURM_CPUS_PER_TASK:-" + std::to_string(cpus) + "}\"\n";
  t += "export NAMELINKS_THREADS\n";
  t += "exec " + shell_quoted(settings.program.string()) + " survey run-one " + shell_quoted(plan.file.string()) +
       " \"$SLURM_ARRAY_TASK_ID\"\n";
  return t;
}

}  // namespace nl::survey
