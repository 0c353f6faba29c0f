// --compare DIR1 DIR2: two single runs side by side. The findings of the
// latest matrix pass of each folder (linked stretch pairs and repeats, with
// the tables' own defaults and filters) are matched by the years of their
// stretches: a finding of the second run matches one of the first when it is
// of the same kind and both its stretches overlap theirs in years. Each
// finding of the first run, best first, takes the best-scoring finding of
// the second that matches it and is not taken yet. A matched pair "stays"
// when its stretches are the same years, else it "moves"; a finding of the
// first run alone "disappears", one of the second alone "appears".
#include <CLI/CLI.hpp>

#include <algorithm>
#include <map>
#include <ostream>

#include <nlohmann/json.hpp>

#include "io/texts.hpp"
#include "viewer/findings/findings_pass.hpp"
#include "viewer/findings/findings_table.hpp"
#include "viewer/findings/table_writers.hpp"
#include "viewer/mode_options.hpp"
#include "viewer/modes.hpp"
#include "viewer/texts/say.hpp"

namespace nl::view {

namespace {

namespace fs = std::filesystem;

// One finding of one run, as the comparison needs it.
struct Side {
  std::string kind;  // "stretches" or "repeats"
  int64_t rank = 0;
  float a_first = 0, a_last = 0, b_first = 0, b_last = 0;
  float score = 0;
  std::string names;
};

// One row of the comparison.
struct CompareRow {
  std::string change;  // stays, moves, disappears, appears
  std::string kind;
  int64_t rank_1 = 0;
  std::string a_years_1, b_years_1;
  float score_1 = 0;
  int64_t rank_2 = 0;
  std::string a_years_2, b_years_2;
  float score_2 = 0;
  std::string names_1, names_2;
};

const std::vector<Field<CompareRow>>& compare_fields() {
  using R = CompareRow;
  static const std::vector<Field<R>> f = {
      {"change", &R::change},       {"kind", &R::kind},         {"rank_1", &R::rank_1},
      {"a_years_1", &R::a_years_1}, {"b_years_1", &R::b_years_1}, {"score_1", &R::score_1},
      {"rank_2", &R::rank_2},       {"a_years_2", &R::a_years_2}, {"b_years_2", &R::b_years_2},
      {"score_2", &R::score_2},     {"names_1", &R::names_1},   {"names_2", &R::names_2}};
  return f;
}

std::string year_text(float y) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", double(y));
  return buf;
}

// "936–996": an en dash between the years, so that a spreadsheet does not
// read a short span such as 1–12 as a date.
std::string span(float from, float to) { return year_text(from) + "\u2013" + year_text(to); }

bool overlap(float a1, float a2, float b1, float b2) { return a1 <= b2 && b1 <= a2; }

// The findings of the folder's latest pass. Throws FindingsError.
std::vector<Side> findings_of(const std::string& folder) {
  const std::optional<PassFiles> pass = newest_pass(folder);
  if (!pass) {
    throw FindingsError(words(nl::trf("{folder}: в папке нет законченного прохода матрицы (#....bmp).",
                                      {{"folder", folder}})));
  }
  std::string origin;
  const std::array<int32_t, 21> thresholds = pass_thresholds(*pass, origin);
  const Recomputation run = recompute_pass(*pass);
  FindingsFilter filter;
  StretchFinder finder(run.state(), thresholds, kDefaultStretchMinScore, 0, [&](const StretchPair& r) {
    return filter.keep(run, r.a_from, r.a_to, r.b_from, r.b_to, r.score >= kDefaultStretchMinScore);
  });
  walk_checked(*pass, run, thresholds, [&](const StrongRow& row) { finder.strong_row(row.i, row.strong); });
  std::vector<Side> out;
  for (const StretchRow& r : stretch_rows(run, finder.finish())) {
    out.push_back({"stretches", r.rank, r.a_first_year, r.a_last_year, r.b_first_year, r.b_last_year,
                   float(r.score), r.top_names});
  }
  RepeatOptions options;
  options.keep = [&](const RepeatedStretch& r) { return filter.keep(run, r.a_from, r.a_to, r.b_from, r.b_to); };
  for (const RepeatRow& r : repeat_rows(run, find_repeats(run.state().walk, run.k(), options))) {
    out.push_back({"repeats", r.rank, r.a_first_year, r.a_last_year, r.b_first_year, r.b_last_year,
                   float(r.score.value), r.names});
  }
  return out;
}

class CompareMode : public Mode {
 public:
  std::string flag() const override { return "--compare"; }
  std::string summary() const override {
    return nl::tr("два расчёта рядом: что появилось, исчезло, сдвинулось");
  }
  std::string description() const override {
    return nl::tr("Сравнивает находки последнего прохода матрицы в ПАПКЕ1 и ПАПКЕ2 (связанные пары участков и\n"
                   "повторы, с настройками таблиц по умолчанию): находки одного вида сопоставляются по годам\n"
                   "участков (перекрываются и участки A, и участки B). Строка на находку: stays - те же годы,\n"
                   "moves - сдвинулась, disappears - только в ПАПКЕ1, appears - только в ПАПКЕ2. В папки ничего\n"
                   "не пишется.");
  }
  void add_options(CLI::App& app) override {
    app.add_option("FOLDERS", folders_, nl::tr("две папки расчётов"))->expected(2)->required()->type_name(nl::tr("ПАПКА"));
    app.add_option("--format", format_, nl::tr("tsv (по умолчанию), csv, json"))
        ->check(CLI::IsMember({"tsv", "csv", "json"}));
    app.add_option("--lang", lang_, nl::tr("язык CSV: ru, en"))->check(CLI::IsMember({"ru", "en"}));
  }
  int run(ModeContext& ctx) override {
    std::vector<Side> first, second;
    try {
      first = findings_of(folders_[0]);
      second = findings_of(folders_[1]);
    } catch (const FindingsError& e) {
      say(ctx.err, e.words);
      return 1;
    }
    std::vector<CompareRow> rows;
    std::vector<bool> taken(second.size(), false);
    std::vector<size_t> order(first.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return first[a].score > first[b].score; });
    std::map<std::string, int64_t> counts;
    std::vector<CompareRow> matched(first.size());
    for (size_t i : order) {
      const Side& x = first[i];
      size_t best = second.size();
      for (size_t j = 0; j < second.size(); ++j) {
        const Side& y = second[j];
        if (taken[j] || y.kind != x.kind || !overlap(x.a_first, x.a_last, y.a_first, y.a_last) ||
            !overlap(x.b_first, x.b_last, y.b_first, y.b_last)) {
          continue;
        }
        if (best == second.size() || y.score > second[best].score) best = j;
      }
      CompareRow& r = matched[i];
      r.kind = x.kind;
      r.rank_1 = x.rank;
      r.a_years_1 = span(x.a_first, x.a_last);
      r.b_years_1 = span(x.b_first, x.b_last);
      r.score_1 = x.score;
      r.names_1 = x.names;
      if (best == second.size()) {
        r.change = "disappears";
      } else {
        const Side& y = second[best];
        taken[best] = true;
        r.rank_2 = y.rank;
        r.a_years_2 = span(y.a_first, y.a_last);
        r.b_years_2 = span(y.b_first, y.b_last);
        r.score_2 = y.score;
        r.names_2 = y.names;
        r.change = r.a_years_1 == r.a_years_2 && r.b_years_1 == r.b_years_2 ? "stays" : "moves";
      }
    }
    // In the order of the first run's tables, then what the second adds.
    rows = matched;
    for (size_t j = 0; j < second.size(); ++j) {
      if (taken[j]) continue;
      const Side& y = second[j];
      CompareRow r;
      r.change = "appears";
      r.kind = y.kind;
      r.rank_2 = y.rank;
      r.a_years_2 = span(y.a_first, y.a_last);
      r.b_years_2 = span(y.b_first, y.b_last);
      r.score_2 = y.score;
      r.names_2 = y.names;
      rows.push_back(r);
    }
    for (const CompareRow& r : rows) ++counts[r.change];
    const Lang lang = lang_.empty() ? default_lang() : *parse_lang(lang_);
    const TableFormat format = parse_table_format(format_).value_or(TableFormat::tsv);
    if (format == TableFormat::csv) {
      // A spreadsheet's table in the words of its language; the TSV and the
      // JSON keep the values a script matches.
      const nl::Language l = lang == Lang::ru ? nl::Language::ru : nl::Language::en;
      for (CompareRow& r : rows) {
        r.change = r.change == "stays"        ? nl::tr_in_context(l, "compare-stays", "на месте")
                   : r.change == "moves"      ? nl::tr_in_context(l, "compare-moves", "сдвинулась")
                   : r.change == "disappears" ? nl::tr_in_context(l, "compare-disappears", "исчезла")
                                              : nl::tr_in_context(l, "compare-appears", "появилась");
        r.kind = r.kind == "stretches" ? nl::tr_in_context(l, "compare-stretches", "связанные участки")
                                       : nl::tr_in_context(l, "compare-repeats", "повтор");
      }
    }
    const std::unique_ptr<TableWriter> writer =
        TableWriter::make(format, ctx.out, Texts(lang), "compare");
    nlohmann::ordered_json header;
    header["first"] = folders_[0];
    header["second"] = folders_[1];
    write_table(*writer, header, compare_fields(), rows);
    const std::string n[] = {std::to_string(counts["stays"]), std::to_string(counts["moves"]),
                             std::to_string(counts["disappears"]), std::to_string(counts["appears"])};
    say_text(ctx.err, nl::trf("на месте {stays}, сдвинулись {moves}, исчезли {disappear}, появились {appear}",
                              {{"stays", n[0]}, {"moves", n[1]}, {"disappear", n[2]}, {"appear", n[3]}}));
    return 0;
  }

 private:
  std::vector<std::string> folders_;
  std::string format_ = "tsv";
  std::string lang_;
};

}  // namespace

std::unique_ptr<Mode> make_compare_mode() { return std::make_unique<CompareMode>(); }

}  // namespace nl::view
