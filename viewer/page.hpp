// The viewer page: one self-contained HTML file (inline SVG, inline style,
// a small inline script for the hover read-out; nothing fetched from
// anywhere) showing the histogram as a heat map and as one bar chart per
// coincidence class, the suggested thresholds, the threshold files ready to
// copy and the sensitivity table.
#pragma once

#include <cstdint>
#include <string>

#include "viewer/histogram.hpp"

namespace nl::view {

struct PageInput {
  RvdTable table;
  std::string source_name;   // shown in the title, e.g. "rvd.txt"
  int32_t istep = 10;        // band width in percent for the sensitivity table
  std::string istep_origin;  // e.g. "from rv-param.txt", "--istep"
  ShareBp share = 500;       // the tail share of the suggestion rule
};

std::string render_page(const PageInput& in);

// HTML text escaping (&, <, >, ").
std::string html_escape(std::string_view s);

}  // namespace nl::view
