/*
 * Finds the linked stretch pairs and repeated stretches of a matrix pass and writes them as a page
 * section with tables, optional test charts and a script. pass_findings does the searching: one
 * walk over the pass feeds the stretch finder, a second search gives the repeats, an optional
 * permutation test adds p-values, and all of it is collected in a PassFindings. findings_section
 * then only formats that struct, so it needs no run or files. The struct's row, name and outline
 * vectors run in parallel by index, and the script relies on the same index to tie a clicked table
 * row to its outline and details.
 */
#include "io/texts.hpp"
#include "viewer/findings/findings_page.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

#include "viewer/findings/findings_pass.hpp"
#include "findings/repeats.hpp"
#include "findings/stretches.hpp"
#include "viewer/texts/numbers.hpp"

namespace nl::view {
namespace {

// A region with more rows than this is outlined by its bounding box alone.
constexpr size_t kMaxOutlineRuns = 4000;

// Shorthand for putting whole numbers into markup, script and messages. A local variable named n,
// as in the loops of test_findings, hides it within its scope.
std::string n(int64_t v) { return std::to_string(v); }

// A stretch as the page shows it: positions, the years its list gives, the
// names at its ends.
template <class Row>
std::string stretch_text(const Row& r, char which, Lang lang) {
  // Any letter other than 'a' selects B. StretchRow and RepeatRow share these field names, so one
  // template serves both tables; a field renamed in one of them stops the template compiling for
  // that type.
  const bool a = which == 'a';
  return n(a ? r.a_from_pos : r.b_from_pos) + "\u2013" + n(a ? r.a_to_pos : r.b_to_pos) + " (" +
         shortest_text(a ? r.a_first_year : r.b_first_year, lang) + "\u2013" +
         shortest_text(a ? r.a_last_year : r.b_last_year, lang) + "; " + (a ? r.a_first_name : r.b_first_name) +
         " \u2026 " + (a ? r.a_last_name : r.b_last_name) + ")";
}

// The years between the end of A and the start of B, marked where they overlap.
template <class Row>
std::string apart_text(const Texts& tr, const Row& r) {
  // The distance is printed for overlapping stretches too; the mark is added after it and does not
  // replace it.
  const std::string years = shortest_text(r.years_apart, tr.lang());
  return r.overlap ? years + " " + tr("fd-overlap-mark") : years;
}

// The top name pairs, those linked only through close names marked.
std::string top_names_text(const Texts& tr, const StretchRow& r) {
  std::string out;
  size_t from = 0;
  // The list is wrapped in the separators so that a search for "; pair;" matches whole entries.
  // Without them a pair whose text is the tail or the beginning of another pair would be marked as
  // well.
  const std::string close = "; " + r.close_only_pairs + ";";
  while (from < r.top_names.size()) {
    size_t end = r.top_names.find("; ", from);
    if (end == std::string::npos) end = r.top_names.size();
    const std::string item = r.top_names.substr(from, end - from);
    // The last colon splits the pair from its count, so a colon inside the pair itself does no
    // harm. An item "X-Y:1234" gives the pair "X-Y" and the count 1234, which is then written with
    // the language's digit separator.
    const size_t colon = item.rfind(':');
    const std::string pair = item.substr(0, colon);
    if (!out.empty()) out += "; ";
    out += (close.find("; " + pair + ";") != std::string::npos ? "\u2248" : "") + pair + ": " +
           with_separator(item.substr(colon + 1), tr.lang());
    // Steps over the two characters of "; ". After the last item, from lands beyond the end of the
    // text and the loop stops.
    from = end + 2;
  }
  return out;
}

// What carries a row: the lead name pair, and the other rows it carries.
std::string carrier_text(const Texts& tr, const StretchRow& r) {
  // A row without a lead pair has nothing to explain. Otherwise one of four sentences is chosen by
  // two questions: whether the lead pair carries the row, and whether it also appears in other
  // rows. The ranks of those rows follow only when there are some.
  if (r.lead_pair.empty()) return "";
  const Lang lang = tr.lang();
  const std::string share = decimal_text(r.lead_pair_share.value, 2, lang);
  const std::string others = counted(r.lead_pair_other_rows, tr("fd-w-stretch-pairs"), lang);
  std::string t;
  if (r.carried_by_lead_pair) {
    t = r.lead_pair_other_rows > 0 ? tr("fd-carried-more", {r.lead_pair, share, others})
                                   : tr("fd-carried-alone", {r.lead_pair, share});
  } else {
    t = r.lead_pair_other_rows > 0 ? tr("fd-lead-more", {r.lead_pair, share, others})
                                   : tr("fd-lead-alone", {r.lead_pair, share});
  }
  if (r.lead_pair_other_rows > 0) t += " " + tr("fd-other-ranks", {r.lead_pair_other_ranks});
  return t;
}

// The names of list positions from..to, ", " between them.
std::string names_between(const Recomputation& run, int32_t from, int32_t to) {
  // Both ends are included, and from greater than to gives an empty text. The run keeps names in
  // code page 1251 while the page is built in UTF-8, so each name is converted here.
  std::string s;
  for (int32_t p = from; p <= to; ++p) {
    if (p > from) s += ", ";
    s += cp1251_to_utf8(run.position_name(p));
  }
  return s;
}

// Appends one outline as a JavaScript object literal. The keys i0, i1, j0, j1, d and runs are read
// by name in the script's outline function, so both must change together. A region above the run
// limit keeps its corners but gets an empty runs list, which leaves the script drawing just the
// box.
void outline_json(std::string& js, const FindingsOutline& o) {
  js += "{i0:" + n(o.i_from) + ",i1:" + n(o.i_to) + ",j0:" + n(o.j_from) + ",j1:" + n(o.j_to) +
        ",d:" + n(o.offset) + ",runs:[";
  if (o.runs.size() <= kMaxOutlineRuns) {
    for (size_t k = 0; k < o.runs.size(); ++k) {
      // Each run becomes [row, first column, last column], for example [5,7,9] for row 5, columns
      // 7 to 9. The comma goes before every run but the first.
      js += (k ? ",[" : "[") + n(o.runs[k].i) + "," + n(o.runs[k].j_from) + "," + n(o.runs[k].j_to) + "]";
    }
  }
  js += "]}";
}

// A table of the page: one column per entry, headed by the text of its key,
// its cell the text the function gives for the row.
// The p-value column ("fd-col-p") only with a test.
template <class Row>
void table(Markup& m, const Texts& tr, const char* id, const std::vector<Row>& rows,
           std::vector<std::pair<const char*, std::function<std::string(const Row&)>>> columns, bool tested) {
  // The columns were taken by value, so removing one changes this call's list alone. Keys are
  // compared as string_view because comparing the char pointers would test addresses and not text.
  if (!tested) {
    std::erase_if(columns, [](const auto& c) { return std::string_view(c.first) == "fd-col-p"; });
  }
  // In a box of its own that scrolls sideways when the table is wider than
  // the window, so that the page itself does not.
  m.open("div", {{"class", "wide"}}).open("table", {{"class", "num findings"}, {"id", id}});
  m.open("tr");
  for (const auto& column : columns) m.element_raw("th", {{"class", "text"}}, tr(column.first));
  m.close();
  for (size_t r = 0; r < rows.size(); ++r) {
    // data-row counts from 0 and is the index into the script's arrays, unlike the rank shown in
    // the first column and the number in the page address.
    m.open("tr", {{"data-row", int(r)}});
    for (const auto& column : columns) m.element("td", {{"class", "text"}}, column.second(rows[r]));
    m.close();
  }
  m.close().close();
}

// What the filters left out, in words; empty when nothing.
std::string left_out_text(const Texts& tr, const FindingsFilter& f, const char* forms) {
  const Lang lang = tr.lang();
  std::string t;
  // Each sentence appears only when its count is above zero, so a filter that removed nothing
  // yields an empty text and the caller writes no paragraph. `forms` is the text key of the plural
  // forms of what was counted, stretch pairs or repeats.
  if (f.left_out_overlap > 0) t += tr("fd-left-overlap", {counted(f.left_out_overlap, tr(forms), lang)});
  if (f.left_out_years > 0) {
    if (!t.empty()) t += " ";
    const double y = f.min_years_apart.value_or(0);
    // A whole number of years takes its plural form; a fraction that of 2.
    const std::string years = shortest_text(float(y), lang);
    // A minimum of 50 years takes the plural form for 50, while 2.5 is printed as 2.5 with the
    // form for 2.
    const int64_t whole = y == double(int64_t(y)) ? int64_t(y) : 2;
    t += tr("fd-left-years", {counted(f.left_out_years, tr(forms), lang),
                              years + " " + std::string(plural_word(tr("fd-w-years"), whole, lang))});
  }
  return t;
}

// The permutation tests of both tables (the same filter for every
// permutation, without its counts): each row's p-value into its finding,
// the nulls into f. The rows stay in their order, which is that of the
// p-values (a higher score never has a larger one).
void test_findings(const Recomputation& run, const std::array<int32_t, 21>& thresholds, const FindingsFilter& filter,
                   const TestSettings& test, std::vector<StretchPair>& stretches,
                   std::vector<RepeatedStretch>& repeats, const RepeatOptions& repeat_options, PassFindings& f) {
  findings::PermutationOptions o;
  o.permutations = test.permutations;
  o.seed = test.seed;
  // The callbacks keep their own copy of the filter and hand keep a fresh copy at each call. The
  // permuted stretches therefore cannot add to the left-out counts in f, which the page reports
  // for the real data.
  const FindingsFilter base = filter;
  std::vector<double> scores;
  for (const StretchPair& r : stretches) scores.push_back(double(r.score));
  const findings::PermutationResult s = findings::stretch_permutation_test(
      {run.state_to_permute(), thresholds,
       [&run, base](const StretchPair& r) {
         FindingsFilter copy = base;
         return copy.keep(run, r.a_from, r.a_to, r.b_from, r.b_to, false);
       }},
      scores, o);
  // The p-values come back in the order of the scores handed in, so the index alone joins them to
  // their findings. The list must not be reordered between collecting the scores and this loop.
  for (size_t n = 0; n < stretches.size(); ++n) {
    stretches[n].p_value = s.p_values[n];
    stretches[n].permutations = test.permutations;
  }
  f.stretch_null = s.null_best;
  scores.clear();
  for (const RepeatedStretch& r : repeats) scores.push_back(r.score);
  // The search options are copied so that the null uses the same minimum score as the table. The
  // page's row limit is replaced, and so is keep: the original callback works on f.repeat_filter
  // itself and would count permuted repeats among those left out.
  RepeatOptions null_options = repeat_options;
  null_options.top = 0;
  null_options.keep = [&run, base](const RepeatedStretch& r) {
    FindingsFilter copy = base;
    return copy.keep(run, r.a_from, r.a_to, r.b_from, r.b_to, false);
  };
  const findings::PermutationResult r =
      findings::repeat_permutation_test(run.state().walk, run.k(), null_options, scores, o);
  for (size_t n = 0; n < repeats.size(); ++n) {
    repeats[n].p_value = r.p_values[n];
    repeats[n].permutations = test.permutations;
  }
  f.repeat_null = r.null_best;
}

}  // namespace

std::string null_chart(const std::vector<double>& null, const std::vector<double>& rows, const char* id, Lang lang) {
  constexpr int kBins = 30, kW = 420, kH = 110, kLeft = 6, kBottom = 18;
  // Starting at 1 keeps the division by top defined when both lists are empty or hold nothing but
  // zeros. Including the rows puts every red line inside the chart even when a row beats the whole
  // null.
  double top = 1;
  for (double v : null) top = std::max(top, v);
  for (double v : rows) top = std::max(top, v);
  std::vector<int> bins(kBins, 0);
  // With top = 60 a score of 10 falls in bin 5 (10 / 60 * 30). A score of 60 would give bin 30,
  // one past the end, and the clamp puts it in the last bin, 29.
  for (double v : null) ++bins[size_t(std::clamp(int(v / top * kBins), 0, kBins - 1))];
  // At least 1, so that an empty null draws bars of zero height and does not divide by zero.
  const int most = std::max(1, *std::max_element(bins.begin(), bins.end()));
  const double bw = double(kW - 2 * kLeft) / kBins;
  char buf[256];
  std::string svg = "<svg id=\"" + std::string(id) + "\" class=\"null-chart\" width=\"" + n(kW) + "\" height=\"" +
                    n(kH) + "\" viewBox=\"0 0 " + n(kW) + " " + n(kH) + "\" role=\"img\">";
  for (int b = 0; b < kBins; ++b) {
    // The fullest bin is 110 - 18 - 6 = 86 units high; the 18 below hold the axis labels and the 6
    // above stay free. Bars are 13.6 units apart and drawn one unit narrower, which leaves a gap
    // between them.
    const double h = double(bins[size_t(b)]) / most * (kH - kBottom - 6);
    std::snprintf(buf, sizeof buf, "<rect x=\"%.1f\" y=\"%.1f\" width=\"%.1f\" height=\"%.1f\" fill=\"#999\"/>",
                  kLeft + b * bw, kH - kBottom - h, bw - 1, h);
    svg += buf;
  }
  for (double v : rows) {
    const double x = kLeft + std::min(v / top, 1.0) * (kW - 2 * kLeft);
    std::snprintf(buf, sizeof buf, "<line x1=\"%.1f\" x2=\"%.1f\" y1=\"4\" y2=\"%d\" stroke=\"#e41a1c\" stroke-width=\"1.5\"/>", x, x,
                  kH - kBottom);
    svg += buf;
  }
  // The baseline with its two labels is the longest piece written through buf, at roughly 160
  // characters of 256. snprintf cuts off what does not fit, so added attributes may need a larger
  // buffer.
  std::snprintf(buf, sizeof buf,
                "<line x1=\"%d\" x2=\"%d\" y1=\"%d\" y2=\"%d\" stroke=\"#333\"/><text x=\"%d\" y=\"%d\" font-size=\"11\">0</text>"
                "<text x=\"%d\" y=\"%d\" font-size=\"11\" text-anchor=\"end\">%s</text>",
                kLeft, kW - kLeft, kH - kBottom, kH - kBottom, kLeft, kH - 4, kW - kLeft, kH - 4,
                decimal_text(top, top == double(int64_t(top)) ? 0 : 1, lang).c_str());
  svg += buf;
  return svg + "</svg>";
}

namespace {

// The two overloads let test_paragraphs handle both tables: stretch scores are whole numbers,
// repeat scores carry decimals.
double score_of(const StretchRow& r) { return double(r.score); }
double score_of(const RepeatRow& r) { return r.score.value; }

// The test's paragraph of a table: what was permuted, the null's summary,
// the chart, and what the best row's p-value means.
template <class Row>
void test_paragraphs(Markup& m, const Texts& tr, const TestSettings& test, const std::vector<double>& null,
                     const std::vector<Row>& rows, const char* id) {
  const Lang lang = tr.lang();
  const findings::NullSummary s = findings::summarise(null);
  // Whole values are shown without decimals and others with one, so 12 stays "12" and 12.5 keeps
  // its fraction.
  auto num = [&](double v) { return decimal_text(v, v == double(int64_t(v)) ? 0 : 1, lang); };
  m.element_raw("p", {}, tr("fd-test", {counted(test.permutations, tr("fd-w-permutations"), lang),
                                        n(int64_t(test.seed)), num(s.median), num(s.p95),
                                        num(s.max)}));
  std::vector<double> scores;
  for (const Row& r : rows) scores.push_back(score_of(r));
  m.open("div", {{"class", "null-chart-box"}}).raw(null_chart(null, scores, id, lang)).close();
  m.element_raw("p", {{"class", "chart-caption"}}, tr("fd-test-chart"));
  if (!rows.empty()) {
    // The first row stands for the best one, which holds because the rows are ordered by score and
    // a higher score never has a larger p-value.
    const double p = rows.front().p_value.value;
    // Turns p = (b + 1) / (permutations + 1) back into the count b. With 999 permutations and p =
    // 0.004 this is round(0.004 * 1000) - 1 = 3. Rounding absorbs the floating-point error of the
    // product.
    const int64_t beaten = int64_t(std::llround(p * double(test.permutations + 1))) - 1;
    m.element_raw("p", {}, tr("fd-test-meaning", {decimal_text(p, rows.front().p_value.decimals, lang),
                                                  n(test.permutations), n(std::max<int64_t>(beaten, 0))}));
  }
}

}  // namespace

// The order of the steps matters: thresholds are read before the finder is built, the finder is
// finished after the walk has fed it, and the test runs before the rows are made so that the
// p-values are copied into them.
PassFindings pass_findings(const RunFolder& folder, const MatrixPass& pass, const Recomputation& run,
                           const FindingsFilter& filter, const std::optional<TestSettings>& test,
                           std::span<const std::array<int32_t, 21>> count_sets,
                           std::optional<PairClassCounts>* counts) {
  PassFindings f;
  // The counts asked for, made by the pass's own walk (complete once it has
  // run, whatever the check found).
  PairClassCounts counted;
  // Hands the counts over in its destructor, so they reach the caller on the normal path and also
  // when the check throws after the walk. The size comparison tells a completed count from one
  // that never began. It must be declared after `counted`, since locals are destroyed in reverse
  // order and the counts have to be alive still.
  struct GiveCounts {
    PairClassCounts& counted;
    std::span<const std::array<int32_t, 21>> sets;
    std::optional<PairClassCounts>* out;
    ~GiveCounts() {
      if (out && !sets.empty() && counted.by_link_class.size() == sets.size()) *out = std::move(counted);
    }
  } give{counted, count_sets, counts};
  f.test = test;
  // With a test the rows are shown by their p-values instead of a minimum.
  f.stretch_min_score = test ? 0 : kDefaultStretchMinScore;
  f.repeat_min_score = test ? 2.0 : kDefaultRepeatMinScore;
  // Each table gets its own copy of the filter, because keep records what it left out and the page
  // reports the two numbers separately.
  f.stretch_filter = filter;
  f.repeat_filter = filter;
  try {
    PassFiles files;
    files.folder = folder.dir;
    files.name = pass.key;
    const auto stem = parse_result_stem(pass.stem);
    // Thrown inside the try on purpose of reaching the handler below: a pass without a usable stem
    // or black-and-white image becomes a message on the page.
    if (!stem || pass.bw_image.empty()) throw FindingsError(words(nl::trf("{pass}: нет чёрно-белого рисунка прохода", {{"pass", pass.key}})));
    files.stem = *stem;
    files.bw_image = pass.bw_image;
    files.grey_image = pass.grey_image;
    // When the pass lists no report, the name is built from its key: "$", the key and ".txt" in
    // the run's folder.
    files.report = pass.report.empty() ? folder.dir / ("$" + pass.key + ".txt") : pass.report;
    std::string origin;
    const std::array<int32_t, 21> thresholds = pass_thresholds(files, origin);
    // The last argument decides whether a rejected region is counted as left out. Regions below
    // the minimum score would not have been listed anyway, so they do not swell the number shown.
    // The callback holds f by reference and runs during the walk and possibly in finish, while f
    // is alive.
    StretchFinder finder(run.state(), thresholds, f.stretch_min_score, kPageCarrierRows, [&](const StretchPair& r) {
      return f.stretch_filter.keep(run, r.a_from, r.a_to, r.b_from, r.b_to, r.score >= f.stretch_min_score);
    });
    // Each checked row goes straight to the finder, so the matrix is walked once for both the
    // check and the search, and for the class counts if they were asked for.
    walk_checked(files, run, thresholds, [&](const StrongRow& row) { finder.strong_row(row.i, row.strong); },
                 count_sets, counts ? &counted : nullptr);
    std::vector<StretchPair> stretches = finder.finish();
    RepeatOptions options;
    options.top = kPageFindingsRows;
    options.min_score = f.repeat_min_score;
    options.keep = [&](const RepeatedStretch& r) { return f.repeat_filter.keep(run, r.a_from, r.a_to, r.b_from, r.b_to); };
    std::vector<RepeatedStretch> repeats = find_repeats(run.state().walk, run.k(), options);
    // Gets the finder's longer stretch list, not yet cut to the rows of the page. The unchanged
    // `filter` is passed, not the two copies that hold counts by now.
    if (test) test_findings(run, thresholds, filter, *test, stretches, repeats, options, f);
    // The carriers are counted among the first kPageCarrierRows rows; the
    // page shows the first kPageFindingsRows.
    f.stretches = stretch_rows(run, stretches);
    if (f.stretches.size() > size_t(kPageFindingsRows)) f.stretches.resize(size_t(kPageFindingsRows));
    f.repeats = repeat_rows(run, repeats);
    // Runs over the rows left after the cut and reads the finding with the same index, so
    // stretch_rows must keep the order of its input.
    for (size_t r = 0; r < f.stretches.size(); ++r) {
      const StretchPair& s = stretches[r];
      f.stretch_a_names.push_back(names_between(run, s.a_from, s.a_to));
      f.stretch_b_names.push_back(names_between(run, s.b_from, s.b_to));
      // Offset 0 marks the outline as a stretch region, drawn from its runs; a repeat has no runs
      // and is drawn from its offset.
      f.stretch_outlines.push_back({s.i_from, s.i_to, s.j_from, s.j_to, s.runs, 0});
    }
    const int32_t k2 = 2 * run.k();
    for (const RepeatedStretch& r : repeats) {
      // Turns list positions into window starts. With run.k() = 5, a stretch 10..30 has starts
      // 10..20; a stretch 10..15 would end at 5, before its beginning, so max keeps the single
      // start 10. With offset 40 the columns of the first case end at 60.
      const int32_t last = std::max(r.a_from, r.a_to - k2);
      f.repeat_outlines.push_back({r.a_from, last, r.b_from, last + r.offset, {}, r.offset});
    }
  } catch (const FindingsError& e) {
    // Only a FindingsError becomes a message, Russian on the first line and English on the second;
    // other exceptions pass on to the caller. A filled problem makes findings_section show the
    // message in place of both tables.
    f.problem = e.words.ru + "\n" + e.words.en;
  }
  return f;
}

void findings_section(Markup& m, const Texts& tr, const PassFindings& f) {
  m.element("h2", {{"id", "findings"}}, tr("fd-title"));
  m.element_raw("p", {}, tr("fd-intro"));
  if (!f.problem.empty()) {
    m.open("div", {{"class", "box warn"}}).element("p", {}, tr("fd-problem")).element("pre", {}, f.problem).close();
    return;
  }
  const Lang lang = tr.lang();
  // The p-value of a row, marked where it is at most --max-p; "" without a test.
  auto p_text = [&](const auto& r) {
    // Without a test the column is dropped by table, so this empty text does not reach the page.
    if (!f.test) return std::string();
    const std::string t = decimal_text(r.p_value.value, r.p_value.decimals, lang);
    return r.p_value.value <= f.test->max_p ? t + " \u2605" : t;
  };
  m.element("h3", {{"id", "stretches"}}, tr("fd-stretches"));
  m.element_raw("p", {}, tr("fd-stretches-help", {n(f.stretch_min_score)}));
  m.element_raw("p", {}, tr(f.stretch_filter.keep_overlap ? "fd-filter-overlap-kept" : "fd-filter-overlap"));
  if (const std::string left = left_out_text(tr, f.stretch_filter, "fd-w-stretch-pairs"); !left.empty()) {
    m.element("p", {{"class", "left-out"}, {"id", "stretches-left-out"}}, left);
  }
  if (f.test) test_paragraphs(m, tr, *f.test, f.stretch_null, f.stretches, "null-stretches");
  if (f.stretches.empty()) {
    m.element("p", {}, tr("fd-none-stretches", {n(f.stretch_min_score)}));
  } else {
    table<StretchRow>(m, tr, "stretch-table", f.stretches,
          {{"fd-col-rank", [](const StretchRow& r) { return n(r.rank); }},
           {"fd-col-a", [&](const StretchRow& r) { return stretch_text(r, 'a', lang); }},
           {"fd-col-b", [&](const StretchRow& r) { return stretch_text(r, 'b', lang); }},
           {"fd-col-apart", [&](const StretchRow& r) { return apart_text(tr, r); }},
           {"fd-col-pairs", [](const StretchRow& r) { return n(r.pairs) + " (" + n(r.class3_pairs) + ")"; }},
           {"fd-col-link", [&](const StretchRow& r) {
              return decimal_text(r.mean_link.value, 1, lang) + " / " + n(r.max_link);
            }},
           {"fd-col-score", [](const StretchRow& r) { return n(r.score); }},
           {"fd-col-p", [&](const StretchRow& r) { return p_text(r); }},
           {"fd-col-lead", [&](const StretchRow& r) {
              // A dash stands for a row without a lead pair; otherwise the cell gives the pair,
              // its share and, if there are any, the number of other rows it carries.
              if (r.lead_pair.empty()) return std::string("\u2014");
              std::string t = r.lead_pair + " (" + decimal_text(r.lead_pair_share.value, 2, lang) + ")";
              if (r.lead_pair_other_rows > 0) t += " " + tr("fd-lead-cell", {n(r.lead_pair_other_rows)});
              return t;
            }}},
          f.test.has_value());
  }
  m.element("h3", {{"id", "repeats"}}, tr("fd-repeats"));
  // With a test the rows are those of the smallest p among the repeats of
  // this lower score.
  const std::string repeat_min = decimal_text(f.repeat_min_score, f.repeat_min_score == double(int64_t(f.repeat_min_score)) ? 0 : 1, lang);
  m.element_raw("p", {}, tr("fd-repeats-help", {repeat_min}));
  if (const std::string left = left_out_text(tr, f.repeat_filter, "fd-w-repeats"); !left.empty()) {
    m.element("p", {{"class", "left-out"}, {"id", "repeats-left-out"}}, left);
  }
  if (f.test) test_paragraphs(m, tr, *f.test, f.repeat_null, f.repeats, "null-repeats");
  if (f.repeats.empty()) {
    m.element("p", {}, tr("fd-none-repeats", {repeat_min}));
  } else {
    table<RepeatRow>(m, tr, "repeat-table", f.repeats,
          {{"fd-col-rank", [](const RepeatRow& r) { return n(r.rank); }},
           {"fd-col-a", [&](const RepeatRow& r) { return stretch_text(r, 'a', lang); }},
           {"fd-col-b", [&](const RepeatRow& r) { return stretch_text(r, 'b', lang); }},
           {"fd-col-apart", [&](const RepeatRow& r) { return apart_text(tr, r); }},
           {"fd-col-score", [&](const RepeatRow& r) { return decimal_text(r.score.value, 1, lang); }},
           {"fd-col-p", [&](const RepeatRow& r) { return p_text(r); }},
           {"fd-col-same", [](const RepeatRow& r) { return n(r.same_names) + " / " + n(r.length); }}},
          f.test.has_value());
  }
  // The script empties and refills this box by its id; until a row is chosen it shows the hint.
  m.open("div", {{"class", "box"}, {"id", "fd-details"}}).element("p", {}, tr("fd-choose")).close();
  m.element_raw("p", {}, tr("fd-tsv"));

  // The data of the outlines and of the names, and the script.
  std::string js = "\nvar F={s:[";
  for (size_t r = 0; r < f.stretch_outlines.size(); ++r) {
    if (r) js += ",";
    outline_json(js, f.stretch_outlines[r]);
  }
  js += "],r:[";
  for (size_t r = 0; r < f.repeat_outlines.size(); ++r) {
    if (r) js += ",";
    outline_json(js, f.repeat_outlines[r]);
  }
  js += "],sd:[";
  for (size_t r = 0; r < f.stretches.size(); ++r) {
    const StretchRow& t = f.stretches[r];
    js += std::string(r ? "," : "") + "[" + js_string(tr("fd-d-a", {stretch_text(t, 'a', lang), f.stretch_a_names[r]})) +
          "," + js_string(tr("fd-d-b", {stretch_text(t, 'b', lang), f.stretch_b_names[r]})) + "," +
          js_string(tr("fd-d-top", {top_names_text(tr, t)}));
    // The carrier and close-pair lines are left out when empty, so entries differ in length. The
    // script makes one paragraph per line and does not depend on their positions.
    if (!t.lead_pair.empty()) js += "," + js_string(carrier_text(tr, t));
    if (!t.close_only_pairs.empty()) js += "," + js_string(tr("fd-d-close", {t.close_only_pairs}));
    js += "," + js_string(tr("fd-d-shared", {t.shared_names.empty() ? "\u2014" : t.shared_names})) + "]";
  }
  js += "],rd:[";
  for (size_t r = 0; r < f.repeats.size(); ++r) {
    const RepeatRow& t = f.repeats[r];
    js += std::string(r ? "," : "") + "[" + js_string(tr("fd-d-ra", {stretch_text(t, 'a', lang)})) + "," +
          js_string(tr("fd-d-rb", {stretch_text(t, 'b', lang), n(t.offset)})) + "," +
          js_string(tr("fd-d-names", {t.names})) + "]";
  }
  js += "]};\n";
  // Positions in F count from 1, pixels from 0. At scale 2 the run [5,7,9] is drawn at x = P.bx +
  // 12, y = P.by + 8, 6 wide and 2 high. A nonzero d draws the diagonal cells (i, i + d). The grey
  // image is laid out by years, so its box is skipped when a corner has no year. layer removes the
  // previous drawing, which leaves one choice visible. The number in the address counts from 1 and
  // is lowered by one to match data-row.
  js += R"JS(document.addEventListener('DOMContentLoaded',function(){
var NS='http://www.w3.org/2000/svg';
function rect(g,x,y,w,h,cls){var r=document.createElementNS(NS,'rect');r.setAttribute('x',x);r.setAttribute('y',y);
 r.setAttribute('width',Math.max(w,1));r.setAttribute('height',Math.max(h,1));r.setAttribute('class',cls);g.appendChild(r);}
function layer(img){var svg=img.ownerSVGElement;var g=svg.querySelector('g.fd');if(g)g.remove();
 g=document.createElementNS(NS,'g');g.setAttribute('class','fd');svg.appendChild(g);return g;}
function year(p){return P.years&&p>=1&&p<=P.years.length?P.years[p-1]:null;}
function outline(o){var bw=document.getElementById('bw-image');
 if(bw&&typeof P!=='undefined'){var g=layer(bw),s=P.scale;
  o.runs.forEach(function(r){rect(g,P.bx+(r[1]-1)*s,P.by+(r[0]-1)*s,(r[2]-r[1]+1)*s,s,'fd-cell');});
  if(o.d)for(var i=o.i0;i<=o.i1;i++)rect(g,P.bx+(i+o.d-1)*s,P.by+(i-1)*s,s,s,'fd-cell');
  var pad=3;rect(g,P.bx+(o.j0-1)*s-pad,P.by+(o.i0-1)*s-pad,(o.j1-o.j0+1)*s+2*pad,(o.i1-o.i0+1)*s+2*pad,'fd-box');}
 var gr=document.getElementById('grey-image');
 if(gr&&typeof P!=='undefined'&&P.step){var g2=layer(gr),a=year(o.i0),b=year(o.i1),c=year(o.j0),d=year(o.j1);
  if(a!==null&&b!==null&&c!==null&&d!==null){var px=function(y){return (y-P.first)/P.step*P.gscale;},pad2=3;
   rect(g2,P.gx+px(c)-pad2,P.gy+px(a)-pad2,px(d)-px(c)+P.gscale+2*pad2,px(b)-px(a)+P.gscale+2*pad2,'fd-box');}}}
function choose(kind,row){document.querySelectorAll('table.findings tr.chosen').forEach(function(t){t.classList.remove('chosen');});
 var t=document.getElementById(kind=='s'?'stretch-table':'repeat-table');if(!t)return;
 var tr=t.querySelector('tr[data-row="'+row+'"]');if(!tr)return;tr.classList.add('chosen');
 outline((kind=='s'?F.s:F.r)[row]);var box=document.getElementById('fd-details');box.textContent='';
 (kind=='s'?F.sd:F.rd)[row].forEach(function(line){var p=document.createElement('p');p.textContent=line;box.appendChild(p);});}
[['s','stretch-table'],['r','repeat-table']].forEach(function(k){var t=document.getElementById(k[1]);if(!t)return;
 t.querySelectorAll('tr[data-row]').forEach(function(tr){tr.style.cursor='pointer';
  tr.addEventListener('click',function(){choose(k[0],+tr.dataset.row);});});});
var m=/^#(findings-)?(stretch|repeat)=(\d+)$/.exec(location.hash);
if(m){choose(m[2]=='stretch'?'s':'r',+m[3]-1);var h=document.getElementById(m[1]?'findings':'images');if(h)h.scrollIntoView();}
});
)JS";
  // The class names fd, fd-cell and fd-box are those the script gives its SVG elements. The box
  // has no fill, so the cells under it stay visible.
  m.open("style").raw("g.fd rect.fd-cell{fill:rgba(228,26,28,0.55)} g.fd rect.fd-box{fill:none;stroke:#e41a1c;stroke-width:2}"
                      " table.findings tr[data-row]:hover td{background:#eef5fb}").close();
  m.open("script").raw(js).close().raw("\n");
}

}  // namespace nl::view
