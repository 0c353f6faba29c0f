// What a matrix pass found, on its page: the linked stretch pairs and the
// repeated stretches (the rows of the same tables --stretches and --repeats
// print), in the page's language. Choosing a row outlines its window pairs
// on the black-and-white image and on the grey image and shows the names
// behind it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "viewer/findings/findings_table.hpp"
#include "viewer/findings/permutation_run.hpp"
#include "viewer/pages/markup.hpp"
#include "viewer/run/recompute.hpp"
#include "viewer/run/run_folder.hpp"
#include "viewer/texts/texts.hpp"

namespace nl::view {

// Rows shown on a pass page; the command line gives all of them.
constexpr int32_t kPageFindingsRows = 20;
// Rows among which the page counts what the lead name pair of a row also
// carries.
constexpr int32_t kPageCarrierRows = 100;

struct FindingsOutline {
  int32_t i_from, i_to, j_from, j_to;  // window starts (rows and columns of the image)
  std::vector<StretchRun> runs;        // the region's cells; empty for a repeat
  int32_t offset = 0;                  // a repeat: its window pairs (i, i + offset)
};

struct PassFindings {
  std::string problem;  // why nothing is shown (the check's message); empty when all is well
  int64_t stretch_min_score = 0;
  double repeat_min_score = 0;
  std::vector<StretchRow> stretches;
  std::vector<RepeatRow> repeats;
  std::vector<std::string> stretch_a_names, stretch_b_names;  // all names of both stretches, per row
  FindingsFilter stretch_filter, repeat_filter;  // the filters, with what they left out
  std::vector<FindingsOutline> stretch_outlines, repeat_outlines;
  // With a permutation test (TestSettings given): each row's p-value is in
  // its row, the null's best scores here.
  std::optional<TestSettings> test;
  std::vector<double> stretch_null, repeat_null;
};

// Checks the pass against the recomputed run (as --stretches does) and
// finds the first rows of both tables with the filters given (by default
// overlapping stretches left out); a refusal or a damaged file goes to
// `problem`.
// With `test` both tables are tested (the working null; the stretches from
// every region, the repeats from two same names) and their first rows shown
// with their p-values.
// With `counts`, the pass's walk also counts the pairs by class for
// `count_sets` (findings/classified_walk.hpp), so that the histogram page
// needs no walk of its own; *counts is left empty when the walk did not run.
PassFindings pass_findings(const RunFolder& folder, const MatrixPass& pass, const Recomputation& run,
                           const FindingsFilter& filter = {}, const std::optional<TestSettings>& test = {},
                           std::span<const std::array<int32_t, 21>> count_sets = {},
                           std::optional<PairClassCounts>* counts = nullptr);

// The section of the pass page: both tables, the names of the chosen row,
// and the script that outlines it (it expects the page's global P of the
// images' geometry). "#stretch=N" or "#repeat=N" in the address chooses row
// N when the page opens and shows the images; "#findings-stretch=N" and
// "#findings-repeat=N" show the tables.
void findings_section(Markup& m, const Texts& tr, const PassFindings& f);

// A small SVG chart of the null, element id `id`: how many permutations had
// each best score (grey bars, 30 bins from 0 to the largest score of the
// null and of the rows, that largest score written at the right end in the
// numbers of `lang`), the rows' scores as red lines.
std::string null_chart(const std::vector<double>& null, const std::vector<double>& rows, const char* id, Lang lang);

}  // namespace nl::view
