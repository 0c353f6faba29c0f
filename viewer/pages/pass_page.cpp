// The page of a matrix pass.
#include "viewer/pages/page.hpp"
#include "viewer/pages/run_title.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string_view>

#include "viewer/findings/findings_page.hpp"
#include "viewer/pictures/png.hpp"
#include "viewer/run/recompute.hpp"
#include "viewer/texts/numbers.hpp"
#include "viewer/pages/markup.hpp"
#include "viewer/pages/page_assets.hpp"
#include "viewer/pages/page_parts.hpp"

namespace nl::view {

using namespace page_parts;

namespace {

struct Axis {
  double first_year = 0;
  double step = 0;  // years per bucket
};

// One legend box; fill goes unchanged into the SVG attribute, so it must be a colour SVG
// understands.
struct Swatch {
  std::string fill;
  std::string label;
};

// y is the baseline of the labels; the 12-unit box starts 10 above it so that it sits level with
// the text.
void legend_row(Markup& m, double x, double y, const std::vector<Swatch>& items) {
  for (const Swatch& s : items) {
    m.leaf("rect", {{"class", "swatch"}, {"x", x}, {"y", y - 10}, {"width", 12}, {"height", 12}, {"fill", s.fill}});
    m.element("text", {{"class", "axis"}, {"x", x + 17}, {"y", y}}, s.label);
    // SVG does not report text widths here, so the next box is placed by an estimate of 4.65 units
    // a byte: a 20-byte label moves x by 17 + 93 + 24 = 134. Bytes beyond 60 are not counted, and
    // Cyrillic letters count twice in UTF-8.
    x += 17 + 6.2 * static_cast<double>(s.label.size() > 60 ? 60 : s.label.size()) * 0.75 + 24;
  }
}

// The left and top margins of both images, with room for the axis titles and tick labels. They
// also reach the script as P.bx, P.by, P.gx and P.gy, so figure and read-out move together.
constexpr int kImgLeft = 78, kImgTop = 58;

// The window-pair image: n x n pixels at an integer scale, row = the first
// window's start, column = the second's.
void bw_figure(Markup& m, const Texts& tr, const IndexedImage& img, const std::vector<uint8_t>& png,
               const std::optional<PositionInfo>& pos, int scale) {
  // The width serves for both directions; the caller has already refused an image that is not
  // square.
  const int n = img.width;
  const int side = n * scale;
  // The 96 units below the image hold the legend and two caption lines, the last of them 60 units
  // under the image.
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
  // The script finds the image by this id and reads its pixels from the href, at n x n and not at
  // the drawn size.
  m.leaf("image", {{"id", "bw-image"}, {"x", kImgLeft}, {"y", kImgTop}, {"width", side}, {"height", side},
                   {"preserveAspectRatio", "none"}, {"href", "data:image/png;base64," + base64(png)}});
  // Shifted by half a unit, the one-unit stroke lies wholly outside the image and covers none of
  // its pixels.
  m.leaf("rect", {{"x", kImgLeft - 0.5}, {"y", kImgTop - 0.5}, {"width", side + 1}, {"height", side + 1},
                  {"fill", "none"}, {"stroke", "#333"}});
  // Ticks: at nice years of the window starts when the list is known, else
  // at nice start positions.
  m.open("g", {{"class", "axis"}});
  // Marks a position, counted from 1, on both axes at once, since rows and columns run over the
  // same list. The mark points at the middle of the pixel: position 10 at scale 4 gives 38.
  auto tick = [&](int position, const std::string& label) {
    const double at = (position - 0.5) * scale;
    m.leaf("line", {{"x1", kImgLeft + at}, {"y1", kImgTop - 5}, {"x2", kImgLeft + at}, {"y2", kImgTop}});
    m.element("text", {{"x", kImgLeft + at}, {"y", kImgTop - 8}, {"text-anchor", "middle"}}, label);
    m.leaf("line", {{"x1", kImgLeft - 5}, {"y1", kImgTop + at}, {"x2", kImgLeft}, {"y2", kImgTop + at}});
    m.element("text", {{"x", kImgLeft - 7}, {"y", kImgTop + at + 3.5}, {"text-anchor", "end"}}, label);
  };
  if (pos && !pos->years.empty()) {
    // The first and last entries are taken as the range, so the years have to be in ascending
    // order.
    const int32_t y0 = pos->years.front(), y1 = pos->years.back();
    // A mark at every year of the step (50 or 100 years where the span
    // allows), a label where there is room (about 28 pixels; where the list
    // is dense in time two years fall close together).
    size_t p = 0;
    // Far to the left of the image, so that the first mark is not refused a label for lack of
    // room.
    double last_at = -1e9;
    const std::vector<int64_t> marks = year_ticks(y0, y1, std::max(2, side / 14));
    // p only moves forward, from mark to mark, to the first position whose year is not before y;
    // this needs marks and years both ascending.
    for (int64_t y : marks) {
      while (p < pos->years.size() && pos->years[p] < y) ++p;
      // The year is reached only beyond the image's last pixel, or not at all within it, and later
      // years would lie further still.
      if (p >= static_cast<size_t>(n)) break;
      const double at = (static_cast<double>(p) + 0.5) * scale;
      // Only a labelled mark moves last_at. At scale 1, marks at 10.5 and 30.5 are 20 apart, so
      // the second stays bare, and a third at 40.5 is measured from 10.5 and has room.
      const bool room = at - last_at >= 28 && labelled_year(y, marks);
      tick(static_cast<int>(p) + 1, room ? num(y) : std::string());
      if (room) last_at = at;
    }
  } else {
    // Without years the labels are the start positions themselves; a side of 640 asks for 640 / 60
    // = 10.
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
  // One unit per pixel, which the script is told as gscale:1; another scale here would need the
  // same change there.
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
  // A step of zero would divide by zero below, so such an axis gets no ticks.
  if (axis && axis->step > 0) {
    m.open("g", {{"class", "axis"}});
    // The scale ends after 620 buckets although the image has 622 pixels: from 1000 with a step of
    // 2.5 it ends at 2550.
    const double last = axis->first_year + 620 * axis->step;
    double last_at = -1e9;
    const std::vector<int64_t> marks = year_ticks(axis->first_year, last, std::max(2, side / 14));
    for (int64_t y : marks) {
      // A year falls on the edge between buckets and not on a pixel's middle as in the window-pair
      // image: 1100 on an axis from 1000 with step 2.5 is at 40.
      const double at = (static_cast<double>(y) - axis->first_year) / axis->step;  // pixels from the left edge
      m.leaf("line", {{"x1", kImgLeft + at}, {"y1", kImgTop - 5}, {"x2", kImgLeft + at}, {"y2", kImgTop}});
      m.leaf("line", {{"x1", kImgLeft - 5}, {"y1", kImgTop + at}, {"x2", kImgLeft}, {"y2", kImgTop + at}});
      // The test stands after the two lines are drawn, so a crowded year keeps its mark and loses
      // only its label.
      if (at - last_at < 28 || !labelled_year(y, marks)) continue;  // a mark without a label
      last_at = at;
      m.element("text", {{"x", kImgLeft + at}, {"y", kImgTop - 8}, {"text-anchor", "middle"}}, num(y));
      m.element("text", {{"x", kImgLeft - 7}, {"y", kImgTop + at + 3.5}, {"text-anchor", "end"}}, num(y));
    }
    m.close();
  }
  const double ly = kImgTop + side + 24;
  // The swatches are the shades the script tells apart: c8 is 200 and 64 is 100 in hexadecimal.
  legend_row(m, kImgLeft, ly, {{"#fff", tr("grey-255")}, {"#c8c8c8", tr("grey-200")}});
  legend_row(m, kImgLeft, ly + 18, {{"#646464", tr("grey-100")}, {"#000", tr("grey-0")}});
  m.element("text", {{"class", "axis"}, {"x", kImgLeft}, {"y", ly + 38}}, tr("grey-caption1"));
  m.element("text", {{"class", "axis"}, {"x", kImgLeft}, {"y", ly + 54}},
            axis ? tr("grey-caption2", {decimal_text(precise(axis->step))}) : tr("grey-no-years"));
  m.close().close().raw("\n");
}

// The strong-link table: share of bucket pairs with a link of class 2 or 3
// by the distance of the buckets in years.
void strong_chart(Markup& m, const Texts& tr, const std::vector<StrongLinkRow>& rows) {
  const int left = 64, top = 30, w = 620, h = 200;
  const int width = left + w + 30, height = top + h + 56;
  double ymax = 0, xmax = 0;
  for (const StrongLinkRow& r : rows) {
    ymax = std::max(ymax, r.share);
    xmax = std::max(xmax, r.years);
  }
  // When no share is above zero the scale becomes 0 to 100 %, which also keeps the divisions by
  // ymax valid.
  if (ymax <= 0) ymax = 1;
  // The same guard for the years; it gives a usable divisor only for a table with rows, and the
  // caller draws no other.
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
  // Five grid lines at quarters of the largest share. Shares are fractions: a ymax of 0.4 gives 0,
  // 10, 20, 30 and 40 %.
  for (int i = 0; i <= 4; ++i) {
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
  std::string points;
  // The line joins the rows in the table's order. SVG's y grows downwards, so the height is
  // subtracted: half of ymax lies at 30 + 200 - 100 = 130.
  for (const StrongLinkRow& r : rows)
    points += coord(left + w * r.years / xmax) + "," + coord(top + h - h * r.share / ymax) + " ";
  m.leaf("polyline", {{"points", points}, {"fill", "none"}, {"stroke", "#d95f02"}, {"stroke-width", "1.5"}});
  m.close().close().raw("\n");
}


}  // namespace

// The name depends on the key alone, so two passes with equal keys would get the same file name.
std::string pass_page_name(const MatrixPass& pass) { return "pass_" + shell_safe(pass.key) + ".html"; }

// Builds the page from top to bottom in one Markup. A file that is absent or fails to parse adds a
// line to problems and the rest of the page is still drawn. folder and pass are dereferenced at
// once and must not be null.
std::string render_pass_page(const PassPageInput& in) {
  const Texts tr(in.lang);
  // Has to stay a named object for the whole function: its destructor switches the decimal comma
  // off again for this thread, and the number formatting below depends on it.
  const PageLanguage language(in.lang);
  const RunFolder& f = *in.folder;
  const MatrixPass& pass = *in.pass;
  // A copy, because the pass is const and the steps below add their own problems.
  std::vector<std::string> problems = pass.problems;

  Markup m;
  // The lists by their titles and years, the parameters in words, the
  // pass's name beside them, small.
  const RunWords words = run_words(tr, f, parse_result_stem(pass.stem));
  page_head(m, tr, tr("pass-title-lists", {words.lists}));
  m.element("h1", {}, tr("pass-title-lists", {words.lists}));
  m.open("p", {{"class", "subtitle"}});
  if (!words.parameters.empty()) m.text(words.parameters + ". ");
  m.element("small", {{"class", "stem"}}, pass.key).close();
  if (!in.histogram_page.empty())
    m.open("p").element("a", {{"href", in.histogram_page}}, tr("pass-back")).close();
  run_header(m, tr, f, pass.stem, parse_result_stem(pass.stem));

  // The pass's thresholds (from its report) beside the folder's current ones.
  m.element("h2", {{"id", "pass-thresholds"}}, tr("pass-thresholds"));
  if (pass.thresholds) {
    m.open("div", {{"class", "wide"}}).open("table", {{"class", "num"}}).open("tr").element_raw("th", {{"class", "text"}}, tr("th-class"));
    for (int c = 0; c < kClasses; ++c) m.element("th", {}, num(c));
    m.close().open("tr").element_raw("th", {{"class", "text"}}, tr("pass-th-row"));
    for (int c = 0; c < kClasses; ++c) m.element("td", {}, num((*pass.thresholds)[c]));
    m.close();
    // The folder's current thresholds get a row only when they were read and differ from the
    // pass's own.
    if (f.current.read && f.current.thresholds != *pass.thresholds) {
      m.open("tr").element_raw("th", {{"class", "text"}}, tr("pass-cur-row"));
      for (int c = 0; c < kClasses; ++c) m.element("td", {}, num(f.current.thresholds[c]));
      m.close();
    }
    m.close().close();
  } else if (!pass.report.empty()) {
    // A report is there but yielded no thresholds; the branch below is for a pass without a
    // report.
    problems.push_back(tr("problem-report-thresholds", {pass.report.filename().string()}));
  } else {
    problems.push_back(tr("problem-no-report"));
  }

  // Both images.
  std::optional<Axis> axis;
  // Filled before the images because the grey image's axis may need it: the distance in its second
  // row is the width of one bucket. If parsing throws, it stays empty, the axis falls back to
  // bucket_years and the chart is left out.
  std::vector<StrongLinkRow> strong;
  if (!pass.strong_links.empty()) {
    if (const auto text = read_whole(pass.strong_links)) {
      try {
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
  // Stays 0 unless a square image is read; the page then has no bw-image element and the script
  // skips that part.
  int bw_n = 0, bw_scale = 1;
  // The try block is inside the loop, so a window-pair image that fails does not take the grey one
  // with it.
  for (int which = 0; which < 2; ++which) {
    const std::filesystem::path& file = which == 0 ? pass.bw_image : pass.grey_image;
    if (file.empty()) {
      problems.push_back(tr(which == 0 ? "problem-no-bw" : "problem-no-grey"));
      continue;
    }
    try {
      const auto bytes = read_whole(file);
      // ImageError carries a Russian and an English text. tr has already chosen the language, so
      // both are given the same words, and the handler may pick either.
      if (!bytes) throw ImageError(file.filename().string() + ": " + tr("unreadable"), file.filename().string() + ": " + tr("unreadable"));
      const IndexedImage img = read_bmp(*bytes, file.filename().string());
      // The bitmap is embedded as PNG, which is lossless; the script compares exact shades, so a
      // lossy format would spoil the read-outs.
      const std::vector<uint8_t> png = encode_png(img);
      if (which == 0) {
        // Checked before bw_n is set, so a refused image leaves no size behind for the script.
        if (img.width != img.height) throw ImageError(file.filename().string() + ": " + tr("not-square"), file.filename().string() + ": " + tr("not-square"));
        bw_n = img.width;
        // The largest whole scale that keeps the side within 640, held between 1 and 8: 150 pixels
        // give 4, 50 give 8 instead of 12, and 1000 give 1, which exceeds 640. The inner max
        // prevents a division by zero.
        bw_scale = std::clamp(640 / std::max(1, bw_n), 1, 8);
        bw_figure(m, tr, img, png, in.positions, bw_scale);
      } else {
        // The figure and the script both have 622 written in, so another size would shift every
        // bucket.
        if (img.width != 622 || img.height != 622)
          throw ImageError(file.filename().string() + ": " + tr("not-622"), file.filename().string() + ": " + tr("not-622"));
        grey_figure(m, tr, png, axis);
      }
    } catch (const ImageError& e) {
      problems.push_back(tr.lang() == Lang::ru ? e.words.ru : e.words.en);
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
      // The report's bytes are in code page 1251 while the page declares UTF-8, so they are
      // converted first.
      m.element("pre", {}, cp1251_to_utf8(*report));
      m.close();
    }
  }
  // Stands after the last step that can add a problem; anything pushed later would not be shown.
  if (!problems.empty()) {
    m.open("section", {{"id", "problems"}, {"class", "box warn"}}).element("h2", {}, tr("problems-title"));
    m.open("ul");
    for (const std::string& p : problems) m.element("li", {}, p);
    m.close().close();
  }

  // Data for the read-outs.
  const int32_t k = in.positions ? in.positions->k : (f.parameters ? f.parameters->k : 0);
  // A window takes 2k + 1 positions, so n positions leave n - 2k starts: 100 with k = 10 gives 80.
  // Numbers here use precise without decimal_text, as a decimal comma would break the script. A
  // null step tells the script to leave the bucket's years blank.
  std::string data = "\nvar P={n:" + num(bw_n) + ",k:" + num(k) + ",starts:" + num(bw_n - 2 * k) +
                     ",scale:" + num(bw_scale) + ",bx:" + num(kImgLeft) + ",by:" + num(kImgTop) +
                     ",gx:" + num(kImgLeft) + ",gy:" + num(kImgTop) + ",gscale:1,first:" +
                     (axis ? precise(axis->first_year) : std::string("0")) +
                     ",step:" + (axis ? precise(axis->step) : std::string("null"));
  // Entry 0 of these arrays is position 1; the script subtracts one when it looks up a position.
  if (in.positions) {
    data += ",years:[";
    for (size_t i = 0; i < in.positions->years.size(); ++i) data += (i ? "," : "") + num(in.positions->years[i]);
    data += "],names:[";
    for (size_t i = 0; i < in.positions->names.size(); ++i) data += (i ? "," : "") + js_string(in.positions->names[i]);
    data += "]";
    // The years the list gives, as the read-outs show them (in the page's
    // language: 862,5).
    if (in.positions->first_years.size() == in.positions->years.size()) {
      // Written as strings since they are already in the page's notation. The script takes a
      // window's start from fy and its end from ly by position, so last_years must be as long as
      // first_years.
      data += ",fy:[";
      for (size_t i = 0; i < in.positions->first_years.size(); ++i)
        data += (i ? "," : "") + js_string(shortest_text(in.positions->first_years[i], in.lang));
      data += "],ly:[";
      for (size_t i = 0; i < in.positions->last_years.size(); ++i)
        data += (i ? "," : "") + js_string(shortest_text(in.positions->last_years[i], in.lang));
      data += "]";
    }
  }
  // Without this string the script judges a pair by the shade of its pixel.
  if (!in.link_classes.empty()) data += ",lc:" + js_string(in.link_classes);
  data += ",t:{";
  bool first = true;
  // Each key is both the property the script reads from P.t and, after "js-", the name of the
  // text, so a new read-out text needs its key here.
  for (const char* key : {"span", "bwRow", "bwCol", "strong", "weak", "none", "class", "bucket", "grow", "gcol", "g255",
                          "g200", "g100", "g0"}) {
    // The placeholders are passed as their own values, so {0}, {1} and {2} come through unchanged
    // for the script's fill to replace.
    data += std::string(first ? "" : ",") + key + ":" + js_string(tr(std::string("js-") + key, {"{0}", "{1}", "{2}"}));
    first = false;
  }
  data += "}};\n";
  // P is defined ahead of the script in the same element, and both come after the figures, because
  // the script looks up the images as soon as it runs.
  m.open("script").raw(data).raw(kPassScript).close().raw("\n");
  m.close().close().raw("\n");
  return m.str();
}


}  // namespace nl::view
