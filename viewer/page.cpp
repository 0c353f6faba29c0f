/*
 * Builds two kinds of HTML page as strings, with styles, scripts and data written into the page
 * itself. The histogram page computes one suggestion and passes it, with the folder's current
 * thresholds, to the heat map, the bar charts and the tables, so they agree with each other. The
 * pass page reads the files of one matrix pass, draws what it can and gathers the failures into a
 * list near its end. Both write through a single Markup object, whose open and close calls must
 * balance across the helpers. The drawing constants are also handed to the scripts, so picture and
 * read-out share one geometry.
 */
#include "viewer/page.hpp"

#include "viewer/findings_page.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string_view>

#include "matrix/51_sviazi.hpp"
#include "viewer/advice.hpp"
#include "viewer/markup.hpp"
#include "viewer/page_assets.hpp"
#include "viewer/png.hpp"
#include "viewer/recompute.hpp"

namespace nl::view {

namespace {

// ---------------------------------------------------------------------------
// Small text helpers

std::string num(int64_t v) { return std::to_string(v); }

// A count with thin spaces between groups of three digits, for tables.
std::string grouped(int64_t v) {
  // Grouping counts from the right: 1234567 has seven digits, so lead is 1 and spaces go in before
  // indexes 1 and 4, giving 1 234 567. The sign is added at the end and does not disturb the
  // count.
  std::string digits = std::to_string(v < 0 ? -v : v);
  std::string out;
  const size_t lead = digits.size() % 3;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i != 0 && (i + 3 - lead) % 3 == 0) out += "\u2009";
    out += digits[i];
  }
  return v < 0 ? "-" + out : out;
}

// A dash stands in for the share of nothing, which would otherwise be a division by zero. For
// example, 1 of 8 gives 12.50%.
std::string percent(int64_t part, int64_t whole) {
  if (whole == 0) return "\u2013";
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f%%", 100.0 * static_cast<double>(part) / static_cast<double>(whole));
  return buf;
}

// A text for a POSIX shell: in single quotes unless it needs none.
std::string shell_quote(const std::string& s) {
  // An empty text is not plain: unquoted it would vanish from the command line, while '' remains
  // an argument.
  const bool plain = !s.empty() && std::all_of(s.begin(), s.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' || c == '.' ||
           c == '_' || c == '-';
  });
  if (plain) return s;
  std::string out = "'";
  // A single quote cannot stand inside single quotes, so the quoting is closed, an escaped quote
  // is added and the quoting is opened again: it's becomes 'it'\''s'.
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// A real with six significant digits, for the scripts and the captions.
std::string precise(double v) {
  char buf[40];
  // The digits count from the first significant one, so 1987.1234 becomes 1987.12 and 0.51234567
  // becomes 0.512346.
  std::snprintf(buf, sizeof buf, "%.6g", v);
  return buf;
}

// Each three bytes become four characters of six bits, and a short last group is filled up with
// '='. The single byte 77 gives the indexes 19 and 16, hence "TQ==".
std::string base64(const std::vector<uint8_t>& data) {
  static const char* a = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((data.size() + 2) / 3 * 4);
  for (size_t i = 0; i < data.size(); i += 3) {
    const uint32_t b = static_cast<uint32_t>(data[i]) << 16 |
                       (i + 1 < data.size() ? static_cast<uint32_t>(data[i + 1]) << 8 : 0) |
                       (i + 2 < data.size() ? data[i + 2] : 0);
    // The shift binds tighter than the &, so each term first moves its six bits to the bottom and
    // then masks them.
    out += a[b >> 18 & 63];
    out += a[b >> 12 & 63];
    out += i + 1 < data.size() ? a[b >> 6 & 63] : '=';
    out += i + 2 < data.size() ? a[b & 63] : '=';
  }
  return out;
}

// A JavaScript string literal (the texts and names given to the scripts).
std::string js_string(std::string_view s) {
  std::string out = "\"";
  for (char c : s) {
    // A quote or a backslash gets its backslash here and is then added itself at the end of the
    // loop body; the two cases below replace the character and skip that step.
    if (c == '"' || c == '\\') out += '\\';
    // The HTML parser looks for the end of a script element without regard to JavaScript strings,
    // so a "</script>" inside a text would cut the script short. The escape reads as the same
    // character in JavaScript.
    if (c == '<') {
      out += "\\u003c";
      continue;
    }
    if (c == '\n') {
      out += "\\n";
      continue;
    }
    out += c;
  }
  return out + "\"";
}

std::optional<std::string> read_whole(const std::filesystem::path& p) { return read_whole_file(p); }

// ---------------------------------------------------------------------------
// Colours: a perceptually even ramp from dark violet (few pairs) to yellow
// (many pairs); empty cells are light grey.

constexpr std::array<std::array<int, 3>, 5> kRamp = {{
    {68, 1, 84}, {59, 82, 139}, {33, 145, 140}, {94, 201, 98}, {253, 231, 37}}};
// This grey is not on the ramp, so a cell without pairs cannot be confused with a cell of one
// pair, which has the ramp's darkest colour when the maximum is larger than 1.
constexpr const char* kEmpty = "#eeeeee";

// Interpolates between the two neighbouring stops: t = 0.5 gives pos 2, so exactly the third stop,
// #21918c. Capping i at the last but one stop lets t = 1 come out as i = 3, f = 1, the last
// colour, without reading past the array.
std::string ramp_colour(double t) {
  t = std::clamp(t, 0.0, 1.0);
  const double pos = t * (kRamp.size() - 1);
  const size_t i = std::min(static_cast<size_t>(pos), kRamp.size() - 2);
  const double f = pos - static_cast<double>(i);
  char buf[8];
  int rgb[3];
  for (int k = 0; k < 3; ++k)
    rgb[k] = static_cast<int>(std::lround(kRamp[i][k] + f * (kRamp[i + 1][k] - kRamp[i][k])));
  // The buffer holds exactly '#', six hex digits and the closing zero, which suffices because
  // interpolated components stay within 0 to 255.
  std::snprintf(buf, sizeof buf, "#%02x%02x%02x", rgb[0], rgb[1], rgb[2]);
  return buf;
}

// Position of a count on the logarithmic scale: 1 -> 0, max -> 1.
double log_position(int64_t v, int64_t max) {
  // With a maximum of 1 the divisor would be log 1 = 0. The count itself must be at least 1, so
  // callers leave out zeros. A count of 10 under a maximum of 1000 lies at one third.
  if (max <= 1) return 1.0;
  return std::log10(static_cast<double>(v)) / std::log10(static_cast<double>(max));
}

// A step of 1, 2 or 5 times a power of ten giving at most `most` steps up
// to max (max > 0).
int64_t nice_step(int64_t max, int most) {
  // Tries 1, 2, 5, 10, 20 and so on. For max 37 and most 4 the steps needed are 37, 19, 8 and then
  // 4, so the result is 10. With most at least 1 the search ends, since a step as large as max
  // needs only one.
  int64_t p = 1;
  while (true) {
    for (int64_t m : {1, 2, 5}) {
      const int64_t step = m * p;
      if ((max + step - 1) / step <= most) return step;
    }
    p *= 10;
  }
}

// ---------------------------------------------------------------------------
// Parts shared by both pages

void page_head(Markup& m, const Texts& tr, const std::string& title) {
  // Leaves html and body open on purpose: the page functions write their content into body and
  // finish with the two matching closes.
  m.raw("<!DOCTYPE html>\n");
  m.open("html", {{"lang", tr.code()}});
  m.open("head").leaf("meta", {{"charset", "utf-8"}}).element("title", {}, title);
  m.element_raw("style", {}, kPageStyle);
  m.close().raw("\n");
  m.open("body").element("div", {{"id", "tip"}}, "").raw("\n");
}

std::string list_line(const Texts& tr, const ListHeader& l) {
  // The result is markup that run_header inserts raw, so the texts taken from the files are
  // escaped here, both the problem and the title.
  if (!l.problem.key.empty()) return "<span class=\"problem\">" + html_escape(tr(l.problem)) + "</span>";
  return tr("list-line", {num(l.number), html_escape(l.title), grouped(l.entries), grouped(l.separators),
                          num(l.first_year), num(l.last_year)});
}

// The number is part of the text's key: the prefix "weights-" with 70 looks up "weights-70".
std::string mode_text(const Texts& tr, const std::string& prefix, int32_t v) {
  return html_escape(tr(prefix + std::to_string(v)));
}

// The run's header: lists, parameters and modes, from the folder's files.
void run_header(Markup& m, const Texts& tr, const RunFolder& f, const std::string& stem_text,
                const std::optional<StemFields>& stem) {
  // The stem comes in as arguments and not from the folder, because the histogram page shows the
  // folder's stem and a pass page the stem of its own pass.
  m.open("section", {{"id", "run"}, {"class", "box"}}).element("h2", {}, tr("run-title"));
  m.open("table", {{"class", "run"}});
  // The head goes in as text but the cell goes in raw, so each caller must escape what it puts
  // into the cell.
  auto row = [&](const std::string& head, const std::string& cell) {
    m.open("tr").element("th", {}, head).element_raw("td", {}, cell).close();
  };
  row(tr("run-folder"), "<span class=\"path\">" + html_escape(f.dir.string()) + "</span>");
  row(tr("run-list1"), list_line(tr, f.lists[0]));
  row(tr("run-list2"), list_line(tr, f.lists[1]));
  if (f.parameters) {
    const LinkParameters& p = *f.parameters;
    char avl[32];
    std::snprintf(avl, sizeof avl, "%g", p.AVL);
    // Besides k the line gets 2k + 1, so a k of 10 is shown together with 21.
    row(tr("run-params"), tr("run-params-line", {num(p.k), num(2 * p.k + 1), num(p.np), avl, num(p.istep)}));
  } else {
    row(tr("run-params"),
        "<span class=\"problem\">" + html_escape(tr("params-problem", {f.parameters_problem})) + "</span>");
  }
  if (stem) {
    // iepsd is given whole and also split into its tens and its last digit: 23 is passed as 23, 2
    // and 3.
    row(tr("run-modes"), tr("run-modes-line", {mode_text(tr, "simpl-", stem->simplification_mode),
                                               mode_text(tr, "weights-", stem->weights_mode),
                                               num(stem->iepsd), num(stem->iepsd / 10), num(stem->iepsd % 10)}));
    row(tr("run-stem"), "<code>" + html_escape(stem_text) + "</code>");
  } else {
    row(tr("run-modes"), "<span class=\"problem\">" + html_escape(tr("run-no-stem")) + "</span>");
  }
  m.close();
  if (!f.warnings.empty()) {
    m.open("ul", {{"class", "problem"}});
    for (const Note& w : f.warnings) m.element_raw("li", {}, tr(w));
    m.close();
  }
  m.close().raw("\n");
}

// ---------------------------------------------------------------------------
// Histogram page: geometry shared by the drawing code and the script.

constexpr int kHeatLeft = 64, kHeatTop = 12, kCellW = 5, kCellH = 14;
// Derived from the cell size, so a change of kCellW or kCellH moves the cells, the axis, the marks
// and the script's G together.
constexpr int kHeatW = kCellW * kLinkValues, kHeatH = kCellH * kClasses;

// The plot's margins and bar size. They too go to the script in G, so positions in the bar charts
// should be computed from them and not written as numbers.
constexpr int kBarLeft = 52, kBarTop = 30, kBarW = 3, kPlotH = 120;
constexpr int kPlotW = kBarW * kLinkValues;
constexpr int kChartW = kBarLeft + kPlotW + 8, kChartH = kBarTop + kPlotH + 40;

void link_axis(Markup& m, int left, int top, int unit) {
  // Link value axis: a tick every 10, a label every 20.
  m.open("g", {{"class", "axis"}});
  m.leaf("line", {{"x1", left}, {"y1", top}, {"x2", left + unit * kLinkValues}, {"y2", top}});
  // Ticks stand at the middle of a value's column, hence the half: in the heat map, with left 64
  // and unit 5, the value 20 is at 64 + 5 * 20.5 = 166.5.
  for (int r = 0; r <= kMaxLink; r += 10) {
    const double x = left + unit * (r + 0.5);
    m.leaf("line", {{"x1", x}, {"y1", top}, {"x2", x}, {"y2", top + (r % 20 == 0 ? 5 : 3)}});
    if (r % 20 == 0) m.element("text", {{"x", x}, {"y", top + 16}, {"text-anchor", "middle"}}, num(r));
  }
  m.close();
}

// Borrowed pointers to the suggestion and to the folder's thresholds, both of which outlive the
// drawing in render_page. The suggestion must be set, as the charts use it without a test.
struct Marks {
  const Suggestion* s;
  const CurrentThresholds* current;  // null or unread: no current marks
};

void heat_map(Markup& m, const Texts& tr, const RvdTable& t, const Marks& marks) {
  // One maximum for the whole table, so a colour means the same count in each class and matches
  // the legend.
  const int64_t max = t.max_count();
  const int width = kHeatLeft + kHeatW + 16;
  const int height = kHeatTop + kHeatH + 44;
  m.open("svg", {{"id", "heat"}, {"class", "chart"}, {"data-kind", "heat"}, {"width", width}, {"height", height},
                 {"viewBox", "0 0 " + num(width) + " " + num(height)}, {"role", "img"},
                 {"aria-label", tr("heat-aria")}});
  m.leaf("rect", {{"x", kHeatLeft}, {"y", kHeatTop}, {"width", kHeatW}, {"height", kHeatH}, {"fill", kEmpty}});
  m.open("g", {{"shape-rendering", "crispEdges"}});
  for (int c = 0; c < kClasses; ++c)
    for (int r = 0; r < kLinkValues; ++r) {
      const int64_t v = t.count[c][r];
      // Zero cells show the grey rectangle laid underneath. Skipping them also keeps zero out of
      // log_position, where its logarithm would be minus infinity.
      if (v == 0) continue;
      m.leaf("rect", {{"x", kHeatLeft + r * kCellW}, {"y", kHeatTop + c * kCellH}, {"width", kCellW},
                      {"height", kCellH}, {"fill", ramp_colour(log_position(v, max))}});
    }
  m.close();
  // The thresholds of each class: a mark on the right edge of the threshold's
  // cell (pairs to its right are above the threshold); red the suggestion,
  // black dotted the folder's current one.
  auto marks_of = [&](const char* cls, auto threshold_of) {
    m.open("g", {{"class", cls}});
    for (int c = 0; c < kClasses; ++c) {
      const int64_t th = threshold_of(c);
      // A threshold of -1 is still drawn, at the left edge, since all link values are above it.
      // Values outside the axis get no mark.
      if (th < -1 || th > kMaxLink) continue;
      // The mark stands after the threshold's own cell: for threshold 30 it is at 64 + 31 * 5 =
      // 219, where the cell of value 31 begins.
      const int x = kHeatLeft + static_cast<int>(th + 1) * kCellW;
      m.leaf("line", {{"x1", x}, {"y1", kHeatTop + c * kCellH + 1}, {"x2", x}, {"y2", kHeatTop + (c + 1) * kCellH - 1}});
    }
    m.close();
  };
  marks_of("mark", [&](int c) { return static_cast<int64_t>(marks.s->threshold[c]); });
  // The current marks are drawn after the suggested ones, so they stay visible where both
  // thresholds are equal.
  if (marks.current && marks.current->read)
    marks_of("mark-current", [&](int c) { return static_cast<int64_t>(marks.current->thresholds[c]); });
  m.leaf("rect", {{"x", kHeatLeft}, {"y", kHeatTop}, {"width", kHeatW}, {"height", kHeatH}, {"fill", "none"},
                  {"stroke", "#555"}, {"stroke-width", "0.5"}});
  m.open("g", {{"class", "axis"}});
  for (int c = 0; c < kClasses; ++c)
    m.element("text", {{"x", kHeatLeft - 6}, {"y", kHeatTop + c * kCellH + kCellH - 3}, {"text-anchor", "end"}},
              num(c));
  m.element("text", {{"class", "title"}, {"transform", "translate(16 " + num(kHeatTop + kHeatH / 2) + ") rotate(-90)"},
                     {"text-anchor", "middle"}},
            tr("axis-class"));
  m.close();
  link_axis(m, kHeatLeft, kHeatTop + kHeatH, kCellW);
  m.element("text", {{"class", "title"}, {"x", kHeatLeft + kHeatW / 2}, {"y", kHeatTop + kHeatH + 36},
                     {"text-anchor", "middle"}},
            tr("axis-link"));
  // Written last because SVG paints in document order, so the highlight lies over the cells. It
  // starts hidden and has no position yet.
  m.leaf("rect", {{"class", "hl"}, {"id", "heat-hl"}, {"width", kCellW}, {"height", kCellH}, {"visibility", "hidden"}});
  m.close().raw("\n");

  // Legend: the logarithmic colour scale with ticks at the powers of ten.
  const int lw = 320, lx = 60, ly = 8, lh = 14;
  const int legend_w = lx + lw + 420;
  m.open("svg", {{"class", "legend"}, {"width", legend_w}, {"height", 62}, {"viewBox", "0 0 " + num(legend_w) + " 62"},
                 {"role", "img"}, {"aria-label", tr("legend-aria")}});
  m.open("defs").open("linearGradient", {{"id", "ramp"}, {"x1", "0"}, {"x2", "1"}, {"y1", "0"}, {"y2", "0"}});
  for (size_t i = 0; i < kRamp.size(); ++i) {
    // The five stops lie at 0, 0.25, 0.5, 0.75 and 1, where ramp_colour returns the ramp's own
    // entries. The linear gradient between them then follows the same interpolation as the cells.
    const double at = static_cast<double>(i) / (kRamp.size() - 1);
    m.leaf("stop", {{"offset", at}, {"stop-color", ramp_colour(at)}});
  }
  m.close().close();
  m.leaf("rect", {{"x", 8}, {"y", ly}, {"width", lh}, {"height", lh}, {"fill", kEmpty}, {"stroke", "#999"},
                  {"stroke-width", "0.5"}});
  m.element("text", {{"class", "axis"}, {"x", 15}, {"y", ly + lh + 14}, {"text-anchor", "middle"}}, "0");
  if (max > 0) {
    m.leaf("rect", {{"x", lx}, {"y", ly}, {"width", lw}, {"height", lh}, {"fill", "url(#ramp)"}});
    m.open("g", {{"class", "axis"}});
    // For a maximum of 2500 the ticks are 1, 10, 100 and 1000. The loop ends by comparing with max
    // / 10 and not by computing p * 10 first, so p cannot overflow for a very large maximum.
    for (int64_t p = 1;; p *= 10) {
      const double x = max > 1 ? lx + lw * log_position(p, max) : lx;
      m.leaf("line", {{"x1", x}, {"y1", ly + lh}, {"x2", x}, {"y2", ly + lh + 4}});
      m.element("text", {{"x", x}, {"y", ly + lh + 14}, {"text-anchor", "middle"}}, num(p));
      if (p > max / 10) break;
    }
    m.close();
    m.element("text", {{"class", "axis"}, {"x", lx + lw + 8}, {"y", ly + lh - 2}}, tr("legend-max", {grouped(max)}));
  } else {
    m.element("text", {{"class", "axis"}, {"x", lx}, {"y", ly + lh - 2}}, tr("legend-empty"));
  }
  m.element("text", {{"class", "axis"}, {"x", lx}, {"y", ly + lh + 30}}, tr("legend-caption"));
  m.close().raw("\n");
}

void bar_chart(Markup& m, const Texts& tr, const PageInput& in, const Marks& marks, int c) {
  const auto& n = in.table.count[c];
  const int64_t total = in.table.class_total(c);
  const int64_t cmax = *std::max_element(n.begin(), n.end());
  const int32_t th = marks.s->threshold[c];
  // The sign of h is kept for the label; the band itself is drawn from its absolute value.
  const int64_t h = band_half_width(in.istep, th);

  m.open("figure", {{"class", "bars"}, {"id", "class-" + num(c)}});
  m.open("svg", {{"class", "chart"}, {"data-kind", "bars"}, {"data-class", c}, {"width", kChartW}, {"height", kChartH},
                 {"viewBox", "0 0 " + num(kChartW) + " " + num(kChartH)}, {"role", "img"},
                 {"aria-label", tr("bars-aria", {num(c)})}});
  std::string head = tr("bars-head", {num(c), grouped(total), num(th)});
  if (marks.s->origin[c] == Origin::pooled) head += " " + tr("bars-pooled");
  if (marks.s->origin[c] == Origin::too_few) head += " " + tr("bars-too-few");
  if (marks.s->origin[c] == Origin::none) head += " " + tr("bars-none");
  m.element("text", {{"class", "head"}, {"x", 4}, {"y", 14}}, head);

  const int base = kBarTop + kPlotH;
  // The axis ends on a whole step at or above the highest bar: a maximum of 37 gives step 10 and
  // ymax 40. An empty class gets 1 for both, which keeps y_of from dividing by zero and the grid
  // loop from standing still.
  const int64_t ystep = cmax > 0 ? nice_step(cmax, 4) : 1;
  const int64_t ymax = cmax > 0 ? (cmax + ystep - 1) / ystep * ystep : 1;
  // SVG's y grows downwards, so a count of 0 lies at base and ymax at kBarTop.
  auto y_of = [&](int64_t v) { return base - static_cast<double>(kPlotH) * static_cast<double>(v) / ymax; };

  // The band around the threshold: link values threshold-h+1 .. threshold+h
  // fall into link classes 1 and 2.
  const int64_t lo = std::clamp<int64_t>(th - std::abs(h) + 1, 0, kLinkValues);
  const int64_t hi = std::clamp<int64_t>(th + std::abs(h) + 1, 0, kLinkValues);
  if (hi > lo)
    m.leaf("rect", {{"class", "band"}, {"x", kBarLeft + lo * kBarW}, {"y", kBarTop}, {"width", (hi - lo) * kBarW},
                    {"height", kPlotH}});

  m.open("g", {{"class", "axis"}});
  for (int64_t v = 0; v <= ymax; v += ystep) {
    m.leaf("line", {{"class", "grid"}, {"x1", kBarLeft}, {"y1", y_of(v)}, {"x2", kBarLeft + kPlotW}, {"y2", y_of(v)}});
    m.element("text", {{"x", kBarLeft - 4}, {"y", y_of(v) + 3.5}, {"text-anchor", "end"}}, num(v));
  }
  m.leaf("line", {{"x1", kBarLeft}, {"y1", kBarTop}, {"x2", kBarLeft}, {"y2", base}});
  m.element("text", {{"class", "title"}, {"transform", "translate(10 " + num(kBarTop + kPlotH / 2) + ") rotate(-90)"},
                     {"text-anchor", "middle"}},
            tr("axis-pairs"));
  m.close();

  m.open("g", {{"shape-rendering", "crispEdges"}});
  for (int r = 0; r < kLinkValues; ++r) {
    if (n[r] == 0) continue;
    const double y = y_of(n[r]);
    // The comparison is strict, as in the tables: pairs exactly at the threshold belong to the
    // lower side and stand left of the threshold line.
    m.leaf("rect", {{"class", r > th ? "hi" : "lo"}, {"x", kBarLeft + r * kBarW}, {"y", y}, {"width", kBarW},
                    {"height", base - y}});
  }
  m.close();
  if (total == 0)
    m.element("text", {{"class", "axis"}, {"x", kBarLeft + kPlotW / 2}, {"y", kBarTop + kPlotH / 2},
                       {"text-anchor", "middle"}},
              tr("bars-empty"));

  // The line stands at the right edge of the threshold's bar, as in the heat map: for threshold 30
  // at 52 + 31 * 3 = 145.
  const int tx = kBarLeft + (th + 1) * kBarW;
  m.leaf("line", {{"class", "thr"}, {"x1", tx}, {"y1", kBarTop - 4}, {"x2", tx}, {"y2", base}});
  if (marks.current && marks.current->read) {
    const int32_t cur = marks.current->thresholds[c];
    // The folder's thresholds need not fit the axis, so a line that would fall outside the plot is
    // left out.
    if (cur >= -1 && cur <= kMaxLink) {
      const int cx = kBarLeft + (cur + 1) * kBarW;
      m.leaf("line", {{"class", "cur"}, {"x1", cx}, {"y1", kBarTop - 4}, {"x2", cx}, {"y2", base}});
    }
  }
  // From 150 on the label is written to the left of the line, where it has more room than towards
  // the right edge.
  const bool right_side = th < 150;
  m.element("text", {{"class", "thr-label"}, {"x", tx + (right_side ? 3 : -3)}, {"y", kBarTop + 6},
                     {"text-anchor", right_side ? "start" : "end"}},
            tr("bars-threshold", {num(th), num(h)}));
  link_axis(m, kBarLeft, base, kBarW);
  m.element("text", {{"class", "title"}, {"x", kBarLeft + kPlotW / 2}, {"y", base + 32}, {"text-anchor", "middle"}},
            tr("axis-link"));
  // Each chart has its own hidden highlight, one bar wide and as high as the plot. Only its x is
  // still missing.
  m.leaf("rect", {{"class", "hl"}, {"width", kBarW}, {"height", kPlotH}, {"y", kBarTop}, {"visibility", "hidden"}});
  m.close().close().raw("\n");
}

// Where a current threshold differs much from the suggestion: by more than
// 5 link values and more than a tenth of the suggestion.
bool differs_much(int32_t current, int32_t suggested) {
  // Widened to 64 bits before the subtraction so that it cannot overflow. For a suggestion of 80 a
  // current 88 passes as similar, since 8 * 10 is not above 80, but 89 differs. For a suggestion
  // of 20 the limit of 5 decides: 25 is similar, 26 is not.
  const int64_t d = std::abs(static_cast<int64_t>(current) - suggested);
  return d > 5 && d * 10 > suggested;
}

// One lambda writes both the class rows and the closing row for all classes together. Optional
// columns depend on whether exact counts exist and whether the current thresholds could be read,
// so the heads and the cells test the same conditions.
void threshold_table(Markup& m, const Texts& tr, const PageInput& in, const Suggestion& s,
                     const CurrentThresholds* current) {
  const bool cur = current && current->read;
  m.open("table", {{"class", "num"}, {"id", "thresholds"}});
  m.open("thead").open("tr");
  for (const char* k : {"th-class", "th-pairs", "th-suggested", "th-above", "th-share", "th-above-1", "th-share",
                        "th-from"})
    m.element_raw("th", {}, tr(k));
  if (in.exact) m.element_raw("th", {{"class", "exact"}}, tr("th-exact-above"));
  if (cur)
    for (const char* k : {"th-current", "th-cur-1", "th-cur-2", "th-cur-3", "th-cur-share"})
      m.element_raw("th", {{"class", "current"}}, tr(k));
  m.close().close().open("tbody");
  // Filled by the rows as they are written and printed below the table. Only rows with a current
  // threshold add to them, so the pooled row does not count the pairs a second time. Element 0
  // stays unused.
  std::array<int64_t, 4> cur_sum{};
  int64_t all = 0;
  auto row = [&](const std::string& label, const std::array<int64_t, kLinkValues>& n, int32_t th, Origin origin,
                 std::optional<int32_t> current_th, int c) {
    // above_prev is what would be above if the threshold were one lower, so it adds the pairs
    // exactly at th. With 12 pairs above 30 and 5 at 30 it is 17, which shows how sharply the
    // choice matters.
    int64_t total = 0, above = 0, above_prev = 0;
    for (int r = 0; r < kLinkValues; ++r) {
      total += n[r];
      if (r > th) above += n[r];
      if (r > th - 1) above_prev += n[r];
    }
    const char* from = origin == Origin::own_tail  ? "from-own"
                       : origin == Origin::pooled  ? "from-pooled"
                       : origin == Origin::too_few ? "from-too-few"
                                                   : "from-none";
    m.open("tr").element_raw("td", {}, label).element("td", {}, grouped(total));
    m.element_raw("td", {}, "<b>" + num(th) + "</b>");
    m.element("td", {}, grouped(above)).element("td", {}, percent(above, total));
    // At a threshold of 0 or less there is no lower one worth showing, so both cells get a dash.
    m.element("td", {}, th > 0 ? grouped(above_prev) : "\u2013");
    m.element("td", {}, th > 0 ? percent(above_prev, total) : "\u2013");
    m.element("td", {{"class", "text"}}, tr(from));
    if (in.exact) {
      // The pooled row comes with c = -1, which must not be used as an index into the exact
      // counts. Its cell stays empty but is written, so that the later columns do not shift.
      if (c >= 0) {
        const auto& e = in.exact->suggested[c];
        // The four numbers are the pairs in link classes 0 to 3. Classes 2 and 3 together count as
        // above, and the share is taken of the exact total and not of the histogram's.
        const int64_t exact_total = e[0] + e[1] + e[2] + e[3];
        m.element("td", {}, grouped(e[2] + e[3]) + " (" + percent(e[2] + e[3], exact_total) + ")");
      } else {
        m.element("td", {}, "");
      }
    }
    if (current_th) {
      // The histogram's classification is the fallback. When exact counts for the current
      // thresholds exist they replace it, and the total is replaced with them, so that the share
      // never mixes the two sources.
      LinkClassCounts lc = classify(n, *current_th, in.istep);
      int64_t class_total = total;
      if (in.exact && in.exact->current && c >= 0) {
        lc.pairs = (*in.exact->current)[c];
        class_total = lc.pairs[0] + lc.pairs[1] + lc.pairs[2] + lc.pairs[3];
      }
      for (int k = 1; k < 4; ++k) cur_sum[k] += lc.pairs[k];
      all += class_total;
      const bool much = differs_much(*current_th, th);
      m.element("td", {{"class", much ? "differs" : ""}, {"title", much ? tr("cur-differs") : ""}},
                num(*current_th) + (much ? " \u2260" : ""));
      for (int k = 1; k < 4; ++k) m.element("td", {}, grouped(lc.pairs[k]));
      m.element("td", {}, percent(lc.pairs[2] + lc.pairs[3], class_total));
    }
    m.close().raw("\n");
  };
  for (int c = 0; c < kClasses; ++c)
    row("<a href=\"#class-" + num(c) + "\">" + num(c) + "</a>", in.table.count[c], s.threshold[c], s.origin[c],
        cur ? std::optional<int32_t>(current->thresholds[c]) : std::nullopt, c);
  // The pooled row uses the common threshold. It has no class number and no current threshold,
  // hence nullopt and -1.
  row(html_escape(tr("row-all")), pooled_counts(in.table), s.common, s.common_origin, std::nullopt, -1);
  m.close().close().raw("\n");
  if (cur) {
    m.element_raw("p", {}, tr(in.exact && in.exact->current ? "cur-total-exact" : "cur-total",
                              {grouped(cur_sum[1]), grouped(cur_sum[2]), grouped(cur_sum[3]),
                               percent(cur_sum[2] + cur_sum[3], all)}));
  }
}

// Each class gets a group of rows, one for each candidate threshold, to show how the link classes
// shift with the choice. The two rows at the end add up all classes, once with the suggested
// thresholds and once with the common one.
void sensitivity_table(Markup& m, const Texts& tr, const PageInput& in, const Suggestion& s) {
  m.open("table", {{"class", "num"}, {"id", "sensitivity"}}).open("thead").open("tr");
  for (const char* k : {"th-class", "th-threshold", "th-h", "th-lc1", "th-lc2", "th-lc3", "th-lc23"})
    m.element_raw("th", {}, tr(k));
  m.close().close().open("tbody");
  std::array<int64_t, 4> sum_suggested{}, sum_common{};
  int64_t all = 0;
  for (int c = 0; c < kClasses; ++c) {
    const auto& n = in.table.count[c];
    const int64_t total = in.table.class_total(c);
    all += total;
    // Both classifications are computed for the sums at the end, apart from the candidate rows, so
    // the totals do not depend on which candidates are listed.
    const LinkClassCounts chosen = classify(n, s.threshold[c], in.istep);
    const LinkClassCounts common = classify(n, s.common, in.istep);
    for (int k = 0; k < 4; ++k) {
      sum_suggested[k] += chosen.pairs[k];
      sum_common[k] += common.pairs[k];
    }
    const std::vector<int32_t> cands = candidate_thresholds(n, s.share);
    // A class without candidates still gets a row: one cell for the number and one spanning the
    // other six columns.
    if (cands.empty()) {
      m.open("tr", {{"class", "first"}}).element("td", {}, num(c));
      m.element("td", {{"colspan", "6"}, {"class", "text"}}, tr("no-pairs")).close().raw("\n");
      continue;
    }
    bool first = true;
    for (int32_t th : cands) {
      const LinkClassCounts lc = classify(n, th, in.istep);
      // Only the first row of a group shows the class number; the others leave that cell empty.
      // The row whose threshold equals the suggestion is marked as chosen, and one row can be
      // both.
      std::string cls = first ? "first" : "";
      if (th == s.threshold[c]) cls += cls.empty() ? "chosen" : " chosen";
      m.open("tr", {{"class", cls}}).element("td", {}, first ? num(c) : "");
      m.element("td", {}, num(th)).element("td", {}, num(lc.half_width));
      for (int k = 1; k < 4; ++k) m.element("td", {}, grouped(lc.pairs[k]));
      m.element("td", {}, percent(lc.pairs[2] + lc.pairs[3], total)).close().raw("\n");
      first = false;
    }
  }
  // The label spans the class, threshold and half-width columns, so the four numbers land under
  // their own heads. The share is taken of the pairs of all classes.
  auto total_row = [&](const std::string& label, const std::array<int64_t, 4>& p) {
    m.open("tr", {{"class", "first total"}}).element("td", {{"colspan", "3"}, {"class", "text"}}, label);
    for (int k = 1; k < 4; ++k) m.element("td", {}, grouped(p[k]));
    m.element("td", {}, percent(p[2] + p[3], all)).close().raw("\n");
  };
  total_row(tr("sens-total-suggested"), sum_suggested);
  total_row(tr("sens-total-common", {num(s.common)}), sum_common);
  m.close().close().raw("\n");
}

void porog_block(Markup& m, const Texts& tr, const std::string& id, const std::string& title, const std::string& text,
                 const std::string& command) {
  m.open("div", {{"class", "porog"}}).element("h3", {}, title);
  // The height is the number of line ends, so a text whose last line is also ended shows in full
  // without scrolling.
  m.element("textarea", {{"id", id}, {"readonly", "readonly"}, {"wrap", "off"},
                         {"rows", static_cast<int64_t>(std::count(text.begin(), text.end(), '\n'))},
                         {"spellcheck", "false"}},
            text);
  // data-copy carries the id of the text area above, so the blocks on one page need different ids.
  m.open("p").element("button", {{"type", "button"}, {"data-copy", id}}, tr("copy"));
  m.raw(" ").raw(tr("or-write")).raw(" ").element("code", {}, command).close();
  m.close().raw("\n");
}

// Quoted for the shell, because the result becomes part of a command the reader copies: a folder
// named my run appears as 'my run'. Without a folder the command refers to the current one.
std::string folder_arg(const PageInput& in) {
  return in.folder ? shell_quote(in.folder->dir.string()) : std::string(".");
}

}  // namespace

// Computes the suggestion and the marks first and then writes the sections from top to bottom. The
// folder, the exact counts and the close-name shares are each optional, and the sections that need
// them are shortened or left out when they are missing.
std::string render_page(const PageInput& in) {
  const Texts tr(in.lang);
  const Suggestion s = suggest(in.table, in.share);
  const std::string share = format_share(in.share);
  int64_t all = 0;
  for (int c = 0; c < kClasses; ++c) all += in.table.class_total(c);
  // Null when the page is made from a table alone. With a folder it points to thresholds that may
  // still be unread, so users test the read flag as well.
  const CurrentThresholds* current = in.folder ? &in.folder->current : nullptr;
  const Marks marks{&s, current};

  Markup m;
  // Reserves one mebibyte at the start, since a page with thousands of rectangles would otherwise
  // make the string grow and be copied many times.
  m.str().reserve(1 << 20);
  page_head(m, tr, tr("hist-title", {in.source_name}));
  m.element("h1", {}, tr("hist-title", {in.source_name}));
  if (in.folder) run_header(m, tr, *in.folder, in.folder->stem_text, in.folder->stem);

  m.element_raw("p", {}, tr("hist-summary", {grouped(all), grouped(in.table.max_count()), num(in.istep),
                                             html_escape(tr(in.istep_origin)), share}));

  // How to read this page: the terms it uses.
  m.open("section", {{"id", "howto"}, {"class", "box"}}).element("h2", {}, tr("howto-title")).open("dl");
  for (const char* term : {"window", "pair", "link", "class", "threshold", "band", "linkclass", "smoothing"})
    m.element_raw("dt", {}, tr(std::string("term-") + term)).element_raw("dd", {}, tr(std::string("def-") + term));
  m.close().close().raw("\n");

  // Warnings the page can see in its own numbers.
  AdviceInput ai;
  // The input borrows the table and the suggestion, which both live until the function ends. The
  // exact values and AVL are filled in only when they are known.
  ai.table = &in.table;
  ai.suggestion = &s;
  ai.istep = in.istep;
  if (in.exact) ai.exact = &in.exact->values;
  if (in.folder && in.folder->parameters) ai.avl = in.folder->parameters->AVL;
  std::vector<Note> advice = histogram_advice(ai);
  if (current && current->read) {
    // The current thresholds against the histogram: most pairs above them.
    int64_t above = 0, pairs = 0;
    for (int c = 0; c < kClasses; ++c) {
      // As in the threshold table, the exact counts take the place of the histogram's
      // classification when they exist.
      std::array<int64_t, 4> lc = classify(in.table.count[c], current->thresholds[c], in.istep).pairs;
      if (in.exact && in.exact->current) lc = (*in.exact->current)[c];
      above += lc[2] + lc[3];
      pairs += lc[0] + lc[1] + lc[2] + lc[3];
    }
    // Strictly more than half is needed: 50 of 100 pairs give no warning, 51 do. The test of pairs
    // keeps an empty table out.
    if (pairs > 0 && above * 2 > pairs) advice.push_back({"warn-current-most-above", {percent(above, pairs)}});
    // Only classes whose suggestion comes from their own tail are compared. A pooled or otherwise
    // derived suggestion says too little about the class to call its current threshold far off.
    bool any_much = false;
    for (int c = 0; c < kClasses; ++c)
      any_much = any_much || (s.origin[c] == Origin::own_tail && differs_much(current->thresholds[c], s.threshold[c]));
    if (any_much) advice.push_back({"warn-current-differs", {}});
  }
  if (in.close_names && in.folder && in.folder->stem) {
    // The names too alike for the links to separate anything.
    const bool phonetic = in.folder->stem->weights_mode == 70;
    // The run's own weight mode decides which of the two shares is judged.
    const double own = phonetic ? in.close_names->phonetic_weights : in.close_names->unit_weights;
    if (own > kTooAlike) {
      // Mode 1 is proposed only to a phonetic run whose share would at least halve: with 0.60
      // phonetic, a unit share of 0.30 is enough and 0.31 is not.
      const bool propose = phonetic && in.close_names->unit_weights * 2 <= in.close_names->phonetic_weights;
      // percent works on whole numbers, so the share is first rounded to ten-thousandths: 0.6234
      // becomes 6234 of 10000 and prints as 62.34%.
      advice.push_back({propose ? "warn-too-alike-mode1" : "warn-too-alike",
                        {percent(static_cast<int64_t>(own * 10000 + 0.5), 10000)}});
    }
  }
  m.open("section", {{"id", "warnings"}, {"class", advice.empty() ? "box" : "box warn"}});
  m.element("h2", {}, tr("warn-title"));
  if (advice.empty()) {
    m.element_raw("p", {}, tr("warn-none"));
  } else {
    m.open("ul");
    for (const Note& w : advice) m.element_raw("li", {{"data-warning", w.key}}, tr(w));
    m.close();
  }
  m.element_raw("p", {{"class", "rules"}}, tr("warn-rules", {num(few_values_limit(in.exact != nullptr)), num(kMinTailPairs)}));
  if (in.close_names)
    m.element_raw("p", {{"class", "rules"}},
                  tr("close-shares", {percent(static_cast<int64_t>(in.close_names->unit_weights * 10000 + 0.5), 10000),
                                      percent(static_cast<int64_t>(in.close_names->phonetic_weights * 10000 + 0.5), 10000),
                                      num(static_cast<int64_t>(kTooAlike * 100))}));
  m.element_raw("p", {{"class", "rules"}}, in.exact ? tr("basis-exact")
                                                    : tr("basis-histogram", {html_escape(in.exact_problem)}));
  m.close().raw("\n");

  // What next.
  m.open("section", {{"id", "next"}, {"class", "box next"}}).element("h2", {}, tr("next-title"));
  const std::string folder = in.folder ? in.folder->dir.string() : std::string(".");
  // The folder is shown twice in different forms: as a plain path, and inside the command quoted
  // for the shell. HTML escaping comes last in both, since it belongs to the page and not to the
  // command.
  m.element_raw("ol", {}, tr("next-steps", {"<span class=\"path\">" + html_escape(folder) + "</span>",
                                            html_escape("namelinks-view --write-thresholds --tail " + share + " " +
                                                        folder_arg(in))}));
  m.close().raw("\n");

  m.element("h2", {}, tr("heat-title"));
  heat_map(m, tr, in.table, marks);

  m.element("h2", {{"id", "suggested"}}, tr("sugg-title"));
  m.element_raw("div", {{"class", "box rule"}}, tr("sugg-rule", {share, num(kMinTailPairs)}));
  if (all == 0) m.element_raw("p", {}, tr("sugg-empty"));
  if (current) {
    if (current->read) m.element_raw("p", {}, tr(current->common ? "cur-read-one" : "cur-read-groups"));
    else m.element_raw("p", {{"class", "problem"}}, html_escape(tr("cur-problem", {current->problem})));
  }
  threshold_table(m, tr, in, s, current);
  // The command repeats the page's share. ThresholdsMode uses the same suggest and porog
  // functions, so running it on the same rvd.txt writes the text shown here.
  porog_block(m, tr, "porog3", tr("porog3-title"), porog_three_groups(s),
              "namelinks-view --write-thresholds --tail " + share + " " + folder_arg(in));
  porog_block(m, tr, "porog1", tr("porog1-title"), porog_one_threshold(s),
              "namelinks-view --write-thresholds --one --tail " + share + " " + folder_arg(in));

  m.element("h2", {}, tr("bars-title"));
  m.element_raw("p", {}, tr("bars-caption"));
  m.open("div", {{"class", "grid-bars"}});
  for (int c = 0; c < kClasses; ++c) bar_chart(m, tr, in, marks, c);
  m.close().raw("\n");

  m.element("h2", {}, tr("sens-title", {num(in.istep)}));
  // Shares are in hundredths of a percent, so these are 1, 2, 5, 10 and 20 percent. For another
  // share the caption gets an extra phrase that names it.
  const bool listed = in.share == 100 || in.share == 200 || in.share == 500 || in.share == 1000 || in.share == 2000;
  m.element_raw("p", {}, tr("sens-caption", {listed ? "" : tr("sens-and", {share}), num(in.istep)}));
  sensitivity_table(m, tr, in, s);

  if (in.folder) {
    m.element("h2", {{"id", "passes"}}, tr("passes-title"));
    if (in.passes.empty()) {
      m.element_raw("p", {}, tr("passes-none"));
    } else {
      m.open("ul");
      for (const PassLink& p : in.passes)
        m.open("li").element("a", {{"href", p.file}}, p.key).close();
      m.close();
    }
  }

  // Data for the read-out under the pointer.
  std::string data = "\nvar G={hx:" + num(kHeatLeft) + ",hy:" + num(kHeatTop) + ",cw:" + num(kCellW) +
                     ",ch:" + num(kCellH) + ",bx:" + num(kBarLeft) + ",by:" + num(kBarTop) + ",bw:" + num(kBarW) +
                     ",bh:" + num(kPlotH) + "};\nvar T={readout:" + js_string(tr("readout", {"{0}", "{1}", "{2}"})) +
                     ",copied:" + js_string(tr("copied")) + "};\nvar H=[";
  // H becomes an array of rows, indexed first by class and then by link value, in the same order
  // as the table. A comma goes before each element except the first.
  for (int c = 0; c < kClasses; ++c) {
    data += c == 0 ? "[" : ",\n[";
    for (int r = 0; r < kLinkValues; ++r) {
      if (r != 0) data += ',';
      data += num(in.table.count[c][r]);
    }
    data += "]";
  }
  data += "];\n";
  // The data stands before the script in the same element, so G, T and H have their values when
  // the script's code runs. The texts went through js_string and not through HTML escaping,
  // because entities are not decoded inside a script.
  m.open("script").raw(data).raw(kHistogramScript).close().raw("\n");
  // Closes the body and html elements that page_head left open.
  m.close().close().raw("\n");
  return m.str();
}

// ---------------------------------------------------------------------------
// Pass page

namespace {

// Turns a bucket's distance from the image's edge into a year: first_year plus the distance times
// step. With 1500 and 0.5 the point 40 buckets in is 1520.
struct Axis {
  double first_year = 0;
  double step = 0;  // years per bucket
};

struct Swatch {
  std::string fill;
  std::string label;
};

// Places the items from left to right. x is the function's own copy, so a second row can start
// again from the same margin.
void legend_row(Markup& m, double x, double y, const std::vector<Swatch>& items) {
  for (const Swatch& s : items) {
    m.leaf("rect", {{"class", "swatch"}, {"x", x}, {"y", y - 10}, {"width", 12}, {"height", 12}, {"fill", s.fill}});
    m.element("text", {{"class", "axis"}, {"x", x + 17}, {"y", y}}, s.label);
    // The text's width is only estimated, from its length in bytes with a limit of 60: a label of
    // 20 bytes moves x by 17 + 93 + 24 = 134. Letters that take two bytes in UTF-8 count double,
    // which leaves a wider gap.
    x += 17 + 6.2 * static_cast<double>(s.label.size() > 60 ? 60 : s.label.size()) * 0.75 + 24;
  }
}

// Left and top margin of both images. The pass page's script data gets the same two numbers, so
// they must not be replaced by local values in one figure.
constexpr int kImgLeft = 78, kImgTop = 58;

// The window-pair image: n x n pixels at an integer scale, row = the first
// window's start, column = the second's.
void bw_figure(Markup& m, const Texts& tr, const IndexedImage& img, const std::vector<uint8_t>& png,
               const std::optional<PositionInfo>& pos, int scale) {
  // The width stands for both sides; the caller has already refused an image that is not square.
  const int n = img.width;
  const int side = n * scale;
  const int width = kImgLeft + side + 30, height = kImgTop + side + 96;
  m.open("figure", {{"class", "image"}, {"id", "bw"}});
  m.open("svg", {{"width", width}, {"height", height}, {"viewBox", "0 0 " + num(width) + " " + num(height)},
                 {"role", "img"}, {"aria-label", tr("bw-title")}});
  m.element("text", {{"class", "head"}, {"x", 4}, {"y", 16}}, tr("bw-title"));
  m.element("text", {{"class", "title"}, {"x", kImgLeft + side / 2}, {"y", 34}, {"text-anchor", "middle"}},
            tr(pos ? "bw-axis-x-years" : "bw-axis-x"));
  m.element("text", {{"class", "title"}, {"transform", "translate(14 " + num(kImgTop + side / 2) + ") rotate(-90)"},
                     {"text-anchor", "middle"}},
            tr(pos ? "bw-axis-y-years" : "bw-axis-y"));
  m.leaf("image", {{"id", "bw-image"}, {"x", kImgLeft}, {"y", kImgTop}, {"width", side}, {"height", side},
                   {"preserveAspectRatio", "none"}, {"href", "data:image/png;base64," + base64(png)}});
  m.leaf("rect", {{"x", kImgLeft - 0.5}, {"y", kImgTop - 0.5}, {"width", side + 1}, {"height", side + 1},
                  {"fill", "none"}, {"stroke", "#333"}});
  // Ticks: at nice years of the window starts when the list is known, else
  // at nice start positions.
  m.open("g", {{"class", "axis"}});
  // Draws the same position on the upper and on the left axis, since both count the same windows.
  // Positions start at 1 and the tick goes to the middle of the enlarged pixel: position 3 at
  // scale 4 lies 10 pixels in.
  auto tick = [&](int position, const std::string& label) {
    const double at = (position - 0.5) * scale;
    m.leaf("line", {{"x1", kImgLeft + at}, {"y1", kImgTop - 5}, {"x2", kImgLeft + at}, {"y2", kImgTop}});
    m.element("text", {{"x", kImgLeft + at}, {"y", kImgTop - 8}, {"text-anchor", "middle"}}, label);
    m.leaf("line", {{"x1", kImgLeft - 5}, {"y1", kImgTop + at}, {"x2", kImgLeft}, {"y2", kImgTop + at}});
    m.element("text", {{"x", kImgLeft - 7}, {"y", kImgTop + at + 3.5}, {"text-anchor", "end"}}, label);
  };
  if (pos && !pos->years.empty()) {
    const int32_t y0 = pos->years.front(), y1 = pos->years.back();
    // p moves only forward, which relies on both the years and the ticks rising. For the years
    // 1900, 1900, 1903 a tick at 1902 stops at index 2 and is drawn at position 3, the first
    // window that starts no earlier.
    size_t p = 0;
    for (int64_t y : nice_ticks(y0, y1, std::max(2, side / 60))) {
      while (p < pos->years.size() && pos->years[p] < y) ++p;
      // The list of years may be longer than the image is wide, so ticks beyond the last pixel are
      // dropped.
      if (p < static_cast<size_t>(n)) tick(static_cast<int>(p) + 1, num(y));
    }
  } else {
    for (int64_t v : nice_ticks(1, n, std::max(2, side / 60))) tick(static_cast<int>(v), num(v));
  }
  m.close();
  const double ly = kImgTop + side + 24;
  legend_row(m, kImgLeft, ly, {{"#000", tr("bw-black")}, {"#fff", tr("bw-white")}});
  m.element("text", {{"class", "axis"}, {"x", kImgLeft}, {"y", ly + 20}}, tr("bw-caption1"));
  m.element("text", {{"class", "axis"}, {"x", kImgLeft}, {"y", ly + 36}}, tr("bw-caption2", {num(n), num(scale)}));
  m.close().close().raw("\n");
}

// The grey image: 622 x 622 pixels; pixel column c (from 0) is time bucket
// c + 1 of the second window, pixel row r bucket r + 1 of the first.
void grey_figure(Markup& m, const Texts& tr, const std::vector<uint8_t>& png, const std::optional<Axis>& axis) {
  // The image is shown at one screen pixel for each image pixel. The caller lets through only
  // images of this size.
  const int side = 622;
  const int width = kImgLeft + side + 30, height = kImgTop + side + 112;
  m.open("figure", {{"class", "image"}, {"id", "grey"}});
  m.open("svg", {{"width", width}, {"height", height}, {"viewBox", "0 0 " + num(width) + " " + num(height)},
                 {"role", "img"}, {"aria-label", tr("grey-title")}});
  m.element("text", {{"class", "head"}, {"x", 4}, {"y", 16}}, tr("grey-title"));
  m.element("text", {{"class", "title"}, {"x", kImgLeft + side / 2}, {"y", 34}, {"text-anchor", "middle"}},
            tr("grey-axis-x"));
  m.element("text", {{"class", "title"}, {"transform", "translate(14 " + num(kImgTop + side / 2) + ") rotate(-90)"},
                     {"text-anchor", "middle"}},
            tr("grey-axis-y"));
  m.leaf("image", {{"id", "grey-image"}, {"x", kImgLeft}, {"y", kImgTop}, {"width", side}, {"height", side},
                   {"preserveAspectRatio", "none"}, {"href", "data:image/png;base64," + base64(png)}});
  m.leaf("rect", {{"x", kImgLeft - 0.5}, {"y", kImgTop - 0.5}, {"width", side + 1}, {"height", side + 1},
                  {"fill", "none"}, {"stroke", "#333"}});
  // Without a positive step no year can be placed, as the step is the divisor below, and the image
  // is then shown without ticks.
  if (axis && axis->step > 0) {
    m.open("g", {{"class", "axis"}});
    // The last tick can lie at most 620 steps after the first year, which keeps it inside the 622
    // pixels.
    const double last = axis->first_year + 620 * axis->step;
    for (int64_t y : nice_ticks(axis->first_year, last, 10)) {
      const double at = (static_cast<double>(y) - axis->first_year) / axis->step;  // pixels from the left edge
      m.leaf("line", {{"x1", kImgLeft + at}, {"y1", kImgTop - 5}, {"x2", kImgLeft + at}, {"y2", kImgTop}});
      m.element("text", {{"x", kImgLeft + at}, {"y", kImgTop - 8}, {"text-anchor", "middle"}}, num(y));
      m.leaf("line", {{"x1", kImgLeft - 5}, {"y1", kImgTop + at}, {"x2", kImgLeft}, {"y2", kImgTop + at}});
      m.element("text", {{"x", kImgLeft - 7}, {"y", kImgTop + at + 3.5}, {"text-anchor", "end"}}, num(y));
    }
    m.close();
  }
  const double ly = kImgTop + side + 24;
  legend_row(m, kImgLeft, ly, {{"#fff", tr("grey-255")}, {"#c8c8c8", tr("grey-200")}});
  legend_row(m, kImgLeft, ly + 18, {{"#646464", tr("grey-100")}, {"#000", tr("grey-0")}});
  m.element("text", {{"class", "axis"}, {"x", kImgLeft}, {"y", ly + 38}}, tr("grey-caption1"));
  m.element("text", {{"class", "axis"}, {"x", kImgLeft}, {"y", ly + 54}},
            axis ? tr("grey-caption2", {precise(axis->step)}) : tr("grey-no-years"));
  m.close().close().raw("\n");
}

// The strong-link table: share of bucket pairs with a link of class 2 or 3
// by the distance of the buckets in years.
void strong_chart(Markup& m, const Texts& tr, const std::vector<StrongLinkRow>& rows) {
  const int left = 64, top = 30, w = 620, h = 200;
  const int width = left + w + 30, height = top + h + 56;
  // The axes are scaled to the data, so the highest share reaches the top of the plot and the
  // largest distance its right edge.
  double ymax = 0, xmax = 0;
  for (const StrongLinkRow& r : rows) {
    ymax = std::max(ymax, r.share);
    xmax = std::max(xmax, r.years);
  }
  // When no row has a positive share or distance these substitutes keep the divisions below from
  // being by zero.
  if (ymax <= 0) ymax = 1;
  if (xmax <= 0) xmax = static_cast<double>(rows.size());
  m.open("figure", {{"class", "image"}, {"id", "strong"}});
  m.open("svg", {{"width", width}, {"height", height}, {"viewBox", "0 0 " + num(width) + " " + num(height)},
                 {"role", "img"}, {"aria-label", tr("strong-title")}});
  m.element("text", {{"class", "head"}, {"x", 4}, {"y", 16}}, tr("strong-title"));
  m.open("g", {{"class", "axis"}});
  m.leaf("line", {{"x1", left}, {"y1", top + h}, {"x2", left + w}, {"y2", top + h}});
  m.leaf("line", {{"x1", left}, {"y1", top}, {"x2", left}, {"y2", top + h}});
  for (int64_t x : nice_ticks(0, xmax, 10)) {
    const double at = left + w * static_cast<double>(x) / xmax;
    m.leaf("line", {{"x1", at}, {"y1", top + h}, {"x2", at}, {"y2", top + h + 5}});
    m.element("text", {{"x", at}, {"y", top + h + 16}, {"text-anchor", "middle"}}, num(x));
  }
  for (int i = 0; i <= 4; ++i) {
    // Five grid lines at quarters of the maximum. With ymax 0.2 the line for i = 1 is at 30 + 200
    // - 50 = 180 and is labelled 5%.
    const double v = ymax * i / 4, at = top + h - h * i / 4.0;
    m.leaf("line", {{"class", "grid"}, {"x1", left}, {"y1", at}, {"x2", left + w}, {"y2", at}});
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.0f%%", 100 * v);
    m.element("text", {{"x", left - 4}, {"y", at + 3.5}, {"text-anchor", "end"}}, buf);
  }
  m.element("text", {{"class", "title"}, {"x", left + w / 2}, {"y", top + h + 34}, {"text-anchor", "middle"}},
            tr("strong-axis-x"));
  m.element("text", {{"class", "title"}, {"transform", "translate(12 " + num(top + h / 2) + ") rotate(-90)"},
                     {"text-anchor", "middle"}},
            tr("strong-axis-y"));
  m.close();
  // The points of the line are written as "x,y" pairs with a space after each, in the order of the
  // rows, so the rows have to come sorted by distance for the line to run from left to right.
  std::string points;
  for (const StrongLinkRow& r : rows)
    points += coord(left + w * r.years / xmax) + "," + coord(top + h - h * r.share / ymax) + " ";
  m.leaf("polyline", {{"points", points}, {"fill", "none"}, {"stroke", "#d95f02"}, {"stroke-width", "1.5"}});
  m.close().close().raw("\n");
}

}  // namespace

std::string pass_page_name(const MatrixPass& pass) { return "pass_" + shell_safe(pass.key) + ".html"; }

std::string render_pass_page(const PassPageInput& in) {
  const Texts tr(in.lang);
  // Folder and pass are used without a test, so the caller must set both. The positions, the
  // findings and the link classes are optional.
  const RunFolder& f = *in.folder;
  const MatrixPass& pass = *in.pass;
  // A copy, because each step below may add to it while the pass itself stays unchanged. A missing
  // or broken file costs only its own part of the page.
  std::vector<std::string> problems = pass.problems;

  Markup m;
  page_head(m, tr, tr("pass-title", {pass.key}));
  m.element("h1", {}, tr("pass-title", {pass.key}));
  if (!in.histogram_page.empty())
    m.open("p").element("a", {{"href", in.histogram_page}}, tr("pass-back")).close();
  // The modes come from the pass's own file stem, which may differ from the stem the folder's
  // histogram page shows.
  run_header(m, tr, f, pass.stem, parse_result_stem(pass.stem));

  // The pass's thresholds (from its report) beside the folder's current ones.
  m.element("h2", {{"id", "pass-thresholds"}}, tr("pass-thresholds"));
  if (pass.thresholds) {
    m.open("table", {{"class", "num"}}).open("tr").element_raw("th", {{"class", "text"}}, tr("th-class"));
    for (int c = 0; c < kClasses; ++c) m.element("th", {}, num(c));
    m.close().open("tr").element_raw("th", {{"class", "text"}}, tr("pass-th-row"));
    for (int c = 0; c < kClasses; ++c) m.element("td", {}, num((*pass.thresholds)[c]));
    m.close();
    // The folder's thresholds may have been edited since the pass ran. They get a row only when
    // they differ from those in the report, so a second row always means a change.
    if (f.current.read && f.current.thresholds != *pass.thresholds) {
      m.open("tr").element_raw("th", {{"class", "text"}}, tr("pass-cur-row"));
      for (int c = 0; c < kClasses; ++c) m.element("td", {}, num(f.current.thresholds[c]));
      m.close();
    }
    m.close();
  } else if (!pass.report.empty()) {
    problems.push_back(tr("problem-report-thresholds", {pass.report.filename().string()}));
  } else {
    problems.push_back(tr("problem-no-report"));
  }

  // Both images.
  std::optional<Axis> axis;
  // Needed twice: for the chart near the end and, before that, for the grey image's axis, where
  // the second row's distance is the width of one bucket. The table therefore has to be read
  // before the images are drawn.
  std::vector<StrongLinkRow> strong;
  if (!pass.strong_links.empty()) {
    if (const auto text = read_whole(pass.strong_links)) {
      try {
        // A table that cannot be parsed becomes an entry in the list of problems. strong then
        // stays empty, so the chart is left out and the axis has to come from bucket_years.
        strong = parse_strong_links(*text, pass.strong_links.filename().string());
      } catch (const std::exception& e) {
        problems.push_back(e.what());
      }
    } else {
      problems.push_back(tr("problem-unreadable", {pass.strong_links.filename().string()}));
    }
  } else {
    problems.push_back(tr("problem-no-strong"));
  }
  // The first position's year from the recomputed list, else from the
  // time-matrix log; the years per bucket from the strong-link table.
  if (in.positions && !in.positions->years.empty() && strong.size() > 1)
    axis = Axis{static_cast<double>(in.positions->years.front()), strong[1].years};
  else if (const auto b = bucket_years(f, pass))
    axis = Axis{b->first_year, b->step};

  m.element("h2", {{"id", "images"}}, tr("pass-images"));
  // These keep their starting values when the black-and-white image is missing or refused, and the
  // script data then says n:0.
  int bw_n = 0, bw_scale = 1;
  for (int which = 0; which < 2; ++which) {
    const std::filesystem::path& file = which == 0 ? pass.bw_image : pass.grey_image;
    if (file.empty()) {
      problems.push_back(tr(which == 0 ? "problem-no-bw" : "problem-no-grey"));
      continue;
    }
    // Each image has its own try, so a fault in the first does not keep the second from being
    // shown.
    try {
      const auto bytes = read_whole(file);
      if (!bytes) throw ImageError(file.filename().string() + ": " + tr("unreadable"));
      const IndexedImage img = read_bmp(*bytes, file.filename().string());
      // Reading, encoding and the size checks come before the figure is begun. An ImageError from
      // them therefore leaves no element open in the markup.
      const std::vector<uint8_t> png = encode_png(img);
      if (which == 0) {
        if (img.width != img.height) throw ImageError(file.filename().string() + ": " + tr("not-square"));
        bw_n = img.width;
        // Picks the largest whole scale that keeps the side within 640 pixels, between 1 and 8:
        // 200 windows give 3 and a side of 600, 50 give 8 and a side of 400, and 1000 are shown at
        // 1. The inner max prevents a division by zero.
        bw_scale = std::clamp(640 / std::max(1, bw_n), 1, 8);
        bw_figure(m, tr, img, png, in.positions, bw_scale);
      } else {
        if (img.width != 622 || img.height != 622)
          throw ImageError(file.filename().string() + ": " + tr("not-622"));
        grey_figure(m, tr, png, axis);
      }
    } catch (const ImageError& e) {
      problems.push_back(e.what());
    }
  }
  if (in.findings) findings_section(m, tr, *in.findings);
  if (!strong.empty()) {
    m.element("h2", {{"id", "strong-links"}}, tr("strong-title"));
    m.element_raw("p", {}, tr("strong-caption"));
    strong_chart(m, tr, strong);
  }
  if (!pass.report.empty()) {
    if (const auto report = read_whole(pass.report)) {
      m.open("details").element("summary", {}, tr("pass-report", {pass.report.filename().string()}));
      // The report is in Windows-1251 while the page declares UTF-8, so it is converted before it
      // goes into the page.
      m.element("pre", {}, cp1251_to_utf8(*report));
      m.close();
    }
  }
  // Written after the thresholds, the images and the strong links, because each of them can still
  // add a problem.
  if (!problems.empty()) {
    m.open("section", {{"id", "problems"}, {"class", "box warn"}}).element("h2", {}, tr("problems-title"));
    m.open("ul");
    for (const std::string& p : problems) m.element("li", {}, p);
    m.close().close();
  }

  // Data for the read-outs.
  const int32_t k = in.positions ? in.positions->k : (f.parameters ? f.parameters->k : 0);
  // k comes from the positions, else from the parameters, else it is 0; with n = 200 and k = 10
  // starts is 180. A missing axis is passed as step:null, which a script can tell from a real
  // number of years.
  std::string data = "\nvar P={n:" + num(bw_n) + ",k:" + num(k) + ",starts:" + num(bw_n - 2 * k) +
                     ",scale:" + num(bw_scale) + ",bx:" + num(kImgLeft) + ",by:" + num(kImgTop) +
                     ",gx:" + num(kImgLeft) + ",gy:" + num(kImgTop) + ",gscale:1,first:" +
                     (axis ? precise(axis->first_year) : std::string("0")) +
                     ",step:" + (axis ? precise(axis->step) : std::string("null"));
  if (in.positions) {
    // Years and names are two parallel arrays, written only when the positions are known. The
    // names go through js_string, since they are free text.
    data += ",years:[";
    for (size_t i = 0; i < in.positions->years.size(); ++i) data += (i ? "," : "") + num(in.positions->years[i]);
    data += "],names:[";
    for (size_t i = 0; i < in.positions->names.size(); ++i) data += (i ? "," : "") + js_string(in.positions->names[i]);
    data += "]";
  }
  if (!in.link_classes.empty()) data += ",lc:" + js_string(in.link_classes);
  data += ",t:{";
  bool first = true;
  for (const char* key : {"span", "bwRow", "bwCol", "strong", "weak", "none", "class", "bucket", "grow", "gcol", "g255",
                          "g200", "g100", "g0"}) {
    // The texts are looked up with the prefix "js-" but stored under the bare key, so each key
    // must also be valid as an unquoted JavaScript property name. Passing "{0}", "{1}" and "{2}"
    // as arguments puts these marks into the text for the script to replace.
    data += std::string(first ? "" : ",") + key + ":" + js_string(tr(std::string("js-") + key, {"{0}", "{1}", "{2}"}));
    first = false;
  }
  data += "}};\n";
  // P is defined ahead of the script's own code in the same element, as on the histogram page.
  m.open("script").raw(data).raw(kPassScript).close().raw("\n");
  m.close().close().raw("\n");
  return m.str();
}

}  // namespace nl::view
