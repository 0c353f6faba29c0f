// The default mode: the page of a histogram file.
#include <CLI/CLI.hpp>

#include <spawn.h>
#include <sys/wait.h>

#include <cstdint>
#include <cerrno>
#include <cstdlib>
#include <algorithm>
#include <optional>
#include <span>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>

#include "io/texts.hpp"
#include "viewer/figures/histogram.hpp"
#include "viewer/mode_options.hpp"
#include "viewer/modes.hpp"
#include "io/record_io.hpp"
#include "viewer/figures/exact_figures.hpp"
#include "viewer/findings/findings_page.hpp"
#include "viewer/pages/page.hpp"
#include "viewer/run/output_file.hpp"
#include "viewer/run/recompute.hpp"
#include "viewer/run/run_folder.hpp"
#include "viewer/texts/say.hpp"
#include "viewer/texts/texts.hpp"

namespace nl::view {

namespace {

namespace fs = std::filesystem;

// Writes a page and prints its path; false (with the message) when it
// cannot be written.
bool write_text(const fs::path& file, const std::string& text, ModeContext& ctx) {
  if (const std::optional<Words> refused = page_target_refused(file)) {
    say(ctx.err, *refused);
    return false;
  }
  Words why;
  if (!write_output_file(file, text, why)) {
    say(ctx.err, why);
    return false;
  }
  ctx.out << fs::absolute(file).lexically_normal().string() << "\n";
  return true;
}

// Opens a page with the desktop's opener (xdg-open), when there is a
// display to show it on; otherwise, or when the opener cannot be run, says
// so (the page is written either way).
void open_page(const fs::path& page, ModeContext& ctx) {
  const std::string path = fs::absolute(page).lexically_normal().string();
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if ((x11 == nullptr || *x11 == '\0') && (wayland == nullptr || *wayland == '\0')) {
    say_text(ctx.err, nl::trf("--open: экрана нет (DISPLAY и WAYLAND_DISPLAY не заданы); откройте страницу "
                              "в браузере сами: {page}",
                              {{"page", path}}));
    return;
  }
  std::string program = "xdg-open";
  char* argv[] = {program.data(), const_cast<char*>(path.c_str()), nullptr};
  pid_t pid = 0;
  int status = 0;
  const int spawned = posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ);
  if (spawned == 0) {
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }
  if (spawned != 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    say_text(ctx.err, nl::trf("--open: xdg-open не открыл страницу; откройте её в браузере сами: {page}",
                              {{"page", path}}));
  }
}

class PageMode : public Mode {
 public:
  std::string flag() const override { return ""; }
  std::string summary() const override { return nl::tr("страница гистограммы, режим по умолчанию"); }
  std::string description() const override {
    return nl::tr("namelinks-view: просмотр гистограммы и помощь с порогами для namelinks.\n"
                   "Читает файл гистограммы (ПАПКА/rvd.txt; без ПАПКИ - в текущей папке) и пишет рядом\n"
                   "страницу с тем же именем и расширением .html (rvd.html) или СТРАНИЦУ, и страницу для каждого\n"
                   "прохода матрицы в папке (pass_<основа>_<пороги>.html). Печатает пути страниц.");
  }
  void add_options(CLI::App& app) override {
    istep_opt_ = app.add_option("--istep", istep_,
                                nl::tr("ширина полосы в процентах для таблицы чувствительности; по умолчанию istep из rv-param.txt рядом с гистограммой, иначе 10"))
                     ->check(CLI::Range(0, 100));
    app.add_option("--tail", tail_, nl::tr("доля хвоста в правиле предложения порогов, в процентах (по умолчанию 5; от 0 до 100, не больше двух знаков после точки)"))
        ->check(share_validator())
        ->type_name(nl::tr("ПРОЦЕНТ"));
    app.add_option("-o,--output", output_, nl::tr("какую страницу записать"))->check([](const std::string& s) {
      return s.empty() ? std::string("a file name is needed") : std::string();
    })->type_name(nl::tr("СТРАНИЦА"));
    app.add_option("--lang", lang_text_, nl::tr("язык страниц: ru или en (по умолчанию из LC_ALL, LC_MESSAGES или LANG: ru, если там не назван другой язык)"))
        ->check(CLI::IsMember({"ru", "en"}))
        ->each([this](const std::string& v) { lang_ = *parse_lang(v); });
    app.add_option("--min-years-apart", filter_.min_years_apart,
                   nl::tr("в находках прохода только пары, где B начинается не раньше чем через Y лет после конца A"))
        ->check(CLI::NonNegativeNumber)
        ->type_name("Y");
    app.add_flag("--overlap", filter_.keep_overlap, nl::tr("показать в находках и пары, где A и B перекрываются"));
    app.add_flag("--open", open_, nl::tr("открыть страницу гистограммы в браузере рабочего стола (xdg-open), если есть экран"));
    app.add_option("--permutations", test_.permutations,
                   nl::trf("на страницах проходов - перестановочный тест находок с N перестановками (без N: "
                           "{n}): p каждой строки и график лучших оценок перестановок",
                           {{"n", std::to_string(findings::kDefaultPermutations)}}))
        ->type_name("[N]")
        ->expected(0, 1)
        ->default_str(std::to_string(findings::kDefaultPermutations))
        ->check(CLI::Range(0, 1000000));
    app.add_option("--seed", test_.seed, nl::tr("начало случайных перестановок, по умолчанию 1"))
        ->type_name("S");
    app.add_option("SOURCE", source_, nl::tr("папка с rvd.txt или файл гистограммы"))->type_name(nl::tr("ПАПКА|ГИСТОГРАММА"));
  }

  int run(ModeContext& ctx) override {
    fs::path source = source_.empty() ? fs::path(".") : fs::path(source_);
    if (fs::is_directory(source)) {
      source /= "rvd.txt";
      // A folder where namelinks has not run yet (or not up to the histogram).
      std::error_code ec;
      if (!fs::exists(source, ec)) {
        say(ctx.err, no_run_yet(source.parent_path()));
        return 1;
      }
    }

    // A page never replaces a file of the run or a file that is not a page
    // (`-o rv-spsk-1.TXT` would otherwise put the page over the working
    // list): refused before anything is read.
    const fs::path page = output_.empty() ? fs::path(source).replace_extension(".html") : fs::path(output_);
    if (const std::optional<Words> refused = page_target_refused(page)) {
      say(ctx.err, *refused);
      return 1;
    }

    PageInput in;
    try {
      in.table = read_rvd_file(source.string());
    } catch (const RvdError& e) {
      say(ctx.err, e.words);
      return 1;
    }
    in.source_name = source.filename().string();
    in.lang = lang_;
    parse_share(tail_, in.share);
    const fs::path dir = source.has_parent_path() ? source.parent_path() : fs::path(".");
    const RunFolder folder = read_run_folder(dir);
    in.folder = &folder;
    if (*istep_opt_) {
      in.istep = istep_;
      in.istep_origin = "istep-cli";
    } else if (folder.parameters) {
      in.istep = folder.parameters->istep;
      in.istep_origin = "istep-param";
    } else {
      in.istep = 10;
      in.istep_origin = "istep-default";
    }

    // The exact links, recomputed from the folder's input files with the
    // program's own stages, for the counts the matrix pass will give.
    // Their counts are made by the walk of the first pass of this run, when
    // there is one, else by a walk of their own once the pass pages are done.
    std::optional<Recomputation> recomputed;
    std::optional<ExactFigures> exact;
    std::vector<std::array<int32_t, 21>> exact_sets;
    std::optional<PairClassCounts> exact_counts;
    if (folder.stem) {
      try {
        recomputed = Recomputation::run(dir.string(), *folder.stem);
        const Suggestion s = suggest(in.table, in.share);
        std::optional<std::array<int32_t, 21>> current;
        if (folder.current.read) current = folder.current.thresholds;
        exact_sets = exact_figure_sets(s.threshold, current);
      } catch (const RecomputeError& e) {
        in.exact_problem = lang_ == Lang::ru ? e.words.ru : e.words.en;
      }
    } else {
      in.exact_problem = nl::tr("ни одна копия $rvd<stem>.txt не совпадает с rvd.txt");
    }
    if (folder.stem) {
      // From the recomputed run where there is one: its own weight mode's
      // share from its own distances. The page needs the unit weights' share
      // of a phonetic run too (it proposes weight mode 1 by it), which is the
      // cheap distance stage; a unit-weight run computes no phonetic
      // distances at all.
      std::string why;
      try {
        if (recomputed) {
          CloseNameShares shares;
          shares.unit_weights = close_name_share(*recomputed, 1);
          if (folder.stem->weights_mode == 70) shares.phonetic_weights = close_name_share(*recomputed, 70);
          in.close_names = shares;
        }
      } catch (const api::RunError&) {
      }
      if (!in.close_names) in.close_names = close_name_shares(dir.string(), folder.stem->simplification_mode, why);
    }
    std::optional<PositionInfo> positions;
    if (recomputed) {
      PositionInfo p;
      p.k = recomputed->k();
      for (int32_t i = 1; i <= recomputed->n(); ++i) {
        p.years.push_back(recomputed->state().walk.working_list_years[static_cast<size_t>(i)]);
        p.names.push_back(cp1251_to_utf8(rtrim(recomputed->position_name(i))));
        p.first_years.push_back(recomputed->position_first_year(i));
        p.last_years.push_back(recomputed->position_last_year(i));
      }
      positions = std::move(p);
    }

    const fs::path pages_dir = page.has_parent_path() ? page.parent_path() : fs::path(".");
    int status = 0;
    // The pass pages first, so that the histogram page links only those written.
    for (const MatrixPass& pass : folder.passes) {
      PassPageInput pin;
      pin.folder = &folder;
      pin.pass = &pass;
      pin.lang = lang_;
      pin.histogram_page = page.filename().string();
      // The positions belong to this run only when the pass was made from it.
      if (positions && recomputed && pass.stem == recomputed->stem()) {
        pin.positions = positions;
        // The exact link classes for the read-out, while the page stays
        // small enough to open (up to about two million pairs).
        const int64_t starts = recomputed->window_starts();
        if (pass.thresholds && starts > 0 && starts * (starts + 1) / 2 <= 2'000'000) {
          pin.link_classes.reserve(static_cast<size_t>(starts * (starts + 1) / 2));
          recomputed->walk(*pass.thresholds, [&](int32_t, std::span<const PairValue> row) {
            for (const PairValue& v : row) pin.link_classes += static_cast<char>('0' + std::clamp(v.link_class, 0, 3));
          });
        }
      }
      // What the pass found, checked against its image first.
      std::optional<PassFindings> found;
      if (pin.positions) {
        found = pass_findings(folder, pass, *recomputed, filter_,
                              test_.permutations > 0 ? std::optional<TestSettings>(test_) : std::nullopt,
                              exact_sets, exact_counts ? nullptr : &exact_counts);
        pin.findings = &*found;
      }
      const fs::path file = pages_dir / pass_page_name(pass);
      if (write_text(file, render_pass_page(pin), ctx)) {
        in.passes.push_back({file.filename().string(), pass.key});
      } else {
        status = 1;
      }
    }
    if (recomputed) {
      exact = exact_counts ? exact_figures_from(*exact_counts) : exact_figures(*recomputed, exact_sets[0],
                                                                            exact_sets.size() > 1
                                                                                ? std::optional(exact_sets[1])
                                                                                : std::nullopt);
      in.exact = &*exact;
    }
    if (!write_text(page, render_page(in), ctx)) return 1;
    if (open_) open_page(page, ctx);
    return status;
  }

 private:
  int32_t istep_ = 10;
  CLI::Option* istep_opt_ = nullptr;
  TestSettings test_;
  std::string tail_ = "5";
  std::string output_;
  std::string source_;
  std::string lang_text_;
  Lang lang_ = default_lang();
  FindingsFilter filter_;
  bool open_ = false;
};

}  // namespace

std::unique_ptr<Mode> make_page_mode() { return std::make_unique<PageMode>(); }

}  // namespace nl::view
