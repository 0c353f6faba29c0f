// One job of a survey: one combination of the plan made and run in its own
// folder exactly as a user would: the lists imported (or copied), the letter
// tables and the parameter file written, the folder checked, the run
// (through the library interface, with the dialogue's answers as values),
// and per matrix pass the thresholds (the viewer's suggestion, or a file),
// the pass and the findings tables (namelinks-view --stretches and
// --repeats, with the permutation test when the plan asks for it).
//
// The folder holds only what the plan and the index decide (no times, no
// host names), so the same job gives the same folder on any engine. It ends
// with "survey-done.txt" (the passes and their tables) when the job is done,
// or with "survey-failed.txt" (the reason) when it failed. A job whose folder
// holds "survey-done.txt" made from the same inputs (the lists, the letter
// tables, the threshold settings and files, the test's settings: a hash of
// them is in that file) is not run again; any other folder is removed and
// the job redone from its start. The job's lock and log live in the survey
// folder's ".jobs" folder, beside the combination folders.
#pragma once

#include <string>

#include "survey/plan.hpp"

namespace nl::survey {

constexpr const char* kDoneFile = "survey-done.txt";
constexpr const char* kFailedFile = "survey-failed.txt";
// The exact links of the run: valid window pairs by link value (records 0..200,
// a value above 200 counted at 200) and coincidence class (21 fields), in the
// layout of "rvd.txt" but unsmoothed: the figures the histogram page's
// warnings count on, so that the overview gives the same warnings.
constexpr const char* kExactLinksFile = "exact-links.txt";
// The share of (working name, linking name) pairs close enough to link, per
// weight mode ("1" and, for a phonetic run, "70", a tab, the share): what the
// page's warning about names too alike reads.
constexpr const char* kCloseNamesFile = "close-names.txt";
constexpr const char* kJobsFolder = ".jobs";

struct JobOutcome {
  enum class Kind { done, already_done, failed, busy };
  Kind kind = Kind::failed;
  std::string reason;  // why it failed (UTF-8, in the language of the texts)
  double seconds = 0;  // wall time of the job
};

fs::path combination_folder(const Plan& plan, const Combination& c);
fs::path jobs_folder(const Plan& plan);

// Whether the combination's folder holds a job finished from the plan's
// present inputs.
bool job_done(const Plan& plan, const Combination& c);
// The reason a job failed, from its folder; empty when it did not.
std::string job_failure(const Plan& plan, const Combination& c);

// Runs the job (or finds it done).
JobOutcome run_job(const Plan& plan, const Combination& c);

}  // namespace nl::survey
