// `namelinks survey report PLAN`: the findings of every combination side by
// side, and the overview page.
//
// Every finding (a linked stretch pair or a repeated stretch) of every
// finished combination is one row of one table, with its p-value when the
// plan asks for the permutation test. Findings of the same kind, the same
// working list and the same matrix pass are matched across combinations by
// their stretches: two findings match when their stretches A overlap and
// their stretches B overlap (list positions). A group is led by its best
// finding and holds, from every other combination, at most one finding that
// matches the leader (see match_findings). Each row says its group, in how
// many combinations the group holds and with which p-values; groups that
// hold in most combinations come first.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "survey/plan.hpp"

namespace nl::survey {

// One finding of one combination as its table gives it.
struct Finding {
  std::string kind;  // "stretches" or "repeats"
  int32_t combination = 0;
  int32_t pass = 0;
  int32_t rank = 0;
  int32_t a_from = 0, a_to = 0, b_from = 0, b_to = 0;  // list positions
  std::map<std::string, std::string> cells;           // every cell of its row by column name
  double score = 0;
  std::string p_value;  // empty without a test
  int32_t group = 0;    // after matching: 1.. in the order of the report
};

// Whether two findings match (same kind, working list and pass; both
// stretches overlap), given the working list of each.
bool findings_match(const Finding& x, const Finding& y);

// Groups the findings (Finding::group), where `working_of` gives the working
// list of a combination index; returns the number of groups. Best first:
// each finding by descending score joins the first group whose leading
// finding it matches and which has none of its combination yet, or opens a
// new group. Groups are numbered by the count of combinations they hold in
// (most first), then by the score of their leader.
int32_t match_findings(std::vector<Finding>& findings, const std::vector<size_t>& working_of);

// A findings table (TSV with a header row, as namelinks-view writes it) read
// into findings of one combination and pass.
std::vector<Finding> read_findings_table(const std::string& tsv, const std::string& kind, int32_t combination,
                                         int32_t pass);

struct ReportSettings {
  std::string format = "tsv";  // tsv, csv or json
  std::string lang;            // ru or en; empty: Russian
};

struct ReportFiles {
  fs::path table, page;
  int32_t combinations_done = 0, combinations_failed = 0, combinations_missing = 0;
  int32_t findings = 0, groups = 0;
};

// Writes "report.<format>" and "report.html" into the survey's folder.
// Throws PlanError when a file cannot be written.
ReportFiles write_report(const Plan& plan, const ReportSettings& settings);

}  // namespace nl::survey
