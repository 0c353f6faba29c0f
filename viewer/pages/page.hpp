// The pages of the viewer, each one self-contained HTML file (inline SVG,
// style and a small script; images as data inside the page; nothing fetched
// from anywhere):
// - the histogram page: the run's header, how to read the page, the
//   warnings, what to do next, the histogram as a heat map and as one bar
//   chart per coincidence class, the suggested and the current thresholds,
//   the threshold files ready to copy and the sensitivity table;
// - a pass page per matrix pass: the header, the pass's thresholds, both
//   images framed with titles, legends, axes in years and read-outs, and the
//   chart of the strong-link table.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "viewer/figures/exact_figures.hpp"
#include "viewer/figures/histogram.hpp"
#include "viewer/run/name_closeness.hpp"
#include "viewer/run/run_folder.hpp"
#include "viewer/texts/texts.hpp"

namespace nl::view {

struct PassLink {
  std::string file;  // the pass page's file name, beside the histogram page
  std::string key;   // "<stem>_<t>"
};

struct PageInput {
  RvdTable table;
  std::string source_name;   // shown in the title, e.g. "rvd.txt"
  int32_t istep = 10;        // band width in percent for the sensitivity table
  std::string istep_origin = "istep-default";  // key of the text saying where it comes from
  ShareBp share = 500;       // the tail share of the suggestion rule
  Lang lang = Lang::ru;
  const RunFolder* folder = nullptr;  // the run folder, when the histogram is its rvd.txt
  std::vector<PassLink> passes;
  const ExactFigures* exact = nullptr;  // from the recomputed run, when it could be made
  std::string exact_problem;            // why not
  std::optional<CloseNameShares> close_names;  // per weight mode, when the lists could be loaded
};

std::string render_page(const PageInput& in);

// The working list as the walk sees it, for the read-outs and the year ticks
// of the window-pair image: whole years and names per position (1..n).
struct PositionInfo {
  int32_t k = 0;
  std::vector<int32_t> years;      // the walk's whole (middle) years, for the time axis
  std::vector<std::string> names;  // UTF-8
  // The years the list gives each position's entry (first, last), as the
  // read-outs show a window: from the first year of its first entry to the
  // last year of its last.
  std::vector<float> first_years, last_years;
};

struct PassFindings;  // findings_page.hpp

struct PassPageInput {
  const RunFolder* folder = nullptr;
  const MatrixPass* pass = nullptr;
  Lang lang = Lang::ru;
  std::string histogram_page;  // file name of the histogram page, for the link back
  std::optional<PositionInfo> positions;
  // The link class 0..3 of every window pair (i, j), 1 <= i <= j <= N, row by
  // row, one digit each, from the recomputed run with the pass's thresholds;
  // empty when not recomputed or too large to carry in a page.
  std::string link_classes;
  const PassFindings* findings = nullptr;  // the linked stretches and repeats, when recomputed
};

// Reads the pass's files (report, images, strong-link table); what cannot
// be read is said on the page.
std::string render_pass_page(const PassPageInput& in);

// The file name of a pass page: "pass_<stem>_<t>.html", safe in a shell.
std::string pass_page_name(const MatrixPass& pass);

}  // namespace nl::view
