// The histogram page.
#include "viewer/pages/page.hpp"
#include "viewer/pages/run_title.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string_view>

#include "viewer/figures/advice.hpp"
#include "viewer/pages/markup.hpp"
#include "viewer/pages/page_assets.hpp"
#include "viewer/pages/page_parts.hpp"

namespace nl::view {

using namespace page_parts;

namespace {

// ---------------------------------------------------------------------------
// Colours: a perceptually even ramp from dark violet (few pairs) to yellow
// (many pairs); empty cells are light grey.

constexpr std::array<std::array<int, 3>, 5> kRamp = {{
    {68, 1, 84}, {59, 82, 139}, {33, 145, 140}, {94, 201, 98}, {253, 231, 37}}};
// Used for the ground of the heat map and for the zero box of the legend, which must agree.
constexpr const char* kEmpty = "#eeeeee";

// Finds the ramp section that holds t and blends its two end colours channel by channel. With t =
// 0.125, pos is 0.5, so the colour lies halfway between the first two entries: #402a70.
std::string ramp_colour(double t) {
  t = std::clamp(t, 0.0, 1.0);
  const double pos = t * (kRamp.size() - 1);
  // The cap matters at t = 1: pos is then 4, and i stays 3 with f = 1, so that kRamp[i + 1] is the
  // last entry and not one past the end.
  const size_t i = std::min(static_cast<size_t>(pos), kRamp.size() - 2);
  const double f = pos - static_cast<double>(i);
  char buf[8];
  int rgb[3];
  for (int k = 0; k < 3; ++k)
    rgb[k] = static_cast<int>(std::lround(kRamp[i][k] + f * (kRamp[i + 1][k] - kRamp[i][k])));
  std::snprintf(buf, sizeof buf, "#%02x%02x%02x", rgb[0], rgb[1], rgb[2]);
  return buf;
}

// Position of a count on the logarithmic scale: 1 -> 0, max -> 1.
double log_position(int64_t v, int64_t max) {
  // log10(1) is 0, so a maximum of 1 would divide by zero; its cells take the top of the scale
  // instead. Otherwise equal ratios are equal steps: 100 out of 10000 gives 0.5. The count must be
  // at least 1, which heat_map sees to by skipping zeros.
  if (max <= 1) return 1.0;
  return std::log10(static_cast<double>(v)) / std::log10(static_cast<double>(max));
}

// ---------------------------------------------------------------------------
// Histogram page: geometry shared by the drawing code and the script.

constexpr int kHeatLeft = 64, kHeatTop = 12, kCellW = 5, kCellH = 14;
constexpr int kHeatW = kCellW * kLinkValues, kHeatH = kCellH * kClasses;

// These values and the heat map's are also written into the page as the script's G object by
// render_page, so drawing and read-out follow from the same constants.
constexpr int kBarLeft = 52, kBarTop = 30, kBarW = 3, kPlotH = 120;
constexpr int kPlotW = kBarW * kLinkValues;
// The 40 units below the plot hold the link axis: tick labels are set 16 below the base line and
// the axis title 32 below it.
constexpr int kChartW = kBarLeft + kPlotW + 8, kChartH = kBarTop + kPlotH + 40;

// Shared by the heat map and the bar charts, which differ only in the width of one link value,
// `unit`. Ticks stand at the middle of a column, hence r + 0.5: with left 64 and unit 5, link
// value 20 is marked at 166.5.
void link_axis(Markup& m, int left, int top, int unit) {
  // Link value axis: a tick every 10, a label every 20.
  m.open("g", {{"class", "axis"}});
  m.leaf("line", {{"x1", left}, {"y1", top}, {"x2", left + unit * kLinkValues}, {"y2", top}});
  for (int r = 0; r <= kMaxLink; r += 10) {
    const double x = left + unit * (r + 0.5);
    m.leaf("line", {{"x1", x}, {"y1", top}, {"x2", x}, {"y2", top + (r % 20 == 0 ? 5 : 3)}});
    if (r % 20 == 0) m.element("text", {{"x", x}, {"y", top + 16}, {"text-anchor", "middle"}}, num(r));
  }
  m.close();
}

// Borrowed pointers to objects that render_page keeps alive while it draws. The suggestion is
// always dereferenced and must not be null.
struct Marks {
  const Suggestion* s;
  const CurrentThresholds* current;  // null or unread: no current marks
};

// Draws two SVG images, the map and its legend. Later elements cover earlier ones, so the order is
// ground, cells, threshold marks, frame, axes and last the hidden highlight box. Classes run
// downwards from 0, link values to the right.
void heat_map(Markup& m, const Texts& tr, const RvdTable& t, const Marks& marks) {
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
      // A zero must not reach the logarithm: it would come out as minus infinity, be clamped to 0
      // and get the darkest ramp colour instead of the grey ground.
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
      // A threshold of -1 is still drawn, at the left edge of the map, since it puts all link
      // values above it. Values outside this range have no place on the axis and get no mark.
      if (th < -1 || th > kMaxLink) continue;
      // The + 1 moves the mark from the left to the right edge of the cell: threshold 40 gives 64
      // + 41 * 5 = 269, the border between link values 40 and 41.
      const int x = kHeatLeft + static_cast<int>(th + 1) * kCellW;
      m.leaf("line", {{"x1", x}, {"y1", kHeatTop + c * kCellH + 1}, {"x2", x}, {"y2", kHeatTop + (c + 1) * kCellH - 1}});
    }
    m.close();
  };
  marks_of("mark", [&](int c) { return static_cast<int64_t>(marks.s->threshold[c]); });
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
  m.leaf("rect", {{"class", "hl"}, {"id", "heat-hl"}, {"width", kCellW}, {"height", kCellH}, {"visibility", "hidden"}});
  m.close().raw("\n");

  // Legend: the logarithmic colour scale with ticks at the powers of ten.
  const int lw = 320, lx = 60, ly = 8, lh = 14;
  const int legend_w = lx + lw + 420;
  m.open("svg", {{"class", "legend"}, {"width", legend_w}, {"height", 62}, {"viewBox", "0 0 " + num(legend_w) + " 62"},
                 {"role", "img"}, {"aria-label", tr("legend-aria")}});
  m.open("defs").open("linearGradient", {{"id", "ramp"}, {"x1", "0"}, {"x2", "1"}, {"y1", "0"}, {"y2", "0"}});
  // The five stops fall at 0, 0.25, 0.5, 0.75 and 1, exactly where ramp_colour returns the ramp's
  // own entries. Between them the browser blends linearly as ramp_colour does, so the legend shows
  // the colours of the cells.
  for (size_t i = 0; i < kRamp.size(); ++i) {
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
    for (int64_t p = 1;; p *= 10) {
      // For a maximum of 1, log_position returns 1, which would put the only tick at the right
      // end; it is set at the left end instead.
      const double x = max > 1 ? lx + lw * log_position(p, max) : lx;
      m.leaf("line", {{"x1", x}, {"y1", ly + lh}, {"x2", x}, {"y2", ly + lh + 4}});
      m.element("text", {{"x", x}, {"y", ly + lh + 14}, {"text-anchor", "middle"}}, num(p));
      // Stops at the largest power of ten not above max, tested by division so that p is never
      // multiplied beyond it. With max = 2500 the limit is 250, so the ticks are 1, 10, 100 and
      // 1000; with max = 5 only 1 is drawn.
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

// Draws one class on a vertical scale of its own, so bar heights cannot be compared between
// charts. The id "class-N" is the target of the links in threshold_table and must keep that form.
void bar_chart(Markup& m, const Texts& tr, const PageInput& in, const Marks& marks, int c) {
  const auto& n = in.table.count[c];
  const int64_t total = in.table.class_total(c);
  const int64_t cmax = *std::max_element(n.begin(), n.end());
  const int32_t th = marks.s->threshold[c];
  const int64_t h = band_half_width(in.istep, th);

  m.open("figure", {{"class", "bars"}, {"id", "class-" + num(c)}});
  m.open("svg", {{"class", "chart"}, {"data-kind", "bars"}, {"data-class", c}, {"width", kChartW}, {"height", kChartH},
                 {"viewBox", "0 0 " + num(kChartW) + " " + num(kChartH)}, {"role", "img"},
                 {"aria-label", tr("bars-aria", {num(c)})}});
  std::string head = tr("bars-head", {num(c), grouped(total), num(th)});
  // A threshold taken from the class's own tail gets no extra words; the other three origins are
  // named in the heading.
  if (marks.s->origin[c] == Origin::pooled) head += " " + tr("bars-pooled");
  if (marks.s->origin[c] == Origin::too_few) head += " " + tr("bars-too-few");
  if (marks.s->origin[c] == Origin::none) head += " " + tr("bars-none");
  m.element("text", {{"class", "head"}, {"x", 4}, {"y", 14}}, head);

  const int base = kBarTop + kPlotH;
  const int64_t ystep = cmax > 0 ? nice_step(cmax, 4) : 1;
  // Rounds the largest count up to a whole number of steps, so that the topmost grid line is the
  // top of the plot: 730 with a step of 200 gives 800. An empty class gets 1, which keeps y_of
  // from dividing by zero.
  const int64_t ymax = cmax > 0 ? (cmax + ystep - 1) / ystep * ystep : 1;
  // SVG's y grows downwards, so a count is taken off the base line: 0 lies at 150, ymax at 30 and
  // half of ymax at 90.
  auto y_of = [&](int64_t v) { return base - static_cast<double>(kPlotH) * static_cast<double>(v) / ymax; };

  // The band around the threshold: link values threshold-h+1 .. threshold+h
  // fall into link classes 1 and 2.
  const int64_t lo = std::clamp<int64_t>(th - std::abs(h) + 1, 0, kLinkValues);
  // The end is exclusive, hence the + 1. With threshold 50 and h = 5 the band runs from 46 up to
  // but not including 56, so it covers columns 46 to 55. Clamping keeps it inside the plot; with h
  // = 0 both ends are equal and nothing is drawn.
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
    // A bar at the threshold itself still counts as "lo"; only link values strictly above it are
    // "hi", the same comparison that threshold_table uses for its counts.
    m.leaf("rect", {{"class", r > th ? "hi" : "lo"}, {"x", kBarLeft + r * kBarW}, {"y", y}, {"width", kBarW},
                    {"height", base - y}});
  }
  m.close();
  if (total == 0)
    m.element("text", {{"class", "axis"}, {"x", kBarLeft + kPlotW / 2}, {"y", kBarTop + kPlotH / 2},
                       {"text-anchor", "middle"}},
              tr("bars-empty"));

  // As in the heat map the line stands behind the threshold's own column, between the last "lo"
  // bar and the first "hi" bar: threshold 40 gives 52 + 41 * 3 = 175.
  const int tx = kBarLeft + (th + 1) * kBarW;
  m.leaf("line", {{"class", "thr"}, {"x1", tx}, {"y1", kBarTop - 4}, {"x2", tx}, {"y2", base}});
  if (marks.current && marks.current->read) {
    const int32_t cur = marks.current->thresholds[c];
    if (cur >= -1 && cur <= kMaxLink) {
      const int cx = kBarLeft + (cur + 1) * kBarW;
      m.leaf("line", {{"class", "cur"}, {"x1", cx}, {"y1", kBarTop - 4}, {"x2", cx}, {"y2", base}});
    }
  }
  // From 150 on, the label is set to the left of the line and ends there, because to the right it
  // would come close to the edge of the chart.
  const bool right_side = th < 150;
  m.element("text", {{"class", "thr-label"}, {"x", tx + (right_side ? 3 : -3)}, {"y", kBarTop + 6},
                     {"text-anchor", right_side ? "start" : "end"}},
            tr("bars-threshold", {num(th), num(h)}));
  link_axis(m, kBarLeft, base, kBarW);
  m.element("text", {{"class", "title"}, {"x", kBarLeft + kPlotW / 2}, {"y", base + 32}, {"text-anchor", "middle"}},
            tr("axis-link"));
  // Drawn last so that it lies over the bars once visible. It has a class but no id, as there is
  // one in every chart of the page.
  m.leaf("rect", {{"class", "hl"}, {"width", kBarW}, {"height", kPlotH}, {"y", kBarTop}, {"visibility", "hidden"}});
  m.close().close().raw("\n");
}

// Where a current threshold differs much from the suggestion: by more than
// 5 link values and more than a tenth of the suggestion.
bool differs_much(int32_t current, int32_t suggested) {
  // Widened before subtracting, so that an extreme current value cannot overflow. Both limits must
  // be passed: 60 against 50 differs much (10 > 5 and 100 > 50), 105 against 99 does not (6 > 5,
  // but 60 is not above 99).
  const int64_t d = std::abs(static_cast<int64_t>(current) - suggested);
  return d > 5 && d * 10 > suggested;
}

// Writes one row per class and a last row for all classes pooled. Which columns appear depends on
// in.exact and on `cur`, and the header and the row lambda test the same conditions in the same
// order; a column added to one must be added to the other. The sums over the current thresholds
// are gathered while the rows are written and are read only after the table.
void threshold_table(Markup& m, const Texts& tr, const PageInput& in, const Suggestion& s,
                     const CurrentThresholds* current) {
  const bool cur = current && current->read;
  m.open("div", {{"class", "wide"}}).open("table", {{"class", "num"}, {"id", "thresholds"}});
  m.open("thead").open("tr");
  // With the exact links there are two counts per class: the file's (after
  // the smoothing, which the rule reads) and the exact pairs (which the
  // matrix pass classifies); both are headed so, and a sentence below says
  // why they differ.
  m.element_raw("th", {}, tr("th-class"));
  m.element_raw("th", {}, tr(in.exact ? "th-pairs-file" : "th-pairs"));
  if (in.exact) m.element_raw("th", {{"class", "exact"}}, tr("th-exact-pairs"));
  // "th-share" stands twice on purpose: each share belongs to the count before it, first above the
  // threshold, then above the threshold lowered by one.
  for (const char* k : {"th-suggested", "th-above", "th-share", "th-above-1", "th-share", "th-from"})
    m.element_raw("th", {}, tr(k));
  if (in.exact) m.element_raw("th", {{"class", "exact"}}, tr("th-exact-above"));
  if (cur)
    for (const char* k : {"th-current", "th-cur-1", "th-cur-2", "th-cur-3", "th-cur-share"})
      m.element_raw("th", {{"class", "current"}}, tr(k));
  m.close().close().open("tbody");
  // Indexed by link class; entry 0 is not filled, since pairs of that class enter only `all`, the
  // denominator of the final share.
  std::array<int64_t, 4> cur_sum{};
  int64_t all = 0;
  // `label` is inserted as markup, so the caller must escape it. c is the class, or -1 for the
  // pooled row; every lookup that needs a single class is guarded by c >= 0.
  auto row = [&](const std::string& label, const std::array<int64_t, kLinkValues>& n, int32_t th, Origin origin,
                 std::optional<int32_t> current_th, int c) {
    int64_t total = 0, above = 0, above_prev = 0;
    for (int r = 0; r < kLinkValues; ++r) {
      total += n[r];
      if (r > th) above += n[r];
      // Counts from the threshold itself upwards: for threshold 50, `above` begins at 51 and
      // above_prev at 50, which shows how many pairs one step lower would add.
      if (r > th - 1) above_prev += n[r];
    }
    const char* from = origin == Origin::own_tail  ? "from-own"
                       : origin == Origin::pooled  ? "from-pooled"
                       : origin == Origin::too_few ? "from-too-few"
                                                   : "from-none";
    m.open("tr").element_raw("td", {}, label).element("td", {}, grouped(total));
    int64_t exact_total = 0;
    if (in.exact) {
      for (int k = 0; k < kClasses; ++k) {
        // The pooled row, with c = -1, skips no class and so adds up the exact pairs of all of
        // them.
        if (c >= 0 && k != c) continue;
        for (int64_t v : in.exact->suggested[k]) exact_total += v;
      }
      m.element("td", {}, grouped(exact_total));
    }
    m.element_raw("td", {}, "<b>" + num(th) + "</b>");
    m.element("td", {}, grouped(above)).element("td", {}, percent(above, total));
    // At threshold 0 the next lower one would be -1, with every pair above it, so the two cells
    // show a dash.
    m.element("td", {}, th > 0 ? grouped(above_prev) : "\u2013");
    m.element("td", {}, th > 0 ? percent(above_prev, total) : "\u2013");
    m.element("td", {{"class", "text"}}, tr(from));
    if (in.exact) {
      // Link classes 2 and 3 together are the pairs above the threshold. The pooled row gets an
      // empty cell, which keeps the columns after it in place.
      if (c >= 0) {
        const auto& e = in.exact->suggested[c];
        m.element("td", {}, grouped(e[2] + e[3]) + " (" + percent(e[2] + e[3], exact_total) + ")");
      } else {
        m.element("td", {}, "");
      }
    }
    if (current_th) {
      LinkClassCounts lc = classify(n, *current_th, in.istep);
      int64_t class_total = total;
      // Exact counts replace the ones classified from the histogram. The total must be replaced
      // with them, or the share would divide exact pairs by the file's pairs.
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
  // The label is escaped here because `row` does not do it. Passing no current threshold leaves
  // out the current columns and keeps the pooled counts from being added to cur_sum a second time.
  row(html_escape(tr("row-all")), pooled_counts(in.table), s.common, s.common_origin, std::nullopt, -1);
  m.close().close().close().raw("\n");
  if (in.exact) m.element_raw("p", {{"id", "two-counts"}}, tr("thr-two-counts", {num(kMinTailPairs)}));
  if (cur) {
    m.element_raw("p", {}, tr(in.exact && in.exact->current ? "cur-total-exact" : "cur-total",
                              {grouped(cur_sum[1]), grouped(cur_sum[2]), grouped(cur_sum[3]),
                               percent(cur_sum[2] + cur_sum[3], all)}));
  }
}

// Shows for each class how the pairs would fall at several candidate thresholds. The two totals
// are summed apart from the candidate rows, once per class, so they do not depend on how many
// candidates a class has.
void sensitivity_table(Markup& m, const Texts& tr, const PageInput& in, const Suggestion& s) {
  m.open("div", {{"class", "wide"}}).open("table", {{"class", "num"}, {"id", "sensitivity"}}).open("thead").open("tr");
  for (const char* k : {"th-class", "th-threshold", "th-h", "th-lc1", "th-lc2", "th-lc3", "th-lc23"})
    m.element_raw("th", {}, tr(k));
  m.close().close().open("tbody");
  std::array<int64_t, 4> sum_suggested{}, sum_common{};
  int64_t all = 0;
  for (int c = 0; c < kClasses; ++c) {
    const auto& n = in.table.count[c];
    const int64_t total = in.table.class_total(c);
    all += total;
    const LinkClassCounts chosen = classify(n, s.threshold[c], in.istep);
    const LinkClassCounts common = classify(n, s.common, in.istep);
    for (int k = 0; k < 4; ++k) {
      sum_suggested[k] += chosen.pairs[k];
      sum_common[k] += common.pairs[k];
    }
    const std::vector<int32_t> cands = candidate_thresholds(n, s.share);
    // A class without candidates gets a single row: its number and one cell across the other six
    // columns. Its counts have already been added to the totals above.
    if (cands.empty()) {
      m.open("tr", {{"class", "first"}}).element("td", {}, num(c));
      m.element("td", {{"colspan", "6"}, {"class", "text"}}, tr("no-pairs")).close().raw("\n");
      continue;
    }
    bool first = true;
    for (int32_t th : cands) {
      const LinkClassCounts lc = classify(n, th, in.istep);
      std::string cls = first ? "first" : "";
      // Gives "first chosen" when the first candidate is the suggestion. If the suggested
      // threshold is not among the candidates, no row of the class is marked.
      if (th == s.threshold[c]) cls += cls.empty() ? "chosen" : " chosen";
      m.open("tr", {{"class", cls}}).element("td", {}, first ? num(c) : "");
      m.element("td", {}, num(th)).element("td", {}, num(lc.half_width));
      for (int k = 1; k < 4; ++k) m.element("td", {}, grouped(lc.pairs[k]));
      m.element("td", {}, percent(lc.pairs[2] + lc.pairs[3], total)).close().raw("\n");
      first = false;
    }
  }
  // The label spans the class, threshold and band columns, which leaves the three link class
  // counts and the share to fill the seven. Both totals use the same denominator, all pairs of the
  // table.
  auto total_row = [&](const std::string& label, const std::array<int64_t, 4>& p) {
    m.open("tr", {{"class", "first total"}}).element("td", {{"colspan", "3"}, {"class", "text"}}, label);
    for (int k = 1; k < 4; ++k) m.element("td", {}, grouped(p[k]));
    m.element("td", {}, percent(p[2] + p[3], all)).close().raw("\n");
  };
  total_row(tr("sens-total-suggested"), sum_suggested);
  total_row(tr("sens-total-common", {num(s.common)}), sum_common);
  m.close().close().close().raw("\n");
}

// The button's data-copy attribute names the text area by its id, so each block on the page needs
// an id of its own.
void porog_block(Markup& m, const Texts& tr, const std::string& id, const std::string& title, const std::string& text,
                 const std::string& command) {
  m.open("div", {{"class", "porog"}}).element("h3", {}, title);
  // The box gets one row per line end, which fits a text whose last line is ended too: "a\nb\n"
  // gives 2 rows.
  m.element("textarea", {{"id", id}, {"readonly", "readonly"}, {"wrap", "off"},
                         {"rows", static_cast<int64_t>(std::count(text.begin(), text.end(), '\n'))},
                         {"spellcheck", "false"}},
            text);
  m.open("p").element("button", {{"type", "button"}, {"data-copy", id}}, tr("copy"));
  m.raw(" ").raw(tr("or-write")).raw(" ").element("code", {}, command).close();
  m.close().raw("\n");
}

// Only for commands to be typed into a shell: the path is quoted for the shell, not for HTML, so
// callers still have to escape the result. Without a folder the command works on the current one.
std::string folder_arg(const PageInput& in) {
  return in.folder ? shell_quote(in.folder->dir.string()) : std::string(".");
}

}  // namespace

// Computes the suggestion once and hands it to the map, charts, tables and file texts, so that all
// parts of the page agree. `current` is null without a folder, and may be present but unread when
// its file could not be used; both cases are tested before its thresholds are read.
std::string render_page(const PageInput& in) {
  const Texts tr(in.lang);
  const PageLanguage language(in.lang);
  const Suggestion s = suggest(in.table, in.share);
  const std::string share = format_share(in.share);
  int64_t all = 0;
  for (int c = 0; c < kClasses; ++c) all += in.table.class_total(c);
  const CurrentThresholds* current = in.folder ? &in.folder->current : nullptr;
  const Marks marks{&s, current};

  Markup m;
  // Reserves 1 MiB at the start, as the page is built by a great many small appends.
  m.str().reserve(1 << 20);
  // Named by the lists' titles and years where the folder tells them, the
  // file's name small beside.
  const bool lists_read = in.folder && in.folder->lists[0].problem.key.empty() && in.folder->lists[1].problem.key.empty();
  const std::string named = lists_read ? run_words(tr, *in.folder, in.folder->stem).lists : in.source_name;
  page_head(m, tr, tr("hist-title", {named}));
  m.open("h1").text(tr("hist-title", {named}));
  if (lists_read) m.text(" ").element("small", {{"class", "stem"}}, in.source_name);
  m.close();
  if (in.folder) run_header(m, tr, *in.folder, in.folder->stem_text, in.folder->stem);

  // element_raw takes the finished text as markup, so the origin of the band width is escaped
  // before it is put in. The other values are formatted numbers.
  m.element_raw("p", {}, tr("hist-summary", {grouped(all), grouped(in.table.max_count()), num(in.istep),
                                             html_escape(tr(in.istep_origin)), share}));

  // How to read this page: the terms it uses.
  m.open("section", {{"id", "howto"}, {"class", "box"}}).element("h2", {}, tr("howto-title")).open("dl");
  // Every term needs two texts, "term-" and "def-" followed by the word given here.
  for (const char* term : {"window", "pair", "link", "class", "threshold", "band", "linkclass", "smoothing"})
    m.element_raw("dt", {}, tr(std::string("term-") + term)).element_raw("dd", {}, tr(std::string("def-") + term));
  m.close().close().raw("\n");

  // Warnings the page can see in its own numbers.
  AdviceInput ai;
  ai.table = &in.table;
  ai.suggestion = &s;
  ai.istep = in.istep;
  // Both optional inputs are set only when the page has them; otherwise the fields keep their
  // initial values.
  if (in.exact) ai.exact = &in.exact->values;
  if (in.folder && in.folder->parameters) ai.avl = in.folder->parameters->AVL;
  std::vector<Note> advice = histogram_advice(ai);
  if (current && current->read) {
    // The current thresholds against the histogram: most pairs above them.
    int64_t above = 0, pairs = 0;
    for (int c = 0; c < kClasses; ++c) {
      std::array<int64_t, 4> lc = classify(in.table.count[c], current->thresholds[c], in.istep).pairs;
      // The exact split takes the place of the histogram's where it exists, as in threshold_table,
      // so warning and table rest on the same counts.
      if (in.exact && in.exact->current) lc = (*in.exact->current)[c];
      above += lc[2] + lc[3];
      pairs += lc[0] + lc[1] + lc[2] + lc[3];
    }
    // Strictly more than half: 51 of 100 pairs raise the warning, 50 do not.
    if (pairs > 0 && above * 2 > pairs) advice.push_back({"warn-current-most-above", {percent(above, pairs)}});
    // Only classes whose suggestion comes from their own tail count here. The table marks a large
    // difference whatever the origin, so a cell can be marked there without this warning.
    bool any_much = false;
    for (int c = 0; c < kClasses; ++c)
      any_much = any_much || (s.origin[c] == Origin::own_tail && differs_much(current->thresholds[c], s.threshold[c]));
    if (any_much) advice.push_back({"warn-current-differs", {}});
  }
  if (in.close_names && in.folder && in.folder->stem) {
    // The names too alike for the links to separate anything.
    if (const auto note = too_alike_note(in.close_names->unit_weights, in.close_names->phonetic_weights,
                                         in.folder->stem->weights_mode)) {
      advice.push_back(*note);
    }
  }
  // The style of the box depends on whether there is any advice, so every push_back has to come
  // before this line.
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
  if (in.close_names) {
    // Turns a fraction into ten-thousandths, rounded to the nearest: 0.12346 becomes 1235 of
    // 10000. Inside this block the name hides the outer `share`, the formatted tail share that the
    // commands below use.
    auto share = [](double s) { return percent(static_cast<int64_t>(s * 10000 + 0.5), 10000); };
    const std::string too_alike = num(static_cast<int64_t>(kTooAlikeShare * 100));
    m.element_raw("p", {{"class", "rules"}},
                  in.close_names->phonetic_weights
                      ? tr("close-shares", {share(in.close_names->unit_weights), share(*in.close_names->phonetic_weights),
                                            too_alike})
                      : tr("close-shares-unit", {share(in.close_names->unit_weights), too_alike}));
  }
  m.element_raw("p", {{"class", "rules"}}, in.exact ? tr("basis-exact")
                                                    : tr("basis-histogram", {html_escape(in.exact_problem)}));
  m.close().raw("\n");

  // What next.
  m.open("section", {{"id", "next"}, {"class", "box next"}}).element("h2", {}, tr("next-title"));
  const std::string folder = in.folder ? in.folder->dir.string() : std::string(".");
  // The arguments are inserted as markup, which allows the span around the folder. For that reason
  // the path and the command are escaped one by one; the path shown is the plain one, while the
  // command holds the shell-quoted one.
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
    // A file that was read is described by its form, one threshold or groups. A missing file has a
    // text of its own; any other problem is quoted in the message and escaped, as it is inserted
    // as markup.
    if (current->read) m.element_raw("p", {}, tr(current->common ? "cur-read-one" : "cur-read-groups"));
    else if (current->problem == "missing") m.element_raw("p", {{"class", "problem"}}, tr("cur-missing"));
    else m.element_raw("p", {{"class", "problem"}}, html_escape(tr("cur-problem", {current->problem})));
  }
  threshold_table(m, tr, in, s, current);
  // Both commands repeat the page's tail share, so that they ask for the same rule as the text
  // shown beside them.
  porog_block(m, tr, "porog3", tr("porog3-title"), porog_three_groups(s, tr.lang()),
              "namelinks-view --write-thresholds --tail " + share + " " + folder_arg(in));
  porog_block(m, tr, "porog1", tr("porog1-title"), porog_one_threshold(s, tr.lang()),
              "namelinks-view --write-thresholds --one --tail " + share + " " + folder_arg(in));

  m.element("h2", {}, tr("bars-title"));
  m.element_raw("p", {}, tr("bars-caption"));
  m.open("div", {{"class", "grid-bars"}});
  for (int c = 0; c < kClasses; ++c) bar_chart(m, tr, in, marks, c);
  m.close().raw("\n");

  m.element("h2", {}, tr("sens-title", {num(in.istep)}));
  // With one of these five shares the caption needs no addition; any other, such as 300, is named
  // in it by the "sens-and" words.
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
  // H is indexed like the table, first by class and then by link value, and includes the zeros, so
  // that a column's position is its link value.
  for (int c = 0; c < kClasses; ++c) {
    data += c == 0 ? "[" : ",\n[";
    for (int r = 0; r < kLinkValues; ++r) {
      if (r != 0) data += ',';
      data += num(in.table.count[c][r]);
    }
    data += "]";
  }
  data += "];\n";
  // Added raw because a script element's content is not decoded as HTML, and escaped text would
  // break it; the texts in it went through js_string instead. The data comes first, so that G, T
  // and H are set when the script runs.
  m.open("script").raw(data).raw(kHistogramScript).close().raw("\n");
  // Ends the two elements that page_head left open. An unmatched open() or close() further up
  // would make these calls end the wrong elements, or throw.
  m.close().close().raw("\n");
  return m.str();
}


}  // namespace nl::view
