#include "survey/job.hpp"

#include <sys/file.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>

#include "io/terminal.hpp"
#include "tools/check.hpp"
#include "tools/import_table.hpp"
#include "survey/process.hpp"
#include "viewer/cli.hpp"
#include "viewer/figures/histogram.hpp"

namespace nl::survey {

namespace {

// A failure of one step, with its reason in Russian and in English.
struct JobFailure {
  std::string ru, en;
};

std::string read_all(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void write_all(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << bytes;
  out.close();
  if (!out) throw JobFailure{p.string() + ": файл не записывается", p.string() + ": cannot write the file"};
}

// The lock of one job, so that two engines never run the same job at once:
// an advisory flock on ".jobs/<name>.lock", taken without waiting.
class JobLock {
 public:
  explicit JobLock(const fs::path& file) {
    fd_ = open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    held_ = fd_ >= 0 && flock(fd_, LOCK_EX | LOCK_NB) == 0;
  }
  ~JobLock() {
    if (fd_ >= 0) close(fd_);
  }
  JobLock(const JobLock&) = delete;
  JobLock& operator=(const JobLock&) = delete;
  bool held() const { return held_; }

 private:
  int fd_ = -1;
  bool held_ = false;
};

// The list file of a plan's list in the folder: imported from its table as
// `namelinks import` does, or copied.
void make_list(const ListSource& s, int32_t capacity, const fs::path& target) {
  if (!s.list.empty()) {
    std::error_code ec;
    fs::copy_file(s.list, target, fs::copy_options::overwrite_existing, ec);
    if (ec) {
      throw JobFailure{s.list.string() + ": файл списка не копируется (" + ec.message() + ")",
                       s.list.string() + ": the list file cannot be copied (" + ec.message() + ")"};
    }
    return;
  }
  std::ifstream in(s.table, std::ios::binary);
  if (!in) {
    throw JobFailure{s.table.string() + ": таблица не открывается", s.table.string() + ": the table cannot be opened"};
  }
  std::ostringstream bytes;
  bytes << in.rdbuf();
  ImportSettings settings;
  settings.number = s.number;
  settings.title = s.title;
  settings.capacity = capacity;
  settings.yo_to_e = s.yo_to_e;
  settings.table_name = s.table.filename().string();
  const ImportResult r = convert_table(bytes.str(), settings);
  if (r.list.empty()) {
    JobFailure f{s.table.string() + ": таблица не импортируется", s.table.string() + ": the table is refused by the import"};
    for (const ImportProblem& p : r.problems) {
      const std::string line = p.line > 0 ? ", строка " + std::to_string(p.line) : "";
      const std::string line_en = p.line > 0 ? ", line " + std::to_string(p.line) : "";
      f.ru += "; " + s.table.filename().string() + line + ": " + p.russian;
      f.en += "; " + s.table.filename().string() + line_en + ": " + p.english;
    }
    throw f;
  }
  write_all(target, r.list);
}

std::string parameter_file(const Combination& c) {
  const std::string lines[] = {
      "Parameters of survey combination " + std::to_string(c.index) + ": " + c.name,
      "# np", std::to_string(c.np),
      "# k", std::to_string(c.k),
      "# AVL", avl_text(c.avl),
      "# istep", std::to_string(c.istep)};
  std::string text;
  for (const std::string& l : lines) text += l + "\r\n";
  return text;
}

// One run of the program in the folder with the dialogue's answers. The
// run's console goes to "console.txt", its words for people to
// "console-errors.txt". A stop on a failure or an input or output failure
// is a failure of the job, with the run's last console line and its
// explanation as the reason.
void run_program(const fs::path& program, const fs::path& folder, const std::string& answers) {
  const fs::path answers_file = folder / "answers.txt";
  write_all(answers_file, answers);
  ChildSetup s;
  s.argv = {program.string()};
  s.folder = folder;
  s.input = answers_file;
  s.output = folder / "console.txt";
  s.errors = folder / "console-errors.txt";
  s.env = {"NAMELINKS_STRICT=1", "NAMELINKS_CONSOLE=cp866"};
  const int status = run_child(s);
  if (status == 0) return;
  std::string console = cp866_to_utf8(read_all(s.output));
  while (!console.empty() && (console.back() == '\n' || console.back() == '\r' || console.back() == ' ')) {
    console.pop_back();
  }
  const std::string last = console.substr(console.find_last_of('\n') + 1);
  std::string words = cp866_to_utf8(read_all(s.errors));
  while (!words.empty() && words.back() == '\n') words.pop_back();
  for (char& ch : words) {
    if (ch == '\n') ch = ' ';
  }
  const std::string code = std::to_string(status);
  throw JobFailure{"расчёт namelinks окончен с кодом " + code + ": " + last + (words.empty() ? "" : "; " + words),
                   "the namelinks run ended with status " + code + ": " + last + (words.empty() ? "" : "; " + words)};
}

// A command of namelinks-view in-process (the same code as the viewer's own
// command line); its output to `output`, its messages to `messages`.
void run_viewer(const std::vector<std::string>& args, const fs::path& output, const fs::path& messages) {
  std::ostringstream out, err;
  const int status = view::run_cli(args, out, err);
  if (!output.empty()) write_all(output, out.str());
  write_all(messages, err.str());
  if (status != 0) {
    std::string words = err.str();
    while (!words.empty() && words.back() == '\n') words.pop_back();
    for (char& ch : words) {
      if (ch == '\n') ch = ' ';
    }
    std::string command = "namelinks-view";
    for (const std::string& a : args) command += " " + a;
    throw JobFailure{command + ": код " + std::to_string(status) + ": " + words,
                     command + ": status " + std::to_string(status) + ": " + words};
  }
}

void do_job(const Plan& plan, const Combination& c, const fs::path& program, const fs::path& folder) {
  const ListSource& working = plan.working[c.working];
  const ListSource& linking = plan.linking[c.linking];
  make_list(working, 7699, folder / "rv-spsk-1.TXT");
  make_list(linking, 8999, folder / "rv-spsk-2.TXT");
  for (const char* name : {"azbuka-mal.TXT", "azbuka-bol.TXT", "azbuka_win.txt", "azbuka_dos.txt"}) {
    std::error_code ec;
    fs::copy_file(plan.alphabets / name, folder / name, fs::copy_options::overwrite_existing, ec);
    if (ec) {
      const std::string f = (plan.alphabets / name).string();
      throw JobFailure{f + ": таблица букв не копируется (" + ec.message() + ")",
                       f + ": the letter table cannot be copied (" + ec.message() + ")"};
    }
  }
  write_all(folder / "rv-param.txt", parameter_file(c));

  // The check, as `namelinks check` gives it; an error ends the job before
  // the run. With suggested thresholds the threshold file is written only
  // before the pass, so its absence here is no fault.
  const bool suggested = plan.thresholds.kind == ThresholdRule::Kind::suggest;
  CheckResult checked = check_folder(folder.string());
  std::erase_if(checked.findings,
                [&](const Finding& f) { return suggested && f.kind == "check.porog_missing"; });
  write_all(folder / "check.txt", finding_lines(checked));
  if (checked.errors() > 0) {
    std::string first;
    for (const Finding& f : checked.findings) {
      if (f.error) {
        first = f.file + (f.record > 0 ? ":" + std::to_string(f.record) : "") + " (" + f.kind + ")";
        break;
      }
    }
    throw JobFailure{"namelinks check: ошибок " + std::to_string(checked.errors()) + ", первая: " + first +
                         " (см. check.txt)",
                     "namelinks check: " + std::to_string(checked.errors()) + " errors, the first: " + first +
                         " (see check.txt)"};
  }

  // The run up to the histogram, then one matrix pass per threshold
  // setting: thresholds, pass, tables.
  const std::string modes = std::to_string(c.simplification) + "\n" + std::to_string(c.weights) + "\n";
  run_program(program, folder, modes + "2\n");
  std::string done = "combination\t" + std::to_string(c.index) + "\t" + c.name + "\n";
  for (size_t p = 1; p <= plan.thresholds.passes(); ++p) {
    const std::string n = std::to_string(p);
    std::string setting;
    if (suggested) {
      const int32_t bp = plan.thresholds.tails_bp[p - 1];
      const std::string tail = view::format_share(bp);
      std::vector<std::string> args = {"--write-thresholds", "--tail", tail};
      if (plan.thresholds.one) args.push_back("--one");
      args.push_back(folder.string());
      // What the command prints is the file it wrote, named by its path:
      // the file itself is kept below instead.
      run_viewer(args, {}, folder / ("thresholds-" + n + ".log"));
      setting = "tail " + tail + (plan.thresholds.one ? " one" : "");
    } else {
      const fs::path& f = plan.thresholds.files[p - 1];
      std::error_code ec;
      fs::copy_file(f, folder / "rv-porog.txt", fs::copy_options::overwrite_existing, ec);
      if (ec) {
        throw JobFailure{f.string() + ": файл порогов не копируется (" + ec.message() + ")",
                         f.string() + ": the threshold file cannot be copied (" + ec.message() + ")"};
      }
      setting = "file " + f.filename().string();
    }
    // The pass's thresholds, kept for the pass after the next one has
    // replaced rv-porog.txt.
    {
      std::error_code ec;
      fs::copy_file(folder / "rv-porog.txt", folder / ("thresholds-" + n + ".txt"),
                    fs::copy_options::overwrite_existing, ec);
    }
    run_program(program, folder, modes + "1\n2\n");
    run_viewer({"--stretches", folder.string()}, folder / ("stretches-" + n + ".tsv"),
               folder / ("stretches-" + n + ".log"));
    run_viewer({"--repeats", folder.string()}, folder / ("repeats-" + n + ".tsv"),
               folder / ("repeats-" + n + ".log"));
    done += "pass\t" + n + "\t" + setting + "\tstretches-" + n + ".tsv\trepeats-" + n + ".tsv\n";
  }
  write_all(folder / kDoneFile, done);
}

}  // namespace

fs::path combination_folder(const Plan& plan, const Combination& c) { return plan.folder / c.name; }
fs::path jobs_folder(const Plan& plan) { return plan.folder / kJobsFolder; }

bool job_done(const Plan& plan, const Combination& c) {
  std::error_code ec;
  return fs::is_regular_file(combination_folder(plan, c) / kDoneFile, ec);
}

std::string job_failure(const Plan& plan, const Combination& c) {
  const fs::path f = combination_folder(plan, c) / kFailedFile;
  std::error_code ec;
  if (!fs::is_regular_file(f, ec)) return {};
  std::string text = read_all(f);
  while (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

JobOutcome run_job(const Plan& plan, const Combination& c, const fs::path& program) {
  const auto start = std::chrono::steady_clock::now();
  JobOutcome outcome;
  std::error_code ec;
  fs::create_directories(jobs_folder(plan), ec);
  JobLock lock(jobs_folder(plan) / (c.name + ".lock"));
  if (!lock.held()) {
    outcome.kind = JobOutcome::Kind::busy;
    outcome.reason = "комбинацию уже считает другой процесс (the combination is being run by another process)";
    return outcome;
  }
  const fs::path folder = combination_folder(plan, c);
  if (job_done(plan, c)) {
    outcome.kind = JobOutcome::Kind::already_done;
    return outcome;
  }
  // An interrupted or failed job is redone from its start.
  fs::remove_all(folder, ec);
  fs::create_directories(folder, ec);
  if (ec) {
    outcome.reason = folder.string() + ": папка не создаётся (the folder cannot be made): " + ec.message();
    return outcome;
  }
  try {
    do_job(plan, c, program, folder);
    outcome.kind = JobOutcome::Kind::done;
  } catch (const JobFailure& f) {
    outcome.reason = f.ru + "\n(" + f.en + ")";
    std::ofstream(folder / kFailedFile, std::ios::binary) << outcome.reason << "\n";
  }
  outcome.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return outcome;
}

}  // namespace nl::survey
