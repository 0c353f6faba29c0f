// `namelinks survey`: init, run, run-one, jobs and report.
#include <CLI/CLI.hpp>
#include <unistd.h>

#include <fstream>
#include <iostream>
#include <memory>

#include "io/terminal.hpp"
#include "survey/job.hpp"
#include "survey/jobs_file.hpp"
#include "survey/plan.hpp"
#include "survey/pool.hpp"
#include "survey/process.hpp"
#include "survey/report.hpp"

namespace nl {

namespace {

using survey::fs::path;

struct SurveyOptions {
  std::string plan;
  int32_t jobs = 0;
  int32_t index = 0;
  bool force = false;
  bool slurm = false;
  bool no_report = false;
  std::string program;
  int32_t threads = 0;
  std::string format = "tsv";
  std::string lang;
};

void tell(const std::string& utf8) { say_to_person(utf8 + "\n"); }

// Reads the plan; nullopt (after the message, status 1) when it cannot be used.
std::optional<survey::Plan> plan_or_say(const std::string& file, int& status) {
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
  if (survey::fs::exists(o.plan, ec) && !o.force) {
    tell("namelinks survey init: " + o.plan + " уже есть; заменить: --force (" + o.plan +
         " exists; --force replaces it)");
    return 1;
  }
  std::ofstream out(o.plan, std::ios::binary | std::ios::trunc);
  out << survey::example_plan();
  out.close();
  if (!out) {
    tell("namelinks survey init: " + o.plan + ": файл не записывается (cannot write the file)");
    return 1;
  }
  tell("namelinks survey init: записан пример плана " + o.plan + " (wrote an example plan)");
  return 0;
}

int run_report(const survey::Plan& plan, const SurveyOptions& o) {
  survey::ReportSettings settings;
  settings.format = o.format;
  settings.lang = o.lang;
  try {
    const survey::ReportFiles r = survey::write_report(plan, settings);
    std::cout << "survey: отчёт (report) " << survey::shown_path(r.table) << ", обзор (overview) " << survey::shown_path(r.page)
              << ": находок " << r.findings << " в группах " << r.groups << ", комбинаций готово "
              << r.combinations_done << ", с ошибкой " << r.combinations_failed << ", не считано "
              << r.combinations_missing << "\n";
    return 0;
  } catch (const survey::PlanError& e) {
    tell(std::string("namelinks survey report: ") + e.what());
    return 1;
  }
}

int run_survey(const survey::Plan& plan, const SurveyOptions& o) {
  const int32_t jobs = o.jobs > 0 ? o.jobs : survey::usable_cpus();
  const path plan_file = plan.file;
  const survey::PoolSummary s =
      survey::run_pool(plan, plan_file, jobs, survey::this_program(), std::cout, isatty(2) != 0);
  char times[160];
  std::snprintf(times, sizeof times, "%.2f с, сумма времён заданий (sum of the jobs' times) %.2f с, заданий сразу (jobs at once) %d",
                s.wall_seconds, s.job_seconds, jobs);
  std::cout << "survey: комбинаций (combinations) " << s.total << ": готово (done) " << s.done
            << ", уже было готово (already done) " << s.already_done << ", с ошибкой (failed) " << s.failed
            << "; время (wall time) " << times << "\n"
            << std::flush;
  if (s.interrupted) {
    tell("namelinks survey: прервано; прерванные комбинации пересчитаются при следующем запуске (interrupted; "
         "the interrupted combinations are redone by the next run)");
    return 130;
  }
  int status = s.failed > 0 ? 1 : 0;
  if (!o.no_report && s.done + s.already_done > 0) {
    if (run_report(plan, o) != 0) status = 1;
  }
  return status;
}

int run_one(const survey::Plan& plan, const SurveyOptions& o) {
  const std::vector<survey::Combination> all = survey::combinations(plan);
  if (o.index < 1 || size_t(o.index) > all.size()) {
    tell("namelinks survey run-one: номер " + std::to_string(o.index) + " вне 1.." + std::to_string(all.size()) +
         " (the index is outside the plan's combinations)");
    return 2;
  }
  const survey::Combination& c = all[size_t(o.index) - 1];
  const survey::JobOutcome r = survey::run_job(plan, c);
  const std::string head =
      "survey: комбинация (combination) " + std::to_string(c.index) + "/" + std::to_string(all.size()) + " ";
  switch (r.kind) {
    case survey::JobOutcome::Kind::done:
      std::cout << head << "готово (done): " << survey::shown_path(combination_folder(plan, c)) << "\n";
      return 0;
    case survey::JobOutcome::Kind::already_done:
      std::cout << head << "уже готово (already done): " << survey::shown_path(combination_folder(plan, c)) << "\n";
      return 0;
    case survey::JobOutcome::Kind::busy:
      tell(head + survey::shown_path(combination_folder(plan, c)) + ": " + r.reason);
      return 1;
    case survey::JobOutcome::Kind::failed:
      break;
  }
  tell(head + "ошибка (failed): " + survey::shown_path(combination_folder(plan, c)) + ": " + r.reason);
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
  return std::cout ? 0 : 1;
}

}  // namespace

void add_survey_command(CLI::App& app, int& status) {
  auto o = std::make_shared<SurveyOptions>();
  CLI::App* cmd = app.add_subcommand(
      "survey",
      "Серия расчётов по плану: много списков и наборов параметров сразу, на этой машине или на\n"
      "кластере (a survey: many lists and parameter sets in one go, on this machine or a cluster)");
  cmd->require_subcommand(1, 1);
  cmd->footer(
      "План - файл TOML: рабочие и связующие списки, сетка параметров (np, k, AVL, istep, упрощение,\n"
      "веса), правило порогов, проходы матрицы, перестановочный тест. namelinks survey init PLAN\n"
      "пишет пример с пояснениями.\n"
      "\n"
      "The plan is a TOML file: the working and linking lists, the grid of parameters (np, k, AVL,\n"
      "istep, simplification, weights), the threshold rule, the matrix passes, the permutation\n"
      "test. namelinks survey init PLAN writes a commented example.\n"
      "\n"
      "Код завершения (exit status): 0 готово (done), 1 план не годится или комбинация с ошибкой\n"
      "(a plan that cannot be used, or a failed combination), 2 ошибка в командной строке (wrong\n"
      "command line), 130 прервано (interrupted).\n");

  CLI::App* init = cmd->add_subcommand("init", "записать пример плана с пояснениями (write a commented example plan)");
  init->add_option("PLAN", o->plan, "файл плана (the plan file)")->required();
  init->add_flag("--force", o->force, "заменить существующий файл (replace an existing file)");
  init->callback([o, &status] { status = run_init(*o); });

  CLI::App* run = cmd->add_subcommand(
      "run", "посчитать все комбинации плана, которые ещё не готовы (run every combination not done yet)");
  run->add_option("PLAN", o->plan, "файл плана (the plan file)")->required()->check(CLI::ExistingFile);
  run->add_option("--jobs,-j", o->jobs, "заданий одновременно, по умолчанию число ядер (jobs at once, default: the cores)")
      ->check(CLI::Range(1, 1024));
  run->add_flag("--no-report", o->no_report, "не писать отчёт в конце (write no report at the end)");
  run->add_option("--format", o->format, "формат таблицы отчёта: tsv, csv, json (the report table's format)")
      ->check(CLI::IsMember({"tsv", "csv", "json"}));
  run->add_option("--lang", o->lang, "язык страницы обзора: ru, en (the overview page's language)")
      ->check(CLI::IsMember({"ru", "en"}));
  run->callback([o, &status] {
    if (auto plan = plan_or_say(o->plan, status)) status = run_survey(*plan, *o);
  });

  CLI::App* one = cmd->add_subcommand(
      "run-one", "посчитать одну комбинацию плана, номер от 1 (run one combination of the plan, counted from 1)");
  one->add_option("PLAN", o->plan, "файл плана (the plan file)")->required()->check(CLI::ExistingFile);
  one->add_option("INDEX", o->index, "номер комбинации (the combination's index)")->required();
  one->callback([o, &status] {
    if (auto plan = plan_or_say(o->plan, status)) status = run_one(*plan, *o);
  });

  CLI::App* jobs = cmd->add_subcommand(
      "jobs",
      "напечатать по команде на комбинацию для GNU parallel или, с --slurm, скрипт sbatch --array\n"
      "(print one command per combination for GNU parallel, or with --slurm an sbatch --array script)");
  jobs->add_option("PLAN", o->plan, "файл плана (the plan file)")->required()->check(CLI::ExistingFile);
  jobs->add_flag("--slurm", o->slurm, "скрипт массива заданий Slurm (a Slurm job array script)");
  jobs->add_option("--program", o->program,
                   "namelinks в командах, по умолчанию путь этой программы (the namelinks the commands name, "
                   "default: the path of this program)");
  jobs->add_option("--threads", o->threads,
                   "NAMELINKS_THREADS каждого задания (с --slurm: --cpus-per-task) (each job's threads)")
      ->check(CLI::Range(1, 1024));
  jobs->callback([o, &status] {
    if (auto plan = plan_or_say(o->plan, status)) status = run_jobs(*plan, *o);
  });

  CLI::App* report = cmd->add_subcommand(
      "report", "таблица находок всех комбинаций и страница обзора (the findings of every combination and the "
                "overview page)");
  report->add_option("PLAN", o->plan, "файл плана (the plan file)")->required()->check(CLI::ExistingFile);
  report->add_option("--format", o->format, "формат таблицы: tsv, csv, json, по умолчанию tsv (the table's format)")
      ->check(CLI::IsMember({"tsv", "csv", "json"}));
  report->add_option("--lang", o->lang, "язык страницы обзора: ru (по умолчанию), en (the overview page's language)")
      ->check(CLI::IsMember({"ru", "en"}));
  report->callback([o, &status] {
    if (auto plan = plan_or_say(o->plan, status)) status = run_report(*plan, *o);
  });
}

}  // namespace nl
