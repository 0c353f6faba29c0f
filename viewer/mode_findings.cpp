// --stretches and --repeats: what a run found, as tab-separated tables.
#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdlib>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <ostream>

#include <unistd.h>

#include "io/texts.hpp"
#include "histogram/41_norma.hpp"
#include "io/notice.hpp"
#include "io/record_io.hpp"
#include "viewer/findings/findings_pass.hpp"
#include "viewer/findings/findings_table.hpp"
#include "viewer/findings/permutation_run.hpp"
#include "viewer/findings/table_writers.hpp"
#include "viewer/mode_options.hpp"
#include "viewer/run/run_folder.hpp"
#include "viewer/texts/numbers.hpp"
#include "viewer/modes.hpp"
#include "viewer/run/input_file.hpp"
#include "viewer/texts/messages.hpp"
#include "viewer/texts/say.hpp"

namespace nl::view {

namespace {

namespace fs = std::filesystem;

// A refusal: the message, then the exit status 1.
int refuse(ModeContext& ctx, const Words& message) {
  say(ctx.err, message);
  return 1;
}

// Goes to ctx.err, so that ctx.out carries nothing but the table and can be piped. The folder's
// pass count is added only when there was a choice, that is, with two or more passes.
void say_which_pass(ModeContext& ctx, const PassFiles& pass, const std::string& origin) {
  std::string text = nl::trf("проход {pass} (пороги из {origin})", {{"pass", pass.name}, {"origin", origin}});
  if (pass.passes_in_folder > 1)
    text += nl::trf("; в папке проходов: {n}, взят последний", {{"n", std::to_string(pass.passes_in_folder)}});
  say_text(ctx.err, text);
}


// The options both tables share: the format, the language of a CSV table,
// and the filters.
struct TableOptions {
  // CLI11 stores the typed word here; the callback in add() turns it into `format`, which is what
  // the modes read. The two defaults must name the same format, because the callback runs only
  // when the option is given.
  std::string format_text = "tsv";
  TableFormat format = TableFormat::tsv;
  Lang lang = default_lang();
  // Empty means no limit on years at all. It is kept apart from 0, which is a limit of its own and
  // is written to the JSON header as a number.
  std::optional<double> min_years_apart;
  bool overlap = false;

  // CLI11 keeps references to these members and the callbacks keep `this`, so the object must stay
  // at the same address until parsing is over. The modes hold it as a member for that reason.
  void add(CLI::App& app) {
    // The order of check and each matters: CLI11 runs them in turn and stops at the first failure,
    // so parse_table_format sees only the three listed words and its result can be dereferenced. A
    // word added to the list must be known to that parser too.
    app.add_option("--format", format_text,
                   nl::tr("tsv (по умолчанию; для программ), csv (для электронных таблиц, на языке --lang) или json"))
        ->check(CLI::IsMember({"tsv", "csv", "json"}))
        ->each([this](const std::string& v) { format = *parse_table_format(v); })
        ->type_name(nl::tr("ФОРМАТ"));
    // Works as --format does: the list is checked before parse_lang is dereferenced. Without the
    // option `lang` keeps the value of default_lang().
    app.add_option("--lang", lang_text, nl::tr("язык таблицы csv: ru или en, по умолчанию из LC_ALL, LC_MESSAGES или LANG"))
        ->check(CLI::IsMember({"ru", "en"}))
        ->each([this](const std::string& v) { lang = *parse_lang(v); });
    app.add_option("--min-years-apart", min_years_apart,
                   nl::tr("только строки, где B начинается не раньше чем через Y лет после конца A"))
        ->check(CLI::NonNegativeNumber)
        ->type_name("Y");
    app.add_flag("--overlap", overlap, nl::tr("показать и строки, где A и B перекрываются (отмечены в столбце overlap); по умолчанию они не показываются"));
  }

  // Gives a new filter at each call. The counts of left-out rows live in the filter, so a mode
  // makes one for the counted search and another as the pattern for the permutations.
  FindingsFilter filter() const {
    FindingsFilter f;
    f.keep_overlap = overlap;
    f.min_years_apart = min_years_apart;
    return f;
  }

  std::string lang_text;
};

// %g drops trailing zeros and keeps six significant digits: 25.0 gives "25", 12.5 gives "12.5".
// The text has a decimal point; callers swap it for the language's separator.
std::string year_text(double y) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", y);
  return buf;
}

// What the filters left out, on standard error, when they left out anything
// (`stretches`: of the linked stretch pairs, else of the repeats).
void say_left_out(ModeContext& ctx, const FindingsFilter& f, bool stretches) {
  if (f.left_out() == 0) return;
  std::vector<std::string> parts;
  // Each reason is a part of its own, with the count choosing the plural form. Pairs and repeats
  // have whole sentences rather than a shared one with a slot, since the forms around the noun
  // differ by language.
  if (f.left_out_overlap > 0) {
    parts.push_back(stretches ? nl::trnf("{n} пара участков, где A и B перекрываются (--overlap их покажет)",
                                         "{n} пар участков, где A и B перекрываются (--overlap их покажет)",
                                         int64_t(f.left_out_overlap), {})
                              : nl::trnf("{n} повтор, где A и B перекрываются (--overlap их покажет)",
                                         "{n} повторов, где A и B перекрываются (--overlap их покажет)",
                                         int64_t(f.left_out_overlap), {}));
  }
  if (f.left_out_years > 0) {
    const double years = f.min_years_apart.value_or(0);
    // The separator follows default_lang(), not --lang: this is a message to the user, while
    // --lang sets the language of the table.
    const std::string y = with_separator(year_text(years), default_lang());
    parts.push_back(stretches
                        ? nl::trnf("{n} пара участков, где B начинается меньше чем через {years} после конца A "
                                   "(--min-years-apart)",
                                   "{n} пар участков, где B начинается меньше чем через {years} после конца A "
                                   "(--min-years-apart)",
                                   int64_t(f.left_out_years), {{"years", nl::trf("{y} г.", {{"y", y}})}})
                        : nl::trnf("{n} повтор, где B начинается меньше чем через {years} после конца A "
                                   "(--min-years-apart)",
                                   "{n} повторов, где B начинается меньше чем через {years} после конца A "
                                   "(--min-years-apart)",
                                   int64_t(f.left_out_years), {{"years", nl::trf("{y} г.", {{"y", y}})}}));
  }
  std::string text;
  // The separator goes before every part but the first, so two reasons read "a; b" and a single
  // one has no stray semicolon.
  for (const std::string& p : parts) text += (text.empty() ? "" : "; ") + p;
  say_text(ctx.err, nl::trf("не показаны: {what}", {{"what", text}}));
}

// The run's header for the JSON table: the folder, the lists, the
// parameters and modes, the pass and its thresholds, the table's settings.
nlohmann::ordered_json run_header(const Recomputation& run, const std::string& folder, const PassFiles* pass,
                                  const std::array<int32_t, 21>* thresholds) {
  // An ordered_json keeps keys in the order they are set, so the order of the statements below is
  // the order of the header in the output.
  nlohmann::ordered_json h;
  // The folder is made absolute first, because the default "." would say nothing to someone who
  // reads the table elsewhere.
  const RunFolder f = read_run_folder(fs::absolute(folder));
  h["folder"] = f.dir.string();
  nlohmann::ordered_json lists = nlohmann::ordered_json::array();
  for (const ListHeader& l : f.lists) {
    nlohmann::ordered_json j;
    j["file"] = l.file;
    j["number"] = l.number;
    j["title"] = l.title;
    j["entries"] = l.entries;
    j["separators"] = l.separators;
    j["first_year"] = l.first_year;
    j["last_year"] = l.last_year;
    lists.push_back(j);
  }
  h["lists"] = lists;
  const WalkTables& w = run.state().walk;
  // The window is derived from k as k positions on either side of a centre: k = 5 gives 11. When
  // there is no matrix pass, the caller overwrites both k and window after this function returns.
  h["parameters"] = {{"k", w.k}, {"window", 2 * w.k + 1}, {"np", w.np}, {"AVL", w.AVL}, {"istep", w.istep}};
  h["simplification_mode"] = run.state().lists.simplification_mode;
  // `pass` is null when --repeats works from the lists alone; the stem, pass and weights keys are
  // then absent, not null.
  if (pass != nullptr) {
    h["stem"] = run.stem();
    h["pass"] = pass->name;
    // Any value but 1 is recorded as 2, so the header holds one of these two numbers.
    h["weights_mode"] = pass->stem.weights_mode == 1 ? 1 : 2;
  }
  if (thresholds != nullptr) h["thresholds"] = *thresholds;
  return h;
}

// Call it only after the search has finished: the filter's counts are copied here, and rows
// dropped later would be missing from the header.
void add_filter_settings(nlohmann::ordered_json& h, const TableOptions& o, const FindingsFilter& f) {
  h["settings"]["overlap"] = o.overlap;
  if (o.min_years_apart) {
    h["settings"]["min_years_apart"] = *o.min_years_apart;
  } else {
    // Written as an explicit null, so the key is present in every header and a reader can tell "no
    // limit" from a limit of 0.
    h["settings"]["min_years_apart"] = nullptr;
  }
  h["left_out"]["overlap"] = f.left_out_overlap;
  h["left_out"]["years_apart"] = f.left_out_years;
}

// A score as the tables print it: whole, or with the half of a mismatch.
std::string score_text(double score) {
  // %g prints 6.0 as "6" and 5.5 as "5.5", always with a decimal point, so the result can also be
  // typed back as an option value.
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", score);
  return buf;
}

// The options of the permutation test, the same for both tables.
void add_test_options(CLI::App& app, TestSettings& t, std::string& null_name, bool linking_null) {
  // The value is optional: a bare --permutations takes the default string, while leaving the
  // option out keeps the initial value in `t`. An explicit 0 is accepted and means no test, since
  // both modes test only when the number is above 0.
  app.add_option("--permutations", t.permutations,
                 nl::trf("перестановочный тест с N перестановками (без N: {n}); в таблице столбец p_value, "
                         "строки с p <= --max-p",
                         {{"n", std::to_string(findings::kDefaultPermutations)}}))
      ->type_name("[N]")
      ->expected(0, 1)
      ->default_str(std::to_string(findings::kDefaultPermutations))
      ->check(CLI::Range(0, 1000000));
  app.add_option("--seed", t.seed, nl::tr("начало случайных перестановок, по умолчанию 1"))
      ->type_name("S");
  // Only the stretches compare a working list with a linking one. For --repeats the option is not
  // registered, so its null name stays "working".
  if (linking_null) {
    app.add_option("--null", null_name,
                   nl::tr("что переставлять: working (рабочий список, по умолчанию) или linking (связывающий список)"))
        ->type_name("working|linking")
        ->check(CLI::IsMember({"working", "linking"}));
  }
  // The limit is inclusive, so 1 keeps every tested row. It has no effect without a test.
  app.add_option("--max-p", t.max_p, nl::tr("при тесте показывать строки с p <= P, по умолчанию 0.05"))
      ->type_name("P")
      ->check(CLI::Range(0.0, 1.0));
}

// max_p is not passed on: the test only computes p-values, and by_p_value applies the limit
// afterwards.
findings::PermutationOptions permutation_options(const TestSettings& t) {
  findings::PermutationOptions o;
  o.permutations = t.permutations;
  o.seed = t.seed;
  o.null = t.null;
  return o;
}

// Whether standard error is a terminal (the progress bar is drawn there).
bool err_is_terminal() { return isatty(STDERR_FILENO) == 1; }

// 130 is the shell convention for a program ended by SIGINT (128 + 2). Both modes get here before
// they create the table writer, which is why the message can say that nothing was printed.
int interrupted_status(ModeContext& ctx) {
  say_text(ctx.err, nl::tr("тест прерван: ничего не напечатано"));
  return 130;
}

// The test's settings and its null in the JSON table's header.
void add_test_settings(nlohmann::ordered_json& h, const TestSettings& t, const findings::PermutationResult& r) {
  h["settings"]["permutations"] = t.permutations;
  h["settings"]["seed"] = t.seed;
  h["settings"]["null"] = t.null == findings::NullKind::working ? "working" : "linking";
  h["settings"]["max_p"] = t.max_p;
  const findings::NullSummary s = r.summary();
  h["null"] = {{"median", s.median}, {"p95", s.p95}, {"max", s.max}};
  // Only sets the key. Both callers replace the 0 right after this call with the number of rows
  // that by_p_value removed.
  h["left_out"]["above_max_p"] = 0;
}

// Rows by p-value, then score (the order of the findings among equals),
// and only those at p <= max_p; the number of rows before.
template <class Row>
size_t by_p_value(std::vector<Row>& rows, const findings::PermutationResult& r, int32_t permutations, double max_p) {
  // p_values[n] belongs to rows[n] only while the rows stand in the order in which their scores
  // were handed to the test. The values must therefore be attached before the sort.
  for (size_t n = 0; n < rows.size(); ++n) {
    rows[n].p_value = r.p_values[n];
    rows[n].permutations = permutations;
  }
  std::stable_sort(rows.begin(), rows.end(), [](const Row& x, const Row& y) {
    if (*x.p_value != *y.p_value) return *x.p_value < *y.p_value;
    return x.score > y.score;
  });
  // Taken before the erase, so that callers can report the difference: 40 rows found and 3 kept
  // give 37 above the limit.
  const size_t found = rows.size();
  std::erase_if(rows, [&](const Row& x) { return *x.p_value > max_p; });
  return found;
}

// Finds the newest pass, recomputes it, feeds its strong rows to a StretchFinder, tests the
// regions if asked and writes the table. Everything is computed before the first byte of the
// table, so a refusal or an interrupted test leaves the output empty.
class StretchesMode : public Mode {
 public:
  std::string flag() const override { return "--stretches"; }
  std::string summary() const override {
    return nl::tr("связанные пары участков последнего прохода матрицы, TSV, CSV или JSON");
  }
  std::string description() const override {
    return nl::tr("Печатает связанные пары участков последнего прохода матрицы в ПАПКЕ (без ПАПКИ - в текущей)\n"
                   "таблицей (TSV, или CSV и JSON с --format): области пар окон с классом связи 2 или 3 (соседние сбоку или\n"
                   "углом), окна которых не перекрываются, по убыванию оценки (суммы нормированных связей выше\n"
                   "порога каждой пары), с годами из списка, с парами имён, которые дают большую часть связи, и с\n"
                   "тем, сколько ещё строк несёт ведущая пара; пары с перекрывающимися A и B не показываются без\n"
                   "--overlap.\n"
                   "Расчёт сначала повторяется по входным файлам папки и сверяется с чёрно-белым рисунком\n"
                   "прохода; в папку ничего не пишется.");
  }
  void add_options(CLI::App& app) override {
    // The option's pointer is kept because run() must know whether the user typed a minimum; the
    // value alone cannot tell a typed default from an absent option.
    min_score_option_ = app.add_option("--min-score", min_score_,
                                       nl::trf("не показывать области с меньшей оценкой, целое число, по "
                                               "умолчанию {n}",
                                               {{"n", std::to_string(kDefaultStretchMinScore)}}))
        ->type_name("S");
    app.add_option("--top", top_, nl::tr("печатать только первые N строк, по умолчанию все"))
        ->type_name("N")
        ->check(CLI::NonNegativeNumber);
    table_.add(app);
    add_test_options(app, test_, null_name_, true);
    app.add_option("FOLDER", folder_, nl::tr("папка расчёта"))->type_name(nl::tr("ПАПКА"));
  }
  // Returns 0 also for an empty table, 1 for a refusal and 130 for an interrupted test. A
  // FindingsError thrown by the steps inside becomes a refusal with its own words.
  int run(ModeContext& ctx) override {
    try {
      const std::optional<PassFiles> pass = newest_pass(folder_);
      if (!pass) {
        return refuse(ctx, words(nl::trf("{folder}: в папке нет законченного прохода матрицы (#....bmp). "
                                         "Сначала запустите в этой папке namelinks и дойдите до прохода "
                                         "матрицы (ответ 1 на вопрос о порогах).",
                                         {{"folder", folder_}})));
      }
      std::string origin;
      const std::array<int32_t, 21> thresholds = pass_thresholds(*pass, origin);
      say_which_pass(ctx, *pass, origin);
      // With a test every region is a row unless --min-score is given: the
      // rows at p <= --max-p are shown instead.
      const bool tested = test_.permutations > 0;
      // The name becomes a kind before the recomputation, because recompute_pass is told below
      // whether the linking list will be permuted.
      if (null_name_ == "linking") test_.null = findings::NullKind::linking;
      // With --permutations alone the minimum is 0; with --permutations --min-score 20 it is 20;
      // without a test it is min_score_, typed or default.
      const int64_t min_score = tested && min_score_option_->count() == 0 ? 0 : min_score_;
      const Recomputation run = recompute_pass(*pass, tested && test_.null == findings::NullKind::linking);
      FindingsFilter filter = table_.filter();
      // The last argument of keep() says whether a dropped pair is counted. Regions under the
      // minimum are not counted by the filter, since the finder reports them itself as
      // below_min_score.
      StretchFinder finder(run.state(), thresholds, min_score, top_, [&](const StretchPair& r) {
        return filter.keep(run, r.a_from, r.a_to, r.b_from, r.b_to, r.score >= min_score);
      });
      // The walk compares the recomputed pass with the saved one and hands over each strong row on
      // the way. The finder needs the whole walk: finish() may be called only after it.
      walk_checked(*pass, run, thresholds, [&](const StrongRow& row) { finder.strong_row(row.i, row.strong); });
      std::vector<StretchPair> rows = finder.finish();
      std::optional<findings::PermutationResult> result;
      size_t found = 0;
      if (tested) {
        // Filled in row order; by_p_value relies on it to match p-values to rows. top_ was already
        // given to the finder, so nothing cuts the table to N rows after the test.
        std::vector<double> scores;
        for (const StretchPair& r : rows) scores.push_back(double(r.score));
        // The same filter for every permutation, without its counts.
        const FindingsFilter base = table_.filter();
        // `base` is held by value and copied again in each call, because keep() can change the
        // filter's counts. Calls made at the same time thus share nothing they write to, and the
        // counts of the real table stay as they were.
        const auto keep = [&run, base](const StretchPair& r) {
          FindingsFilter f = base;
          return f.keep(run, r.a_from, r.a_to, r.b_from, r.b_to, false);
        };
        result = run_with_progress(
            ctx.err, err_is_terminal(),
            [&](const findings::PermutationOptions& o) {
              return findings::stretch_permutation_test({run.state_to_permute(), thresholds, keep}, scores, o);
            },
            permutation_options(test_));
        // An empty result means that the user interrupted the test. No writer exists yet, so there
        // is no half-written table.
        if (!result) return interrupted_status(ctx);
        found = by_p_value(rows, *result, test_.permutations, test_.max_p);
      }
      // Built this late because the writer needs the header at begin(), and the header includes
      // counts known only after the search and the test.
      nlohmann::ordered_json header = run_header(run, folder_, &*pass, &thresholds);
      header["settings"]["min_score"] = min_score;
      header["settings"]["top"] = top_;
      add_filter_settings(header, table_, filter);
      header["left_out"]["below_min_score"] = finder.left_out().regions;
      if (result) {
        add_test_settings(header, test_, *result);
        header["left_out"]["above_max_p"] = found - rows.size();
      }
      const std::unique_ptr<TableWriter> writer = TableWriter::make(table_.format, ctx.out, Texts(table_.lang), "stretches");
      // One list of fields supplies both the keys and the cells, which keeps columns and values
      // aligned. The flag chooses the fields for a tested or an untested table.
      const auto& fields = stretch_fields(tested);
      writer->begin(header, keys_of(fields));
      each_stretch_row(run, rows, [&](const StretchRow& r) { writer->row(cells_of(fields, r)); });
      writer->end();
      // The notes come after writer->end(), so on a terminal they stand below the finished table.
      say_left_out(ctx, filter, true);
      if (result) {
        say(ctx.err, null_summary(*result, test_, rows.size(), found));
      } else if (rows.empty()) {
        explain_empty(ctx, finder.left_out());
      }
      return 0;
    } catch (const FindingsError& e) {
      return refuse(ctx, e.words);
    }
  }

 private:
  // Why the table has no row: no strong region at all, or only regions
  // scoring below the minimum, and how to see those.
  void explain_empty(ModeContext& ctx, const StretchFinder::LeftOut& left) const {
    // Called only when no test ran, so min_score_ is the minimum that was really applied.
    const std::string min = std::to_string(min_score_);
    if (left.regions == 0) {
      say_text(ctx.err, nl::tr("связанных пар участков нет: в проходе нет областей сильных пар окон (класс "
                               "связи 2 или 3), окна которых не перекрываются"));
      return;
    }
    // The best score is offered as the next minimum because a region equal to the minimum is
    // shown: with a minimum of 30 and a best score of 22, --min-score 22 gives at least one row.
    const std::string n = std::to_string(left.regions), best = std::to_string(left.best_score);
    say_text(ctx.err, nl::trf("ни одна связанная пара участков не набрала {min} (--min-score); областей с "
                              "меньшей оценкой: {n}, лучшая оценка {best}; чтобы их увидеть, задайте "
                              "--min-score {best} (или --min-score 0, чтобы увидеть все)",
                              {{"min", min}, {"n", n}, {"best", best}}));
  }

  std::string folder_ = ".";
  int64_t min_score_ = kDefaultStretchMinScore;
  // 0 stands for no limit, the default promised in the help text.
  int32_t top_ = 0;
  TableOptions table_;
  // Set by add_options(), which must have run before run(): a tested run calls count() through
  // this pointer.
  CLI::Option* min_score_option_ = nullptr;
  TestSettings test_;
  std::string null_name_ = "working";
};

// The newest stem-named histogram copy "$rvd<stem>.txt" of a folder.
std::optional<StemFields> histogram_copy_stem(const fs::path& folder) {
  // The newest copy wins by file time; on equal times the first one met stays, and directory order
  // is not defined. A folder that cannot be opened gives no entries, hence an empty result and not
  // an exception.
  std::optional<StemFields> best;
  fs::file_time_type best_time{};
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(folder, ec)) {
    const std::string f = e.path().filename().string();
    // The length is 4 for "$rvd", 27 for the stem and 4 for ".txt". Testing it first keeps both
    // substr calls within the name.
    if (f.size() != 35 || f.rfind("$rvd", 0) != 0 || f.substr(31) != ".txt") continue;
    const auto stem = parse_result_stem(std::string_view(f).substr(4, 27));
    // If the time cannot be read, the call gives the earliest possible time, so such a file is
    // taken only when no other copy precedes it and gives way to any later one.
    const fs::file_time_type t = fs::last_write_time(e.path(), ec);
    if (stem && (!best || t > best_time)) {
      best = stem;
      best_time = t;
    }
  }
  return best;
}

// k of "rv-param.txt", read as the normalisation reads it.
std::optional<int32_t> k_of_parameters(const fs::path& file) {
  // Each way to fail ends in an empty result, so the caller has one case to handle and one message
  // to give.
  try {
    // Read whole first: a FIFO or a device there is refused, not waited for.
    std::optional<std::string> bytes = read_input_file(file);
    if (!bytes) return std::nullopt;
    InFile in = InFile::memory(std::move(*bytes), file.string());
    const NormaParameters p = read_norma_parameters(in);
    // A file that the normalisation would refuse for any of its parameters yields no k here, even
    // if k itself was readable.
    if (!p.failure.empty() || !refused_norma_parameter(p).empty()) return std::nullopt;
    return p.k;
  } catch (const IoFailure&) {
    return std::nullopt;
  } catch (const StopRun&) {
    return std::nullopt;
  }
}

// Reaches print() by two routes: from a recomputed and checked matrix pass, or from the lists
// alone with k and the simplification mode gathered from other files of the folder. The route
// decides only k, the header and the coding of names; the search is the same.
class RepeatsMode : public Mode {
 public:
  std::string flag() const override { return "--repeats"; }
  std::string summary() const override {
    return nl::tr("участки рабочего списка, повторённые позже, TSV, CSV или JSON");
  }
  std::string description() const override {
    return nl::tr("Печатает повторённые участки рабочего списка в ПАПКЕ (без ПАПКИ - в текущей) таблицей (TSV,\n"
                   "или CSV и JSON с --format): список сопоставляется сам с собой при каждом сдвиге не меньше 2k+1 позиций,\n"
                   "+1 за то же имя, минус штраф за другое, разделитель обрывает участок; участки с оценкой не\n"
                   "меньше минимальной, каждый повтор один раз, лучшие первыми. Если в папке есть законченный\n"
                   "проход матрицы, расчёт сначала повторяется и сверяется с ним; если нет, имена кодируются в\n"
                   "режимах копии гистограммы ($rvd....txt), иначе без упрощения. В папку ничего не пишется.");
  }
  void add_options(CLI::App& app) override {
    // Bound straight to options_, so the default is the one RepeatOptions starts with. The pointer
    // serves the same question as in the other mode: was a minimum typed?
    min_score_option_ = app.add_option("--min-score", options_.min_score, nl::tr("наименьшая оценка участка, по умолчанию 6"))->type_name("S");
    app.add_option("--mismatch", options_.mismatch, nl::tr("вычитается, где имена разные, по умолчанию 0.5"))
        ->type_name("M")
        ->check(CLI::Validator(
            [](std::string& text) {
              // NonNegativeNumber lets "nan" and "inf" through.
              char* end = nullptr;
              // A CLI11 validator returns an empty string to accept and a message to refuse. `end`
              // catches text with no number and text with a tail, such as "0.5x"; isfinite also
              // catches "1e999", which strtod turns into infinity.
              const double v = std::strtod(text.c_str(), &end);
              return end != text.c_str() && *end == '\0' && std::isfinite(v) && v >= 0
                         ? std::string()
                         : msg::not_a_finite_non_negative_number();
            },
            "M"));
    app.add_option("--top", options_.top, nl::tr("печатать только первые N строк, по умолчанию все"))
        ->type_name("N")
        ->check(CLI::NonNegativeNumber);
    table_.add(app);
    add_test_options(app, test_, null_name_, false);
    app.add_option("FOLDER", folder_, nl::tr("папка расчёта"))->type_name(nl::tr("ПАПКА"));
  }
  int run(ModeContext& ctx) override {
    try {
      if (const std::optional<PassFiles> pass = newest_pass(folder_)) {
        std::string origin;
        const std::array<int32_t, 21> thresholds = pass_thresholds(*pass, origin);
        say_which_pass(ctx, *pass, origin);
        const Recomputation run = recompute_pass(*pass);
        // The callback is empty on purpose: the repeats do not use strong rows, and the walk is
        // made only for its comparison with the saved pass.
        walk_checked(*pass, run, thresholds, [](const StrongRow&) {});
        print(ctx, run, run.k(), run_header(run, folder_, &*pass, &thresholds));
        return status_;
      }
      int32_t mode = 0;
      std::optional<int32_t> k;
      const std::optional<StemFields> stem = histogram_copy_stem(folder_);
      // Three cases: a stem with a usable k gives both k and the mode; a stem with a negative k
      // gives only the mode; no stem leaves the mode at 0. In the last two, k comes from
      // rv-param.txt.
      if (stem && stem->k >= 0) {
        mode = stem->simplification_mode;
        k = stem->k;
        say_text(ctx.err, nl::trf("нет прохода матрицы; режимы из копии гистограммы: k {k}, упрощение имён {mode}",
                                  {{"k", std::to_string(stem->k)}, {"mode", std::to_string(mode)}}));
      } else {
        if (stem) mode = stem->simplification_mode;
        k = k_of_parameters(fs::path(folder_) / "rv-param.txt");
        // A negative k is refused because the window 2k+1 would fall below 1. k = 0 is accepted
        // and gives a window of one position.
        if (!k || *k < 0) {
          const std::string file = (fs::path(folder_) / "rv-param.txt").string();
          return refuse(ctx, words(nl::trf("{file}: k не читается (значение после второй строки «#»).",
                                           {{"file", file}})));
        }
        say_text(ctx.err, nl::trf("нет прохода матрицы: k из rv-param.txt, упрощение имён {mode}",
                                  {{"mode", std::to_string(mode)}}));
      }
      const Recomputation run = Recomputation::run_lists(folder_, mode);
      nlohmann::ordered_json header = run_header(run, folder_, nullptr, nullptr);
      // The recomputation ran on the lists only, so the k and window that run_header took from it
      // are replaced with the k used in the search.
      header["parameters"]["k"] = *k;
      header["parameters"]["window"] = 2 * *k + 1;
      print(ctx, run, *k, std::move(header));
      return status_;
    } catch (const FindingsError& e) {
      return refuse(ctx, e.words);
    } catch (const RecomputeError& e) {
      return refuse(ctx, e.words);
    }
  }

 private:
  // Shared end of both routes. The header comes by value because it is completed here, and the
  // exit status is left in status_, which the callers return.
  void print(ModeContext& ctx, const Recomputation& run, int32_t k, nlohmann::ordered_json header) {
    FindingsFilter filter = table_.filter();
    // A copy, since a test may lower the minimum and both searches need their own keep(). options_
    // still holds what the user asked for when the messages at the end quote it.
    RepeatOptions options = options_;
    // With a test the candidates start at two same names unless --min-score
    // is given: the rows at p <= --max-p are shown instead.
    const bool tested = test_.permutations > 0;
    if (tested && min_score_option_->count() == 0) options.min_score = kLeastRepeatShown;
    // This is the one search whose dropped rows are counted; the other calls of keep() below pass
    // false. The lambda refers to the local filter, so `options` must not outlive this function.
    options.keep = [&](const RepeatedStretch& r) { return filter.keep(run, r.a_from, r.a_to, r.b_from, r.b_to); };
    std::vector<RepeatedStretch> rows = find_repeats(run.state().walk, k, options);
    std::optional<findings::PermutationResult> result;
    size_t found = 0;
    if (tested) {
      std::vector<double> scores;
      for (const RepeatedStretch& r : rows) scores.push_back(r.score);
      // The same table for every permutation: the same minimum, mismatch and
      // filter (without its counts; the permutations run on several threads).
      RepeatOptions null_options = options;
      // --top limits the printed rows only. Every permutation is searched in full, so the null
      // does not depend on how many rows the user wants to see.
      null_options.top = 0;
      const FindingsFilter base = table_.filter();
      null_options.keep = [&run, base](const RepeatedStretch& r) {
        FindingsFilter f = base;
        return f.keep(run, r.a_from, r.a_to, r.b_from, r.b_to, false);
      };
      result = run_with_progress(
          ctx.err, err_is_terminal(),
          [&](const findings::PermutationOptions& o) {
            return findings::repeat_permutation_test(run.state().walk, k, null_options, scores, o);
          },
          permutation_options(test_));
      if (!result) {
        status_ = interrupted_status(ctx);
        return;
      }
      found = by_p_value(rows, *result, test_.permutations, test_.max_p);
    }
    // The minimum really applied, which may be the lowered one of a test. Mismatch and top were
    // not changed in the copy, so they are read from options_.
    header["settings"]["min_score"] = options.min_score;
    header["settings"]["mismatch"] = options_.mismatch;
    header["settings"]["top"] = options_.top;
    add_filter_settings(header, table_, filter);
    if (result) {
      add_test_settings(header, test_, *result);
      header["left_out"]["above_max_p"] = found - rows.size();
    }
    const std::unique_ptr<TableWriter> writer = TableWriter::make(table_.format, ctx.out, Texts(table_.lang), "repeats");
    const auto& fields = repeat_fields(tested);
    writer->begin(header, keys_of(fields));
    each_repeat_row(run, rows, [&](const RepeatRow& r) { writer->row(cells_of(fields, r)); });
    writer->end();
    say_left_out(ctx, filter, false);
    if (result) {
      say(ctx.err, null_summary(*result, test_, rows.size(), found));
      return;
    }
    if (!rows.empty()) return;
    // No row: the repeats of at least two same names below the minimum, once
    // each, and the best of them.
    const std::string min = score_text(options_.min_score);
    RepeatOptions lower = options_;
    // With a minimum of 6 the second search goes down to 2. With a typed minimum of 1 it stays at
    // 1, so the message never names a score higher than the one searched.
    lower.min_score = std::min(options_.min_score, kLeastRepeatShown);
    lower.top = 0;
    // Counts are switched off: the left-out rows have already been reported, and this search would
    // count the same ones again.
    lower.keep = [&](const RepeatedStretch& r) {
      return filter.keep(run, r.a_from, r.a_to, r.b_from, r.b_to, false);
    };
    // If the minimum was 2 or less, the first search already went that low, and its empty `rows`
    // is the answer without a second pass over the list.
    const std::vector<RepeatedStretch> below =
        options_.min_score > kLeastRepeatShown ? find_repeats(run.state().walk, k, lower) : rows;
    if (below.empty()) {
      const std::string least = score_text(lower.min_score);
      say_text(ctx.err, nl::trf("повторов нет: ни один участок списка не повторяется позже с оценкой {least} "
                                "или больше",
                                {{"least", with_separator(least, default_lang())}}));
      return;
    }
    // The first search found nothing at the minimum with the same filter, so all of these lie
    // below it. The first is the best, because repeats come with the highest score first.
    const std::string n = std::to_string(below.size()), best = score_text(below.front().score);
    // The scores in the Russian words with a decimal comma; the option to
    // type keeps its decimal point.
    say_text(ctx.err, nl::trf("ни один повтор не набрал {min} (--min-score); повторов с меньшей оценкой: {n}, "
                              "лучшая оценка {best}; чтобы их увидеть, задайте --min-score {typed}",
                              {{"min", with_separator(min, default_lang())},
                               {"n", n},
                               {"best", with_separator(best, default_lang())},
                               {"typed", best}}));
  }

  // Below this a "repeat" is a single shared name: not worth counting.
  static constexpr double kLeastRepeatShown = 2.0;

  std::string folder_ = ".";
  RepeatOptions options_;
  TableOptions table_;
  CLI::Option* min_score_option_ = nullptr;
  TestSettings test_;
  std::string null_name_ = "working";
  // Stays 0 unless print() meets an interrupted test and stores 130.
  int status_ = 0;
};

}  // namespace

// The mode classes are in the unnamed namespace, so these two functions are the only way to create
// them from outside; the caller owns the result.
std::unique_ptr<Mode> make_stretches_mode() { return std::make_unique<StretchesMode>(); }
std::unique_ptr<Mode> make_repeats_mode() { return std::make_unique<RepeatsMode>(); }

}  // namespace nl::view
