#include "survey/job.hpp"

#include <sys/file.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "api/run.hpp"
#include "io/texts.hpp"
#include "matrix/threshold_suggestion.hpp"
#include "io/utf8.hpp"
#include "tools/check.hpp"
#include "tools/import_table.hpp"
#include "viewer/cli.hpp"
#include "viewer/figures/histogram.hpp"

namespace nl::survey {

namespace {

// A failure of one step, with its reason (in the language of the texts).
struct JobFailure {
  std::string reason;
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
  if (!out) throw JobFailure{trf("{file}: файл не записывается", {{"file", p.string()}})};
}

// What a finished job was made from, as one line of its done file: a
// 64-bit FNV-1a hash of the bytes of its two lists (tables or list files),
// the letter tables and the threshold files, and of the plan's settings of
// the thresholds and the test. A job whose inputs changed since is not done.
std::string inputs_line(const Plan& plan, const Combination& c) {
  uint64_t h = 1469598103934665603ull;
  auto add = [&](const std::string& bytes) {
    for (unsigned char ch : bytes) {
      h ^= ch;
      h *= 1099511628211ull;
    }
    h ^= 0xff;  // a separator, so that "ab"+"c" and "a"+"bc" differ
    h *= 1099511628211ull;
  };
  for (const ListSource* l : {&plan.working[c.working], &plan.linking[c.linking]}) {
    add(read_all(l->table.empty() ? l->list : l->table));
    add(std::to_string(l->number) + "\n" + l->title + "\n" + (l->yo_to_e ? "1" : "0"));
  }
  for (const char* name : {"azbuka-mal.TXT", "azbuka-bol.TXT", "azbuka_win.txt", "azbuka_dos.txt"}) {
    add(read_all(plan.alphabets / name));
  }
  std::string settings = plan.thresholds.kind == ThresholdRule::Kind::suggest ? "suggest" : "file";
  for (int32_t t : plan.thresholds.tails_bp) settings += " " + std::to_string(t);
  settings += plan.thresholds.one ? " one" : "";
  for (const fs::path& f : plan.thresholds.files) add(read_all(f));
  settings += " permutations " + std::to_string(plan.permutations) + " seed " + std::to_string(plan.seed);
  add(settings);
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(h));
  return std::string("inputs\t") + hex + "\n";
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
      throw JobFailure{trf("{file}: файл списка не копируется ({why})", {{"file", s.list.string()}, {"why", ec.message()}})};
    }
    return;
  }
  std::ifstream in(s.table, std::ios::binary);
  if (!in) {
    throw JobFailure{trf("{file}: таблица не открывается", {{"file", s.table.string()}})};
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
    JobFailure f{trf("{file}: таблица не импортируется", {{"file", s.table.string()}})};
    for (const ImportProblem& p : r.problems) {
      const std::string line =
          p.line > 0 ? ", " + trf("строка {line}", {{"line", std::to_string(p.line)}}) : std::string();
      f.reason += "; " + s.table.filename().string() + line + ": " + p.text;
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

// A stop or an I/O failure of the run as the reason of the job's failure:
// the program's own message (its texts are CP1251) and, where there is one,
// what the explanation for people is about.
JobFailure run_failure(const api::RunError& e) {
  std::string message = code_page_to_utf8(kCp1251UpperHalf, e.what());
  while (!message.empty() && (message.back() == ' ' || message.back() == '\n' || message.back() == '\r')) {
    message.pop_back();
  }
  std::string where;
  if (!e.why.file.empty()) {
    where = " (" + e.why.file +
            (e.why.record > 0 ? ", " + trf("строка {line}", {{"line", std::to_string(e.why.record)}}) : "") + ")";
  }
  return JobFailure{(e.is_stop ? trf("расчёт остановлен: {message}", {{"message", message}})
                               : trf("ошибка ввода-вывода: {message}", {{"message", message}})) +
                    where};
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
    throw JobFailure{trf("{command}: код завершения {status}: {words}",
                         {{"command", command}, {"status", std::to_string(status)}, {"words", words}})};
  }
}

void do_job(const Plan& plan, const Combination& c, const fs::path& folder) {
  const ListSource& working = plan.working[c.working];
  const ListSource& linking = plan.linking[c.linking];
  make_list(working, 7699, folder / "rv-spsk-1.TXT");
  make_list(linking, 8999, folder / "rv-spsk-2.TXT");
  for (const char* name : {"azbuka-mal.TXT", "azbuka-bol.TXT", "azbuka_win.txt", "azbuka_dos.txt"}) {
    std::error_code ec;
    fs::copy_file(plan.alphabets / name, folder / name, fs::copy_options::overwrite_existing, ec);
    if (ec) {
      const std::string f = (plan.alphabets / name).string();
      throw JobFailure{trf("{file}: таблица букв не копируется ({why})", {{"file", f}, {"why", ec.message()}})};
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
    throw JobFailure{"namelinks check: " + trnf("{n} ошибка, первая: {first} (см. check.txt)",
                                                "{n} ошибок, первая: {first} (см. check.txt)", checked.errors(),
                                                {{"first", first}})};
  }

  // The run through the library interface, its results written into the
  // folder under the program's own names (without the stage logs, which at
  // full capacity take hundreds of MB per combination): the preparation and
  // the histogram, then per threshold setting the thresholds, the matrix
  // pass and the findings tables.
  std::string done = "combination\t" + std::to_string(c.index) + "\t" + c.name + "\n" + inputs_line(plan, c);
  try {
    api::Settings settings;
    settings.simplification_mode = c.simplification;
    settings.weights_mode = c.weights == 2 ? 70 : 1;
    api::Output output;
    output.folder = folder.string();
    api::Run run = api::Run::prepare(api::Inputs::in_folder(folder.string()), settings, output);
    const api::Histogram histogram = run.histogram();
    {
      // The exact links, counted as the histogram page counts them.
      const PairClassCounts exact = run.class_counts({});
      std::string text;
      char field[32];
      for (int r = 0; r < kFileLinks; ++r) {
        for (int cl = 0; cl < kCoincidenceClasses; ++cl) {
          std::snprintf(field, sizeof field, " %8lld", static_cast<long long>(exact.by_link[size_t(cl)][size_t(r)]));
          text += field;
        }
        text += "\r\n";
      }
      write_all(folder / kExactLinksFile, text);
      // How alike the names are in each weight mode the page's rule reads
      // (the phonetic share only for a phonetic run).
      char shares[96];
      std::snprintf(shares, sizeof shares, "1\t%.17g\r\n", run.close_name_share(1));
      std::string close = shares;
      if (settings.weights_mode == 70) {
        std::snprintf(shares, sizeof shares, "70\t%.17g\r\n", run.close_name_share(70));
        close += shares;
      }
      write_all(folder / kCloseNamesFile, close);
    }
    for (size_t p = 1; p <= plan.thresholds.passes(); ++p) {
      const std::string n = std::to_string(p);
      std::string setting;
      if (suggested) {
        // The core's suggestion rule on the run's histogram, written as
        // namelinks-view --write-thresholds writes it.
        const int32_t bp = plan.thresholds.tails_bp[p - 1];
        FileHistogramCounts counts{};
        for (int cl = 0; cl < kCoincidenceClasses; ++cl) {
          for (int r = 0; r < kFileLinks; ++r) counts[size_t(cl)][size_t(r)] = (*histogram.smoothed)[size_t(cl)][size_t(r)];
        }
        const ThresholdSuggestion s = suggest_thresholds(counts, bp);
        write_all(folder / "rv-porog.txt", plan.thresholds.one ? view::porog_one_threshold(s)
                                                               : view::porog_three_groups(s));
        setting = "tail " + view::format_share(bp) + (plan.thresholds.one ? " one" : "");
      } else {
        const fs::path& f = plan.thresholds.files[p - 1];
        std::error_code ec;
        fs::copy_file(f, folder / "rv-porog.txt", fs::copy_options::overwrite_existing, ec);
        if (ec) {
          throw JobFailure{trf("{file}: файл порогов не копируется ({why})", {{"file", f.string()}, {"why", ec.message()}})};
        }
        setting = "file " + f.filename().string();
      }
      // The pass's thresholds, kept after the next pass has replaced
      // rv-porog.txt.
      {
        std::error_code ec;
        fs::copy_file(folder / "rv-porog.txt", folder / ("thresholds-" + n + ".txt"),
                      fs::copy_options::overwrite_existing, ec);
      }
      // The pass reads rv-porog.txt, as the program's pass does.
      run.pass();
      // The tables as namelinks-view gives them for the folder's latest pass.
      std::vector<std::string> test;
      if (plan.permutations > 0) {
        // Every finding with its p-value, not only those at p <= 0.05: the
        // report matches them across combinations.
        test = {"--permutations", std::to_string(plan.permutations), "--seed", std::to_string(plan.seed),
                "--max-p", "1"};
      }
      std::vector<std::string> stretches = {"--stretches"}, repeats = {"--repeats"};
      stretches.insert(stretches.end(), test.begin(), test.end());
      repeats.insert(repeats.end(), test.begin(), test.end());
      stretches.push_back(folder.string());
      repeats.push_back(folder.string());
      run_viewer(stretches, folder / ("stretches-" + n + ".tsv"), folder / ("stretches-" + n + ".log"));
      run_viewer(repeats, folder / ("repeats-" + n + ".tsv"), folder / ("repeats-" + n + ".log"));
      done += "pass\t" + n + "\t" + setting + "\tstretches-" + n + ".tsv\trepeats-" + n + ".tsv\n";
    }
  } catch (const api::RunError& e) {
    throw run_failure(e);
  }
  write_all(folder / kDoneFile, done);
}

}  // namespace

fs::path combination_folder(const Plan& plan, const Combination& c) { return plan.folder / c.name; }
fs::path jobs_folder(const Plan& plan) { return plan.folder / kJobsFolder; }

bool job_done(const Plan& plan, const Combination& c) {
  const std::string done = read_all(combination_folder(plan, c) / kDoneFile);
  return !done.empty() && done.find("\n" + inputs_line(plan, c)) != std::string::npos;
}

std::string job_failure(const Plan& plan, const Combination& c) {
  const fs::path f = combination_folder(plan, c) / kFailedFile;
  std::error_code ec;
  if (!fs::is_regular_file(f, ec)) return {};
  std::string text = read_all(f);
  while (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

JobOutcome run_job(const Plan& plan, const Combination& c) {
  const auto start = std::chrono::steady_clock::now();
  JobOutcome outcome;
  std::error_code ec;
  fs::create_directories(jobs_folder(plan), ec);
  JobLock lock(jobs_folder(plan) / (c.name + ".lock"));
  if (!lock.held()) {
    outcome.kind = JobOutcome::Kind::busy;
    outcome.reason = tr("комбинацию уже считает другой процесс");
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
    outcome.reason = trf("{folder}: папка не создаётся ({why})", {{"folder", folder.string()}, {"why", ec.message()}});
    return outcome;
  }
  try {
    do_job(plan, c, folder);
    outcome.kind = JobOutcome::Kind::done;
  } catch (const JobFailure& f) {
    outcome.reason = f.reason;
    std::ofstream(folder / kFailedFile, std::ios::binary) << outcome.reason << "\n";
  }
  outcome.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return outcome;
}

}  // namespace nl::survey
