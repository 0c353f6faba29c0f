#include "viewer/page.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string_view>

namespace nl::view {

namespace {

// ---------------------------------------------------------------------------
// Small text helpers

std::string num(int64_t v) { return std::to_string(v); }

// A count with thin spaces between groups of three digits, for tables.
std::string grouped(int64_t v) {
  std::string digits = std::to_string(v < 0 ? -v : v);
  std::string out;
  const size_t lead = digits.size() % 3;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i != 0 && (i + 3 - lead) % 3 == 0) out += "&#8201;";
    out += digits[i];
  }
  return v < 0 ? "-" + out : out;
}

// A coordinate with at most two decimals.
std::string coord(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", v);
  std::string s(buf);
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  return s == "-0" ? "0" : s;
}

std::string percent(int64_t part, int64_t whole) {
  if (whole == 0) return "&ndash;";
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f%%", 100.0 * static_cast<double>(part) / static_cast<double>(whole));
  return buf;
}

// Percent-encoding for a data: URI.
std::string uri_encode(std::string_view s) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char ch : s) {
    if ((ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') ||
        ch == '-' || ch == '_' || ch == '.') {
      out += static_cast<char>(ch);
    } else {
      out += '%';
      out += hex[ch >> 4];
      out += hex[ch & 15];
    }
  }
  return out;
}

// ---------------------------------------------------------------------------
// Colours: a perceptually even ramp from dark violet (few pairs) to yellow
// (many pairs); empty cells are light grey.

constexpr std::array<std::array<int, 3>, 5> kRamp = {{
    {68, 1, 84}, {59, 82, 139}, {33, 145, 140}, {94, 201, 98}, {253, 231, 37}}};
constexpr const char* kEmpty = "#eeeeee";

std::string ramp_colour(double t) {
  t = std::clamp(t, 0.0, 1.0);
  const double pos = t * (kRamp.size() - 1);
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
  if (max <= 1) return 1.0;
  return std::log10(static_cast<double>(v)) / std::log10(static_cast<double>(max));
}

// A step of 1, 2 or 5 times a power of ten giving at most `most` steps up
// to max (max > 0).
int64_t nice_step(int64_t max, int most) {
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
// Geometry shared by the drawing code and the hover script.

constexpr int kHeatLeft = 64, kHeatTop = 12, kCellW = 5, kCellH = 14;
constexpr int kHeatW = kCellW * kLinkValues, kHeatH = kCellH * kClasses;

constexpr int kBarLeft = 52, kBarTop = 30, kBarW = 3, kPlotH = 120;
constexpr int kPlotW = kBarW * kLinkValues;
constexpr int kChartW = kBarLeft + kPlotW + 8, kChartH = kBarTop + kPlotH + 40;

void x_axis(std::string& o, int left, int top, int unit) {
  // Link value axis: a tick every 10, a label every 20.
  o += "<g class=\"axis\">";
  o += "<line x1=\"" + num(left) + "\" y1=\"" + num(top) + "\" x2=\"" + num(left + unit * kLinkValues) +
       "\" y2=\"" + num(top) + "\"/>";
  for (int r = 0; r <= kMaxLink; r += 10) {
    const double x = left + unit * (r + 0.5);
    const int len = r % 20 == 0 ? 5 : 3;
    o += "<line x1=\"" + coord(x) + "\" y1=\"" + num(top) + "\" x2=\"" + coord(x) + "\" y2=\"" +
         num(top + len) + "\"/>";
    if (r % 20 == 0)
      o += "<text x=\"" + coord(x) + "\" y=\"" + num(top + 16) + "\" text-anchor=\"middle\">" + num(r) +
           "</text>";
  }
  o += "</g>";
}

// ---------------------------------------------------------------------------
// Heat map

void heat_map(std::string& o, const PageInput& in, const Suggestion& s) {
  const RvdTable& t = in.table;
  const int64_t max = t.max_count();
  const int width = kHeatLeft + kHeatW + 16;
  const int height = kHeatTop + kHeatH + 44;
  o += "<svg id=\"heat\" class=\"chart\" data-kind=\"heat\" width=\"" + num(width) + "\" height=\"" +
       num(height) + "\" viewBox=\"0 0 " + num(width) + " " + num(height) +
       "\" role=\"img\" aria-label=\"heat map of window pairs by link value and coincidence class\">";
  o += "<rect x=\"" + num(kHeatLeft) + "\" y=\"" + num(kHeatTop) + "\" width=\"" + num(kHeatW) +
       "\" height=\"" + num(kHeatH) + "\" fill=\"" + kEmpty + "\"/>";
  o += "<g shape-rendering=\"crispEdges\">";
  for (int c = 0; c < kClasses; ++c) {
    for (int r = 0; r < kLinkValues; ++r) {
      const int64_t v = t.count[c][r];
      if (v == 0) continue;
      o += "<rect x=\"" + num(kHeatLeft + r * kCellW) + "\" y=\"" + num(kHeatTop + c * kCellH) +
           "\" width=\"" + num(kCellW) + "\" height=\"" + num(kCellH) + "\" fill=\"" +
           ramp_colour(log_position(v, max)) + "\"/>";
    }
  }
  o += "</g>";
  // The suggested threshold of each class: a mark on the right edge of the
  // threshold's cell (pairs to its right are above the threshold).
  o += "<g class=\"mark\">";
  for (int c = 0; c < kClasses; ++c) {
    const int x = kHeatLeft + (s.threshold[c] + 1) * kCellW;
    o += "<line x1=\"" + num(x) + "\" y1=\"" + num(kHeatTop + c * kCellH + 1) + "\" x2=\"" + num(x) +
         "\" y2=\"" + num(kHeatTop + (c + 1) * kCellH - 1) + "\"/>";
  }
  o += "</g>";
  o += "<rect x=\"" + num(kHeatLeft) + "\" y=\"" + num(kHeatTop) + "\" width=\"" + num(kHeatW) +
       "\" height=\"" + num(kHeatH) + "\" fill=\"none\" stroke=\"#555\" stroke-width=\"0.5\"/>";
  // Class labels down the left side.
  o += "<g class=\"axis\">";
  for (int c = 0; c < kClasses; ++c)
    o += "<text x=\"" + num(kHeatLeft - 6) + "\" y=\"" + num(kHeatTop + c * kCellH + kCellH - 3) +
         "\" text-anchor=\"end\">" + num(c) + "</text>";
  o += "<text class=\"title\" transform=\"translate(16 " + num(kHeatTop + kHeatH / 2) +
       ") rotate(-90)\" text-anchor=\"middle\">coincidence class</text>";
  o += "</g>";
  x_axis(o, kHeatLeft, kHeatTop + kHeatH, kCellW);
  o += "<text class=\"title\" x=\"" + num(kHeatLeft + kHeatW / 2) + "\" y=\"" +
       num(kHeatTop + kHeatH + 36) + "\" text-anchor=\"middle\">link value</text>";
  o += "<rect class=\"hl\" id=\"heat-hl\" width=\"" + num(kCellW) + "\" height=\"" + num(kCellH) +
       "\" visibility=\"hidden\"/>";
  o += "</svg>\n";

  // Legend: the logarithmic colour scale with ticks at the powers of ten.
  const int lw = 320, lx = 60, ly = 8, lh = 14;
  o += "<svg class=\"legend\" width=\"" + num(lx + lw + 200) + "\" height=\"62\" viewBox=\"0 0 " +
       num(lx + lw + 200) + " 62\" role=\"img\" aria-label=\"colour legend\">";
  o += "<defs><linearGradient id=\"ramp\" x1=\"0\" x2=\"1\" y1=\"0\" y2=\"0\">";
  for (size_t i = 0; i < kRamp.size(); ++i)
    o += "<stop offset=\"" + coord(static_cast<double>(i) / (kRamp.size() - 1)) + "\" stop-color=\"" +
         ramp_colour(static_cast<double>(i) / (kRamp.size() - 1)) + "\"/>";
  o += "</linearGradient></defs>";
  o += "<rect x=\"8\" y=\"" + num(ly) + "\" width=\"" + num(lh) + "\" height=\"" + num(lh) + "\" fill=\"" +
       kEmpty + "\" stroke=\"#999\" stroke-width=\"0.5\"/>";
  o += "<text class=\"axis\" x=\"15\" y=\"" + num(ly + lh + 14) + "\" text-anchor=\"middle\">0</text>";
  if (max > 0) {
    o += "<rect x=\"" + num(lx) + "\" y=\"" + num(ly) + "\" width=\"" + num(lw) + "\" height=\"" + num(lh) +
         "\" fill=\"url(#ramp)\"/>";
    o += "<g class=\"axis\">";
    int64_t p = 1;
    while (true) {
      const double x = max > 1 ? lx + lw * log_position(p, max) : lx;
      o += "<line x1=\"" + coord(x) + "\" y1=\"" + num(ly + lh) + "\" x2=\"" + coord(x) + "\" y2=\"" +
           num(ly + lh + 4) + "\"/>";
      o += "<text x=\"" + coord(x) + "\" y=\"" + num(ly + lh + 14) + "\" text-anchor=\"middle\">" + num(p) +
           "</text>";
      if (p > max / 10) break;
      p *= 10;
    }
    o += "</g>";
    o += "<text class=\"axis\" x=\"" + num(lx + lw + 8) + "\" y=\"" + num(ly + lh - 2) + "\">" +
         grouped(max) + " (largest count)</text>";
  } else {
    o += "<text class=\"axis\" x=\"" + num(lx) + "\" y=\"" + num(ly + lh - 2) +
         "\">the histogram holds no pairs</text>";
  }
  o += "<text class=\"axis\" x=\"" + num(lx) + "\" y=\"" + num(ly + lh + 30) +
       "\">window pairs per cell, logarithmic colour scale; red mark: suggested threshold</text>";
  o += "</svg>\n";
}

// ---------------------------------------------------------------------------
// Bar chart of one class

void bar_chart(std::string& o, const PageInput& in, const Suggestion& s, int c) {
  const auto& n = in.table.count[c];
  const int64_t total = in.table.class_total(c);
  const int64_t cmax = *std::max_element(n.begin(), n.end());
  const int32_t th = s.threshold[c];
  const int64_t h = band_half_width(in.istep, th);

  o += "<figure class=\"bars\" id=\"class-" + num(c) + "\">";
  o += "<svg class=\"chart\" data-kind=\"bars\" data-class=\"" + num(c) + "\" width=\"" + num(kChartW) +
       "\" height=\"" + num(kChartH) + "\" viewBox=\"0 0 " + num(kChartW) + " " + num(kChartH) +
       "\" role=\"img\" aria-label=\"window pairs of coincidence class " + num(c) + " by link value\">";
  o += "<text class=\"head\" x=\"4\" y=\"14\">coincidence class " + num(c) + ": " + grouped(total) +
       " pairs; threshold " + num(th);
  if (s.origin[c] == Origin::pooled) o += " (common: no pairs in this class)";
  if (s.origin[c] == Origin::none) o += " (no pairs at all)";
  o += "</text>";

  const int base = kBarTop + kPlotH;
  const int64_t ymax = cmax > 0 ? ((cmax + nice_step(cmax, 4) - 1) / nice_step(cmax, 4)) * nice_step(cmax, 4)
                                : 1;
  const int64_t ystep = cmax > 0 ? nice_step(cmax, 4) : 1;
  auto y_of = [&](int64_t v) { return base - static_cast<double>(kPlotH) * static_cast<double>(v) / ymax; };

  // The band around the threshold: link values threshold-h+1 .. threshold+h
  // fall into link classes 1 and 2.
  const int64_t lo = std::clamp<int64_t>(th - std::abs(h) + 1, 0, kLinkValues);
  const int64_t hi = std::clamp<int64_t>(th + std::abs(h) + 1, 0, kLinkValues);
  if (hi > lo)
    o += "<rect class=\"band\" x=\"" + num(kBarLeft + lo * kBarW) + "\" y=\"" + num(kBarTop) +
         "\" width=\"" + num((hi - lo) * kBarW) + "\" height=\"" + num(kPlotH) + "\"/>";

  // Grid and y axis.
  o += "<g class=\"axis\">";
  for (int64_t v = 0; v <= ymax; v += ystep) {
    const std::string y = coord(y_of(v));
    o += "<line class=\"grid\" x1=\"" + num(kBarLeft) + "\" y1=\"" + y + "\" x2=\"" + num(kBarLeft + kPlotW) +
         "\" y2=\"" + y + "\"/>";
    o += "<text x=\"" + num(kBarLeft - 4) + "\" y=\"" + coord(y_of(v) + 3.5) + "\" text-anchor=\"end\">" +
         num(v) + "</text>";
  }
  o += "<line x1=\"" + num(kBarLeft) + "\" y1=\"" + num(kBarTop) + "\" x2=\"" + num(kBarLeft) + "\" y2=\"" +
       num(base) + "\"/>";
  o += "<text class=\"title\" transform=\"translate(10 " + num(kBarTop + kPlotH / 2) +
       ") rotate(-90)\" text-anchor=\"middle\">pairs</text>";
  o += "</g>";

  // Bars: those above the threshold in the second colour.
  o += "<g shape-rendering=\"crispEdges\">";
  for (int r = 0; r < kLinkValues; ++r) {
    if (n[r] == 0) continue;
    const double y = y_of(n[r]);
    o += "<rect class=\"" + std::string(r > th ? "hi" : "lo") + "\" x=\"" + num(kBarLeft + r * kBarW) +
         "\" y=\"" + coord(y) + "\" width=\"" + num(kBarW) + "\" height=\"" + coord(base - y) + "\"/>";
  }
  o += "</g>";
  if (total == 0)
    o += "<text class=\"axis\" x=\"" + num(kBarLeft + kPlotW / 2) + "\" y=\"" + num(kBarTop + kPlotH / 2) +
         "\" text-anchor=\"middle\">no pairs in this class</text>";

  // The threshold line and its label.
  const int tx = kBarLeft + (th + 1) * kBarW;
  o += "<line class=\"thr\" x1=\"" + num(tx) + "\" y1=\"" + num(kBarTop - 4) + "\" x2=\"" + num(tx) +
       "\" y2=\"" + num(base) + "\"/>";
  const bool right_side = th < 150;
  o += "<text class=\"thr-label\" x=\"" + num(tx + (right_side ? 3 : -3)) + "\" y=\"" + num(kBarTop + 6) +
       "\" text-anchor=\"" + (right_side ? "start" : "end") + "\">T = " + num(th) + ", band &#177;" +
       num(h) + "</text>";

  x_axis(o, kBarLeft, base, kBarW);
  o += "<text class=\"title\" x=\"" + num(kBarLeft + kPlotW / 2) + "\" y=\"" + num(base + 32) +
       "\" text-anchor=\"middle\">link value</text>";
  o += "<rect class=\"hl\" width=\"" + num(kBarW) + "\" height=\"" + num(kPlotH) + "\" y=\"" + num(kBarTop) +
       "\" visibility=\"hidden\"/>";
  o += "</svg></figure>\n";
}

// ---------------------------------------------------------------------------
// Tables

void suggestion_table(std::string& o, const PageInput& in, const Suggestion& s) {
  o += "<table class=\"num\"><thead><tr><th>class</th><th>pairs</th><th>threshold T</th>"
       "<th>pairs above T</th><th>share</th><th>pairs above T&minus;1</th><th>share</th>"
       "<th>from</th></tr></thead><tbody>\n";
  auto row = [&](const std::string& label, const std::array<int64_t, kLinkValues>& n, int32_t th,
                 Origin origin) {
    int64_t total = 0, above = 0, above_prev = 0;
    for (int r = 0; r < kLinkValues; ++r) {
      total += n[r];
      if (r > th) above += n[r];
      if (r > th - 1) above_prev += n[r];
    }
    const char* from = origin == Origin::own_tail ? "its own pairs"
                       : origin == Origin::pooled ? "the common threshold (no pairs of its own)"
                                                  : "no pairs at all: 200";
    o += "<tr><td>" + label + "</td><td>" + grouped(total) + "</td><td><b>" + num(th) + "</b></td><td>" +
         grouped(above) + "</td><td>" + percent(above, total) + "</td><td>" +
         (th > 0 ? grouped(above_prev) : std::string("&ndash;")) + "</td><td>" +
         (th > 0 ? percent(above_prev, total) : std::string("&ndash;")) + "</td><td class=\"text\">" + from +
         "</td></tr>\n";
  };
  for (int c = 0; c < kClasses; ++c)
    row("<a href=\"#class-" + num(c) + "\">" + num(c) + "</a>", in.table.count[c], s.threshold[c],
        s.origin[c]);
  row("all (one threshold)", pooled_counts(in.table), s.common, s.common_origin);
  o += "</tbody></table>\n";
}

void sensitivity_table(std::string& o, const PageInput& in, const Suggestion& s) {
  o += "<table class=\"num\"><thead><tr><th>class</th><th>threshold T</th><th>h</th>"
       "<th>link class 1<br><small>T&minus;h &lt; value &le; T</small></th>"
       "<th>link class 2<br><small>T &lt; value &le; T+h</small></th>"
       "<th>link class 3<br><small>value &gt; T+h</small></th>"
       "<th>classes 2 and 3<br><small>share of the class</small></th></tr></thead><tbody>\n";
  std::array<int64_t, 4> sum_suggested{};
  std::array<int64_t, 4> sum_common{};
  for (int c = 0; c < kClasses; ++c) {
    const auto& n = in.table.count[c];
    const int64_t total = in.table.class_total(c);
    const LinkClassCounts chosen = classify(n, s.threshold[c], in.istep);
    const LinkClassCounts common = classify(n, s.common, in.istep);
    for (int k = 0; k < 4; ++k) {
      sum_suggested[k] += chosen.pairs[k];
      sum_common[k] += common.pairs[k];
    }
    const std::vector<int32_t> cands = candidate_thresholds(n, s.share);
    if (cands.empty()) {
      o += "<tr class=\"first\"><td>" + num(c) + "</td><td colspan=\"6\" class=\"text\">no pairs</td></tr>\n";
      continue;
    }
    bool first = true;
    for (int32_t th : cands) {
      const LinkClassCounts lc = classify(n, th, in.istep);
      const bool is_suggested = th == s.threshold[c];
      std::string cls = first ? "first" : "";
      if (is_suggested) cls += cls.empty() ? "chosen" : " chosen";
      o += "<tr" + (cls.empty() ? std::string() : " class=\"" + cls + "\"") + "><td>" +
           (first ? num(c) : std::string()) + "</td><td>" + num(th) + "</td><td>" + num(lc.half_width) +
           "</td><td>" + grouped(lc.pairs[1]) + "</td><td>" + grouped(lc.pairs[2]) + "</td><td>" +
           grouped(lc.pairs[3]) + "</td><td>" + percent(lc.pairs[2] + lc.pairs[3], total) + "</td></tr>\n";
      first = false;
    }
  }
  const int64_t all = [&] {
    int64_t v = 0;
    for (int c = 0; c < kClasses; ++c) v += in.table.class_total(c);
    return v;
  }();
  auto total_row = [&](const std::string& label, const std::array<int64_t, 4>& p) {
    o += "<tr class=\"first total\"><td colspan=\"3\" class=\"text\">" + label + "</td><td>" +
         grouped(p[1]) + "</td><td>" + grouped(p[2]) + "</td><td>" + grouped(p[3]) + "</td><td>" +
         percent(p[2] + p[3], all) + "</td></tr>\n";
  };
  total_row("all classes: suggested thresholds", sum_suggested);
  total_row("all classes: one threshold " + num(s.common), sum_common);
  o += "</tbody></table>\n";
}

void porog_block(std::string& o, const std::string& id, const std::string& title, const std::string& text) {
  o += "<div class=\"porog\"><h3>" + title + "</h3>";
  o += "<textarea id=\"" + id + "\" readonly wrap=\"off\" rows=\"" +
       num(std::count(text.begin(), text.end(), '\n')) + "\" spellcheck=\"false\">" + html_escape(text) + "</textarea>";
  o += "<p><button type=\"button\" data-copy=\"" + id + "\">copy</button> "
       "<a download=\"rv-porog.txt\" href=\"data:text/plain;charset=us-ascii," +
       uri_encode(text) + "\">save as rv-porog.txt</a></p></div>\n";
}

constexpr std::string_view kStyle = R"(
body{font-family:"DejaVu Sans",Verdana,Arial,sans-serif;font-size:14px;color:#222;margin:16px 24px;max-width:1500px}
h1{font-size:20px;margin:0 0 6px} h2{font-size:17px;margin:26px 0 8px;border-bottom:1px solid #ccc}
h3{font-size:14px;margin:8px 0 4px}
.chart text,.legend text{font-family:"DejaVu Sans",Verdana,Arial,sans-serif}
.axis text,.axis{font-size:10px;fill:#333} .axis line{stroke:#333;stroke-width:1}
.axis line.grid{stroke:#ddd} text.title{font-size:11px;fill:#333} text.head{font-size:12px;font-weight:bold;fill:#222}
.mark line{stroke:#e41a1c;stroke-width:2}
rect.lo{fill:#4682b4} rect.hi{fill:#d95f02} rect.band{fill:#fff3b0}
line.thr{stroke:#e41a1c;stroke-width:1.5;stroke-dasharray:4 2} text.thr-label{font-size:10px;fill:#b00}
rect.hl{fill:rgba(0,0,0,0.08);stroke:#000;stroke-width:1;pointer-events:none}
.bars{display:inline-block;margin:6px 8px 6px 0}
.grid-bars{display:flex;flex-wrap:wrap}
table.num{border-collapse:collapse;font-size:13px;margin:6px 0}
table.num th,table.num td{border:1px solid #ccc;padding:2px 8px;text-align:right}
table.num td.text{text-align:left} table.num th{background:#f3f3f3;vertical-align:bottom}
tr.chosen td{background:#fff3b0;font-weight:bold} tr.first td{border-top:2px solid #999}
tr.total td{background:#f3f3f3}
.porog{display:inline-block;vertical-align:top;margin-right:24px}
.porog textarea{font-family:"DejaVu Sans Mono",monospace;font-size:13px;resize:none;width:50em}
.rule{background:#f7f7f7;border-left:4px solid #e41a1c;padding:6px 12px;max-width:70em}
#tip{position:fixed;display:none;background:#222;color:#fff;padding:3px 7px;border-radius:3px;font-size:12px;pointer-events:none;white-space:nowrap;z-index:5}
)";

constexpr std::string_view kScript = R"(
(function(){
var tip=document.getElementById('tip');
function cellOf(svg,ev){var p=svg.createSVGPoint();p.x=ev.clientX;p.y=ev.clientY;
 var q=p.matrixTransform(svg.getScreenCTM().inverse());return q;}
function show(svg,c,r,px,py){
 var v=H[c][r];tip.textContent='class '+c+', link value '+r+': '+v+(v==1?' pair':' pairs');
 tip.style.left=(px+12)+'px';tip.style.top=(py+12)+'px';tip.style.display='block';
 var hl=svg.querySelector('.hl');
 if(svg.dataset.kind=='heat'){hl.setAttribute('x',G.hx+r*G.cw);hl.setAttribute('y',G.hy+c*G.ch);}
 else{hl.setAttribute('x',G.bx+r*G.bw);}
 hl.setAttribute('visibility','visible');}
function hide(svg){tip.style.display='none';svg.querySelector('.hl').setAttribute('visibility','hidden');}
function locate(svg,q){var c,r;
 if(svg.dataset.kind=='heat'){r=Math.floor((q.x-G.hx)/G.cw);c=Math.floor((q.y-G.hy)/G.ch);}
 else{r=Math.floor((q.x-G.bx)/G.bw);c=+svg.dataset.class;if(q.y<G.by-4||q.y>G.by+G.bh)return null;}
 if(r<0||r>200||c<0||c>20)return null;return [c,r];}
document.querySelectorAll('svg.chart').forEach(function(svg){
 svg.addEventListener('mousemove',function(ev){var a=locate(svg,cellOf(svg,ev));
  if(a)show(svg,a[0],a[1],ev.clientX,ev.clientY);else hide(svg);});
 svg.addEventListener('mouseleave',function(){hide(svg);});});
document.querySelectorAll('button[data-copy]').forEach(function(b){
 b.addEventListener('click',function(){var t=document.getElementById(b.dataset.copy);
  function done(){b.textContent='copied';setTimeout(function(){b.textContent='copy';},1500);}
  if(navigator.clipboard&&window.isSecureContext){navigator.clipboard.writeText(t.value).then(done,function(){t.select();document.execCommand('copy');done();});}
  else{t.select();document.execCommand('copy');done();}});});
// "#cell=C,R" or "#bar=C,R" in the address shows the read-out of that cell
// or bar, as if the pointer rested on it.
var m=/^#(cell|bar)=(\d+),(\d+)$/.exec(location.hash);
if(m){var c=+m[2],r=+m[3];if(c<=20&&r<=200){
 var svg=m[1]=='cell'?document.getElementById('heat'):document.querySelector('#class-'+c+' svg');
 var b=svg.getBoundingClientRect();if(b.top<0||b.bottom>innerHeight)svg.scrollIntoView();
 var ctm=svg.getScreenCTM(),p=svg.createSVGPoint();
 if(m[1]=='cell'){p.x=G.hx+(r+0.5)*G.cw;p.y=G.hy+(c+0.5)*G.ch;}else{p.x=G.bx+(r+0.5)*G.bw;p.y=G.by+G.bh/2;}
 var s=p.matrixTransform(ctm);show(svg,c,r,s.x,s.y);}}
})();
)";

}  // namespace

std::string html_escape(std::string_view s) {
  std::string out;
  for (char ch : s) {
    switch (ch) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += ch;
    }
  }
  return out;
}

std::string render_page(const PageInput& in) {
  const Suggestion s = suggest(in.table, in.share);
  const std::string share = format_share(in.share);
  int64_t all = 0;
  for (int c = 0; c < kClasses; ++c) all += in.table.class_total(c);

  std::string o;
  o.reserve(1 << 20);
  o += "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">\n";
  o += "<title>" + html_escape(in.source_name) + ": histogram of window-pair links</title>\n";
  o += "<style>" + std::string(kStyle) + "</style></head><body>\n";
  o += "<div id=\"tip\"></div>\n";
  o += "<h1>Histogram of window-pair links: " + html_escape(in.source_name) + "</h1>\n";
  o += "<p>" + grouped(all) + " window pairs in the file (counts after the histogram's smoothing; link values "
       "0 to 2 and 198 to 200 are always empty). Largest count in one cell: " +
       grouped(in.table.max_count()) + ". Band width <b>istep = " + num(in.istep) + "</b> (" +
       html_escape(in.istep_origin) + "). Tail share of the rule: <b>" + share + "%</b>.</p>\n";
  o += "<noscript><p>The read-out of a cell under the pointer needs scripts; the charts and tables do "
       "not.</p></noscript>\n";

  o += "<h2>All classes</h2>\n";
  heat_map(o, in, s);

  o += "<h2>Suggested thresholds</h2>\n";
  o += "<div class=\"rule\"><p><b>Rule.</b> The threshold T of a coincidence class is the smallest link value "
       "(0 to 200) such that the pairs of that class with a link value <i>above</i> T are at most " +
       share + "% of all the pairs of that class in the file. To check it, add up the class's column "
       "of the file from link value T+1 to 200: that sum is at most " + share +
       "% of the column's total, and the sum from T to 200 is more. A class with no pairs takes the common "
       "threshold: the same rule applied to all classes added together. The common threshold is also the "
       "one-threshold form of the file. (Pairs above T get link class 2 or 3 in the matrix.)</p></div>\n";
  if (all == 0)
    o += "<p><b>The histogram holds no pairs, so there is nothing to read thresholds from; every class shows "
         "200.</b></p>\n";
  porog_block(o, "porog3", "rv-porog.txt, three groups of seven", porog_three_groups(s));
  porog_block(o, "porog1", "rv-porog.txt, one threshold for every class", porog_one_threshold(s));
  suggestion_table(o, in, s);

  o += "<h2>Each coincidence class</h2>\n";
  o += "<p>Bars: window pairs by link value; orange above the threshold T, blue at or below it. The dashed "
       "line is T (on the right edge of its bar); the yellow band holds the link values T&minus;h+1 to T+h, "
       "which get link classes 1 and 2.</p>\n<div class=\"grid-bars\">\n";
  for (int c = 0; c < kClasses; ++c) bar_chart(o, in, s, c);
  o += "</div>\n";

  o += "<h2>Sensitivity: link classes of the pairs for a few thresholds (istep " + num(in.istep) + ")</h2>\n";
  const bool listed = in.share == 100 || in.share == 200 || in.share == 500 || in.share == 1000 || in.share == 2000;
  o += "<p>For each class, the thresholds the rule gives for the shares 1, 2, 5, 10 and 20%" +
       (listed ? std::string() : " (and " + share + "%)") + ", and how many of the class's pairs would fall into link classes 1, 2 and 3 with the band of istep " +
       num(in.istep) + ": h = istep &times; T &times; 0.01 truncated (computed with the single-precision "
       "0.01, so 10 &times; 50 gives h = 4). The highlighted row is the suggested threshold.</p>\n";
  sensitivity_table(o, in, s);

  // Data for the hover read-out.
  o += "<script>\nvar G={hx:" + num(kHeatLeft) + ",hy:" + num(kHeatTop) + ",cw:" + num(kCellW) +
       ",ch:" + num(kCellH) + ",bx:" + num(kBarLeft) + ",by:" + num(kBarTop) + ",bw:" + num(kBarW) +
       ",bh:" + num(kPlotH) + "};\nvar H=[";
  for (int c = 0; c < kClasses; ++c) {
    o += c == 0 ? "[" : ",\n[";
    for (int r = 0; r < kLinkValues; ++r) {
      if (r != 0) o += ',';
      o += num(in.table.count[c][r]);
    }
    o += "]";
  }
  o += "];\n" + std::string(kScript) + "</script>\n</body></html>\n";
  return o;
}

}  // namespace nl::view
