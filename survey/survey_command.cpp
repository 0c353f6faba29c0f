// `namelinks survey`: init, run, run-one, jobs and report.
#include "survey/survey_command.hpp"

#include <CLI/CLI.hpp>
#include <unistd.h>

#include <fstream>
#include <iostream>
#include <memory>

#include "io/terminal.hpp"
#include "io/texts.hpp"
#include "survey/job.hpp"
#include "survey/jobs_file.hpp"
#include "survey/plan.hpp"
#include "survey/pool.hpp"
#include "survey/process.hpp"
#include "survey/report.hpp"

namespace nl {

namespace {

using survey::fs::path;

// Turns the command line of `namelinks survey` into calls of the survey library, and their
// outcomes into an exit status. The subcommands write their options into one shared SurveyOptions;
// the callback of the chosen one reads the plan, hands it to its run_ function and stores the
// returned number in the caller's status. Only init skips reading, since it writes the plan
// itself. A full run ends in the same report function that the report subcommand calls.
struct SurveyOptions {
  std::string plan;
  // 0 means --jobs was not given, and run_survey then takes the number of usable CPUs. The option
  // accepts 1 to 1024, so a typed value cannot be mistaken for it.
  int32_t jobs = 0;
  // Counted from 1. The parser sets no range, because the upper bound is known only once the plan
  // is read; run_one checks it.
  int32_t index = 0;
  bool force = false;
  bool slurm = false;
  bool no_report = false;
  // Empty means the path of the running program, filled in by run_jobs.
  std::string program;
  int32_t threads = 0;
  std::string format = "tsv";
  std::string lang;
};

void tell(const std::string& utf8) { say_to_person(utf8 + "\n"); }

// Reads the plan; nullopt (after the message, status 1) when it cannot be used.
std::optional<survey::Plan> plan_or_say(const std::string& file, int& status) {
  // Only PlanError becomes a message; other exceptions pass to the caller. On success status stays
  // untouched, as the callback then sets it from the command's own result.
  try {
    return survey::read_plan(file);
  } catch (const survey::PlanError& e) {
    tell(std::string("namelinks survey: ") + e.what());
    status = 1;
    return std::nullopt;
  }
}

int run_init(const SurveyOptions& o) {
  std::error_code ec;
  // With an error_code, exists returns false instead of throwing when the path cannot be examined.
  // Such a path goes on to the open below, whose failure is reported after the close.
  if (survey::fs::exists(o.plan, ec) && !o.force) {
    tell("namelinks survey init: " + trf("{file} уже есть; заменить: --force", {{"file", o.plan}}));
    return 1;
  }
  std::ofstream out(o.plan, std::ios::binary | std::ios::trunc);
  // The bundled example's files where the program finds them (installed, or
  // beside it in a build tree), so that the plan runs from any folder.
  const std::string share = share_folder("namelinks");
  // With a share folder /usr/share/namelinks the plan names /usr/share/namelinks/examples; with
  // none found it gets the relative folder "examples".
  out << survey::example_plan(share.empty() ? std::string("examples") : share + "/examples");
  // Closing before the test flushes the buffer, so a full disk shows in the stream state. A failed
  // open also leaves that state set, so the one test below covers opening, writing and closing.
  out.close();
  if (!out) {
    tell("namelinks survey init: " + trf("{file}: файл не записывается", {{"file", o.plan}}));
    return 1;
  }
  tell("namelinks survey init: " + trf("записан пример плана {file}", {{"file", o.plan}}));
  return 0;
}

// Failed or missing combinations are only counted in the message and still give 0; status 1 comes
// from a PlanError, such as a report file that cannot be written.
int run_report(const survey::Plan& plan, const SurveyOptions& o) {
  survey::ReportSettings settings;
  settings.format = o.format;
  settings.lang = o.lang;
  try {
    const survey::ReportFiles r = survey::write_report(plan, settings);
    std::cout << "namelinks survey: "
              << trf("отчёт {table}, обзор {page}: находок {findings} в группах {groups}; комбинаций готово {done}, "
                     "с ошибкой {failed}, не посчитано {missing}",
                     {{"table", survey::shown_path(r.table)},
                      {"page", survey::shown_path(r.page)},
                      {"findings", std::to_string(r.findings)},
                      {"groups", std::to_string(r.groups)},
                      {"done", std::to_string(r.combinations_done)},
                      {"failed", std::to_string(r.combinations_failed)},
                      {"missing", std::to_string(r.combinations_missing)}})
              << "\n";
    return 0;
  } catch (const survey::PlanError& e) {
    tell(std::string("namelinks survey report: ") + e.what());
    return 1;
  }
}

// Seconds with two decimals, the separator of the language (0,38 / 0.38).
std::string seconds_text(double s) { return fixed_text(s, 2); }

int run_survey(const survey::Plan& plan, const SurveyOptions& o) {
  const int32_t jobs = o.jobs > 0 ? o.jobs : survey::usable_cpus();
  // Descriptor 2 is standard error: the last argument tells whether it is a terminal,
  // independently of std::cout, which may be redirected.
  const survey::PoolSummary s =
      survey::run_pool(plan, plan.file, jobs, survey::this_program(), std::cout, isatty(2) != 0);
  std::cout << "namelinks survey: "
            << trf("комбинаций {total}: готово {done}, уже было готово {already}, с ошибкой {failed}; время "
                   "{wall} с, сумма времён заданий {sum} с, заданий одновременно {jobs}",
                   {{"total", std::to_string(s.total)},
                    {"done", std::to_string(s.done)},
                    {"already", std::to_string(s.already_done)},
                    {"failed", std::to_string(s.failed)},
                    {"wall", seconds_text(s.wall_seconds)},
                    {"sum", seconds_text(s.job_seconds)},
                    {"jobs", std::to_string(jobs)}})
            << "\n"
            << std::flush;
  // Tested before the failures, so an interrupted run gives 130 (128 plus SIGINT's number 2) even
  // if combinations failed, and writes no report.
  if (s.interrupted) {
    tell("namelinks survey: " + tr("прервано; прерванные комбинации пересчитаются при следующем запуске"));
    return 130;
  }
  int status = s.failed > 0 ? 1 : 0;
  // One finished combination, from this run or an earlier one, is enough for a report. With 3 done
  // and 7 failed the report is written and the status is still 1; with all 10 failed there is
  // none.
  if (!o.no_report && s.done + s.already_done > 0) {
    // A report that fails raises the status to 1; one that succeeds must not clear a 1 left by
    // failed combinations.
    if (run_report(plan, o) != 0) status = 1;
  }
  return status;
}

int run_one(const survey::Plan& plan, const SurveyOptions& o) {
  // INDEX is a position in this list, so a number means the same combination in separate calls
  // only while the plan gives the same list.
  const std::vector<survey::Combination> all = survey::combinations(plan);
  // The test below 1 must stay: 0 would pass the size comparison, and subtracting 1 from it as
  // size_t would wrap round. With 12 combinations, 1 to 12 are accepted.
  if (o.index < 1 || size_t(o.index) > all.size()) {
    tell("namelinks survey run-one: " + trf("номер {index} вне 1..{count}",
                                            {{"index", std::to_string(o.index)}, {"count", std::to_string(all.size())}}));
    return 2;
  }
  const survey::Combination& c = all[size_t(o.index) - 1];
  const survey::JobOutcome r = survey::run_job(plan, c);
  const std::string head =
      "namelinks survey: " + trf("комбинация {index}/{count}", {{"index", std::to_string(c.index)}, {"count", std::to_string(all.size())}}) + " ";
  const std::string folder = survey::shown_path(survey::combination_folder(plan, c));
  switch (r.kind) {
    case survey::JobOutcome::Kind::done:
      std::cout << head << trf("готово: {folder}", {{"folder", folder}}) << "\n";
      return 0;
    case survey::JobOutcome::Kind::already_done:
      std::cout << head << trf("уже готово: {name}", {{"name", folder}}) << "\n";
      return 0;
    // Busy gives 1, not 0, because this call has produced no result for the combination.
    case survey::JobOutcome::Kind::busy:
      tell(head + folder + ": " + r.reason);
      return 1;
    case survey::JobOutcome::Kind::failed:
      break;
  }
  tell(head + trf("ошибка: {folder}: {reason}", {{"folder", folder}, {"reason", r.reason}}));
  return 1;
}

int run_jobs(const survey::Plan& plan, const SurveyOptions& o) {
  survey::JobsSettings settings;
  settings.program = o.program.empty() ? survey::this_program() : path(o.program);
  settings.threads = o.threads;
  std::error_code ec;
  // The Slurm script's output files go there; it must exist before sbatch.
  survey::fs::create_directories(survey::jobs_folder(plan), ec);
  std::cout << (o.slurm ? survey::slurm_script(plan, settings) : survey::jobs_lines(plan, settings)) << std::flush;
  // The flush above makes a failed write, for example into a redirected file on a full disk,
  // visible in the stream state here.
  return std::cout ? 0 : 1;
}

}  // namespace

// The callbacks keep a reference to status, so the caller's variable must outlive the parsing of
// app.
void add_survey_command(CLI::App& app, int& status) {
  // The options are bound to fields of this object and parsed after this function has returned.
  // The callbacks hold copies of the pointer, which keep it alive as long as app keeps them.
  auto o = std::make_shared<SurveyOptions>();
  CLI::App* cmd = app.add_subcommand(
      "survey", tr("Серия расчётов по плану: много списков и наборов параметров сразу, на этой машине или на "
                   "кластере"));
  // Must come before the subcommands are added: CLI11 copies the parent's help flag into a
  // subcommand when it is created.
  cmd->set_help_flag("-h,--help", tr("показать эту справку"));
  // Exactly one subcommand per call, so those bound to the same field, such as plan or format,
  // never compete for it.
  cmd->require_subcommand(1, 1);
  cmd->footer(
      tr("План - файл TOML: рабочие и связывающие списки, сетка параметров (np, k, AVL, istep, упрощение,\n"
         "веса), правило порогов, проходы матрицы, перестановочный тест. namelinks survey init ПЛАН\n"
         "пишет пример с пояснениями.\n"
         "\n"
         "Код завершения: 0 готово, 1 план не годится или комбинация с ошибкой, 2 ошибка в командной\n"
         "строке, 130 прервано.\n"));
  const std::string plan_file = tr("файл плана");
  const std::string plan_word = tr("ПЛАН");

  CLI::App* init = cmd->add_subcommand("init", tr("записать пример плана с пояснениями"));
  // No ExistingFile check here, unlike the other subcommands, since init normally creates the
  // file.
  init->add_option("PLAN", o->plan, plan_file)->type_name(plan_word)->required();
  init->add_flag("--force", o->force, tr("заменить существующий файл"));
  init->callback([o, &status] { status = run_init(*o); });

  CLI::App* run = cmd->add_subcommand("run", tr("посчитать все комбинации плана, которые ещё не готовы, и написать отчёт"));
  run->add_option("PLAN", o->plan, plan_file)->type_name(plan_word)->required()->check(CLI::ExistingFile);
  run->add_option("--jobs,-j", o->jobs, tr("заданий одновременно, по умолчанию число доступных ядер"))
      ->check(CLI::Range(1, 1024));
  run->add_flag("--no-report", o->no_report, tr("не писать отчёт в конце"));
  run->add_option("--format", o->format, tr("формат таблицы отчёта: tsv (по умолчанию), csv, json"))
      ->check(CLI::IsMember({"tsv", "csv", "json"}));
  run->add_option("--lang", o->lang, tr("язык страницы обзора: ru (по умолчанию), en"))
      ->check(CLI::IsMember({"ru", "en"}));
  run->callback([o, &status] {
    // Without a usable plan, status already holds the 1 set by plan_or_say and is left alone.
    if (auto plan = plan_or_say(o->plan, status)) status = run_survey(*plan, *o);
  });

  CLI::App* one = cmd->add_subcommand("run-one", tr("посчитать одну комбинацию плана, номер от 1"));
  one->add_option("PLAN", o->plan, plan_file)->type_name(plan_word)->required()->check(CLI::ExistingFile);
  one->add_option("INDEX", o->index, tr("номер комбинации"))->required();
  one->callback([o, &status] {
    if (auto plan = plan_or_say(o->plan, status)) status = run_one(*plan, *o);
  });

  CLI::App* jobs = cmd->add_subcommand(
      "jobs", tr("напечатать по команде на комбинацию для GNU parallel или, с --slurm, скрипт sbatch --array"));
  jobs->add_option("PLAN", o->plan, plan_file)->type_name(plan_word)->required()->check(CLI::ExistingFile);
  jobs->add_flag("--slurm", o->slurm, tr("скрипт массива заданий Slurm"));
  jobs->add_option("--program", o->program, tr("namelinks в командах, по умолчанию путь этой программы"));
  jobs->add_option("--threads", o->threads, tr("NAMELINKS_THREADS каждого задания (со --slurm и --cpus-per-task)"))
      ->check(CLI::Range(1, 1024));
  jobs->callback([o, &status] {
    if (auto plan = plan_or_say(o->plan, status)) status = run_jobs(*plan, *o);
  });

  CLI::App* report = cmd->add_subcommand("report", tr("таблица находок всех комбинаций и страница обзора"));
  report->add_option("PLAN", o->plan, plan_file)->type_name(plan_word)->required()->check(CLI::ExistingFile);
  report->add_option("--format", o->format, tr("формат таблицы отчёта: tsv (по умолчанию), csv, json"))
      ->check(CLI::IsMember({"tsv", "csv", "json"}));
  report->add_option("--lang", o->lang, tr("язык страницы обзора: ru (по умолчанию), en"))
      ->check(CLI::IsMember({"ru", "en"}));
  report->callback([o, &status] {
    if (auto plan = plan_or_say(o->plan, status)) status = run_report(*plan, *o);
  });
  // Each command's help flag among its other options (CLI11 would head it
  // with its own "Options").
  for (CLI::App* sub : cmd->get_subcommands({})) {
    // The loop must follow the last add_subcommand. The empty filter in get_subcommands makes
    // CLI11 return every registered subcommand; without an argument it returns only those already
    // parsed, none at this point.
    if (CLI::Option* help = sub->get_help_ptr()) help->group(tr("Параметры"));
  }
}

}  // namespace nl
