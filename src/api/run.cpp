/*
 * Runs the program's stages as library calls: inputs are handed over as texts or paths under the
 * fixed names the stages open, and results come back as values. A Run is built by prepare (every
 * stage up to the normalisation) or by lists_only (the coded list alone), and both leave their
 * tables in one working state that the later calls read. Matrix passes may be repeated with new
 * thresholds, but only while the working list holds its prepared codes; reorder changes them and
 * must put them back first. Stage stops and I/O failures are turned into RunError where a stage is
 * run for a Run, whereas console_run lets them through to its caller.
 */
#include "api/run.hpp"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <filesystem>

#include "distance/20_d_01_DL_F.hpp"
#include "histogram/40_gistogram.hpp"
#include "histogram/41_norma.hpp"
#include "io/console.hpp"
#include "io/record_io.hpp"
#include "links/30_ncros_r_d.hpp"
#include "lists/10_uprcod.hpp"
#include "matrix/50_matrica.hpp"

namespace nl::api {
namespace {

namespace fs = std::filesystem;

// The file names the stages open, in the order of Inputs.
constexpr const char* kWorkingList = "rv-spsk-1.TXT";
constexpr const char* kLinkingList = "rv-spsk-2.TXT";
constexpr const char* kSmallLetters = "azbuka-mal.TXT";
constexpr const char* kCapitalLetters = "azbuka-bol.TXT";
constexpr const char* kParameters = "rv-param.txt";
constexpr const char* kThresholds = "rv-porog.txt";

// The preparation stages, in order, for the console program and for a Run.
struct PreparationStage {
  const char* name;
  // Also serves as the stage's identity: prepare compares it to know when the distance stage has
  // just ended.
  void (*run)(WorkingState&, Io&);
};
// The order matters, as later stages work on the tables left by earlier ones. Both prepare and
// console_run loop over this table, so a change here reaches both; lists_only calls the first
// stage directly.
constexpr PreparationStage kPreparation[] = {
    {"10_uprcod", unit_10_uprcod},
    {"20_d_01_DL_F", unit_20_d_01_DL_F},
    {"30_ncros_r_d", unit_30_ncros_r_d},
};

// An input under the name the stage opens: its text as it is given, or the
// file at its path (named by its path in every message).
void give(RunFiles& files, const char* name, const Input& input) {
  // The text wins when an input carries both a text and a path.
  if (input.text) {
    files.give_text(name, *input.text);
  } else {
    files.give_path(name, input.path);
  }
}

// The program's stop or I/O failure as the caller's error.
template <class F>
void as_run_error(F&& f) {
  // Only these two exception types are translated; anything else f throws passes through
  // unchanged. The flag given to RunError is true for a stop of the program and false for an I/O
  // failure.
  try {
    f();
  } catch (const StopRun& stop) {
    throw RunError(stop.has_text ? stop.message : std::string("Stop - Program terminated."), true, stop.why);
  } catch (const IoFailure& failure) {
    throw RunError(failure.what(), false, failure.why);
  }
}

// Gives the whole pages inside [p, p + n) back to the system; they read as
// zero afterwards (private anonymous memory, as the working state is).
void release_pages(void* p, size_t n) {
  // The start is rounded up and the end down, so bytes of neighbouring fields that share a page
  // are never wiped. With 4096-byte pages, p = 5000 and n = 10000 give from = 8192 and to = 12288:
  // one page goes back and the partial pages at both ends keep their values.
  const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
  const uintptr_t from = (uintptr_t(p) + page - 1) / page * page;
  const uintptr_t to = (uintptr_t(p) + n) / page * page;
  if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTNEED);
}

// Share of the (working name, linking name) pairs with a closeness above zero, codes counted from
// 1. With 2 working and 3 linking names and 3 positive cells it is 3 / 6 = 0.5; an empty list
// gives 0. The product is formed in double, so it cannot overflow 32 bits.
double share_of_close(const WorkingState& s) {
  const int32_t w = s.lists.koldif_1, l = s.lists.koldif_2;
  int64_t close = 0;
  for (int32_t i = 1; i <= w; ++i)
    for (int32_t j = 1; j <= l; ++j) close += s.distance.name_closeness[i][j] > 0.0f;
  return w > 0 && l > 0 ? double(close) / (double(w) * l) : 0.0;
}

// A file that cannot be opened gives an empty text, and a read error ends the text at what was
// read so far; neither throws.
std::string read_file(const std::string& path) {
  std::string text;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return text;
  char buf[1 << 16];
  for (;;) {
    const ssize_t got = ::read(fd, buf, sizeof buf);
    // A signal may interrupt the read before any byte arrives; that is no end of file, so the read
    // is repeated.
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    text.append(buf, size_t(got));
  }
  ::close(fd);
  return text;
}

}  // namespace

Inputs Inputs::in_folder(const std::string& folder) {
  auto at = [&](const char* name) { return Input::file((fs::path(folder) / name).string()); };
  // Filled by position, and all six members take the same type: a changed order here or in Inputs
  // would still compile and swap the files. Nothing is opened yet.
  return Inputs{at(kWorkingList), at(kLinkingList), at(kSmallLetters), at(kCapitalLetters), at(kParameters),
                at(kThresholds)};
}

std::string parameter_file_text(const Parameters& p) {
  char avl[64];
  // to_chars writes no terminating zero, hence the string built from avl up to r.ptr below. It
  // also ignores the locale, so the decimal sign is always a point.
  const auto r = std::to_chars(avl, avl + sizeof avl, p.AVL);  // shortest form that reads back exactly
  std::string t;
  t += "# np\r\n" + std::to_string(p.np) + "\r\n";
  t += "# k\r\n" + std::to_string(p.k) + "\r\n";
  t += "# AVL\r\n" + std::string(avl, r.ptr) + "\r\n";
  t += "# istep\r\n" + std::to_string(p.istep) + "\r\n";
  return t;
}

std::string threshold_file_text(const std::array<int32_t, 21>& thresholds) {
  // Any first value outside 0..200 selects the three groups.
  std::string t = "# three groups of seven\r\n-1\r\n";
  const char* const titles[] = {"# classes 0..6", "# classes 7..13", "# classes 14..20"};
  for (int g = 0; g < 3; ++g) {
    t += titles[g];
    t += "\r\n";
    // Class g * 7 + c: the fourth number of the second group (g = 1, c = 3) is thresholds[10].
    for (int c = 0; c < 7; ++c) t += (c ? " " : "") + std::to_string(thresholds[size_t(g * 7 + c)]);
    t += "\r\n";
  }
  return t;
}

// Held through a pointer, so the state and the console keep their addresses when a Run is moved.
struct Run::Impl {
  WorkingStatePtr state = make_working_state();
  // The console input is empty; the answers the stages need are put into io.answers before they
  // run.
  Io io{OutFile::discard("console"), InFile::memory("", "console"), ConsoleAlphabets{}};
  Inputs inputs;
  Output output;
  // Valid only when has_own_share is set, and only for the weights mode the run was prepared with.
  double own_close_share = 0.0;
  bool has_own_share = false;
  // The codes as preparation left them, with the unused entry 0. reorder checks new codes against
  // them, and run_pass demands that the list equals them.
  std::vector<int32_t> prepared_codes;

  Impl(const Inputs& in, const Output& out) : inputs(in), output(out) {
    if (out.console) io.out = OutFile::memory();
    // Without a folder the results stay in memory and no logs are written, whatever out.logs says.
    if (out.folder.empty()) {
      io.files.keep_results_in_memory();
      io.files.write_logs(false);
    } else {
      io.files.write_to(out.folder);
      io.files.write_logs(out.logs);
    }
  }
};

Run::Run(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Run::Run(Run&&) noexcept = default;
Run& Run::operator=(Run&&) noexcept = default;
// Defined here, where Impl is complete, because unique_ptr needs the full type to delete it. A Run
// that was moved from has no Impl and may only be assigned to or destroyed.
Run::~Run() = default;

Run Run::prepare(const Inputs& inputs, const Settings& settings, const Output& output) {
  if (settings.simplification_mode < 0 || settings.simplification_mode > 2)
    throw std::invalid_argument("simplification mode " + std::to_string(settings.simplification_mode) +
                                ": only 0, 1 and 2 exist");
  if (settings.weights_mode != 1 && settings.weights_mode != 70)
    throw std::invalid_argument("weights mode " + std::to_string(settings.weights_mode) + ": only 1 and 70 exist");
  auto impl = std::make_unique<Impl>(inputs, output);
  Io& io = impl->io;
  WorkingState& s = *impl->state;
  io.answers.simplification_mode = settings.simplification_mode;
  // The stage takes the number of the answer, not the mode: mode 1 is answer 1, mode 70 is answer
  // 2.
  io.answers.weight_answer = settings.weights_mode == 1 ? 1 : 2;
  as_run_error([&] {
    give(io.files, kWorkingList, inputs.working_list);
    give(io.files, kLinkingList, inputs.linking_list);
    give(io.files, kSmallLetters, inputs.small_letters);
    give(io.files, kCapitalLetters, inputs.capital_letters);
    if (settings.parameters) {
      io.files.give_text(kParameters, parameter_file_text(*settings.parameters));
    } else {
      give(io.files, kParameters, inputs.parameters);
    }
    for (const PreparationStage& stage : kPreparation) {
      stage.run(s, io);
      // The share is counted now because the closeness table may be released below and would then
      // read as zeros.
      if (stage.run == unit_20_d_01_DL_F) {
        impl->own_close_share = share_of_close(s);
        impl->has_own_share = true;
      }
    }
    // After this, whoever reads these three tables through state() finds zeros in the released
    // pages.
    if (output.release_preparation_tables) {
      release_pages(&s.distance.name_closeness, sizeof s.distance.name_closeness);
      release_pages(&s.links.closeness_percent, sizeof s.links.closeness_percent);
      release_pages(&s.links.simple_links, sizeof s.links.simple_links);
    }
    unit_41_norma(s, io);
  });
  Run run(std::move(impl));
  // Taken after the normalisation, which fills the walk's list that working_codes reads.
  run.impl_->prepared_codes = run.working_codes();
  return run;
}

Run Run::lists_only(const Inputs& inputs, int32_t simplification_mode) {
  if (simplification_mode < 0 || simplification_mode > 2)
    throw std::invalid_argument("simplification mode " + std::to_string(simplification_mode) +
                                ": only 0, 1 and 2 exist");
  // Neither parameters nor thresholds are given to this run, and no closeness share is stored, so
  // close_name_share has to run the distance stage itself.
  auto impl = std::make_unique<Impl>(inputs, Output{});
  Io& io = impl->io;
  WorkingState& s = *impl->state;
  io.answers.simplification_mode = simplification_mode;
  as_run_error([&] {
    give(io.files, kWorkingList, inputs.working_list);
    give(io.files, kLinkingList, inputs.linking_list);
    give(io.files, kSmallLetters, inputs.small_letters);
    give(io.files, kCapitalLetters, inputs.capital_letters);
    unit_10_uprcod(s, io);
    // The coded list with its years as the normalisation makes them (its
    // own step, which also refuses a list whose years go back inside a
    // segment).
    OutFile log = OutFile::discard("temp-41n.txt");
    scan_working_list(s, io, log);
  });
  Run run(std::move(impl));
  run.impl_->prepared_codes = run.working_codes();
  return run;
}

const WorkingState& Run::state() const { return *impl_->state; }
WorkingState& Run::state_to_permute() { return *impl_->state; }
int32_t Run::n() const { return impl_->state->walk.working_list_length; }
int32_t Run::k() const { return impl_->state->walk.k; }

std::string Run::stem() const {
  const WorkingState& s = *impl_->state;
  return result_file_stem(stem_fields(s, s.walk.k, s.walk.np));
}

const std::string& Run::console() const { return impl_->io.out.contents(); }

Histogram Run::histogram() {
  Histogram h;
  Io& io = impl_->io;
  as_run_error([&] {
    PairCounts c = histogram_stage(*impl_->state, io);
    h.counts = std::move(c.counts);
    h.smoothed = std::move(c.smoothed);
    h.largest_link = c.largest_link;
    h.clipped_links = c.clipped_links;
    if (const std::string* t = io.files.kept("rvd.txt")) {
      h.file_text = *t;
    } else {
      h.file_text = read_file(io.files.output_path("rvd.txt"));
    }
  });
  return h;
}

Pass Run::pass(const std::array<int32_t, 21>& thresholds) {
  impl_->io.files.give_text(kThresholds, threshold_file_text(thresholds));
  return run_pass();
}

Pass Run::pass() {
  // Given anew on each call, so thresholds from an earlier pass with explicit values do not
  // linger.
  give(impl_->io.files, kThresholds, impl_->inputs.thresholds);
  return run_pass();
}

Pass Run::run_pass() {
  Io& io = impl_->io;
  WorkingState& s = *impl_->state;
  // Compared before the stage starts, so a refused pass writes no results.
  if (working_codes() != impl_->prepared_codes)
    throw std::logic_error("a matrix pass of a reordered run: reorder() back first");
  as_run_error([&] { unit_50_matrica(s, io); });
  Pass p;
  p.thresholds = s.matrix.threshold_table;
  // Built only after the stage has run, from the k, np and thresholds it left in the matrix
  // tables; the image and report names below must match the names it wrote.
  p.name = std::string(rtrim(result_file_stem_with_thresholds(stem_fields(s, s.matrix.matrix_k, s.matrix.matrix_np),
                                                              s.matrix.threshold_table)));
  auto take = [&](const std::string& name) {
    // Kept results are copied, so the Pass stays valid when a later pass replaces them.
    if (const std::string* t = io.files.kept(name)) return *t;
    return read_file(io.files.output_path(name));
  };
  p.links_table = take("sviazi.txt");
  p.time_matrix = take("m_vrem.txt");
  p.time_histogram = take("gist_m_y.txt");
  p.bw_image = take("#" + p.name + ".bmp");
  p.grey_image = take("@" + p.name + ".bmp");
  p.report = take("$" + p.name + ".txt");
  return p;
}

void Run::walk(const std::array<int32_t, 21>& thresholds, const ClassifiedRow& on_row) {
  walk_classified(*impl_->state, thresholds, on_row);
}

void Run::walk_strong(const std::array<int32_t, 21>& thresholds, const std::function<void(const StrongRow&)>& on_row,
                      std::span<const std::array<int32_t, 21>> count_sets, PairClassCounts* counts) {
  // The nl:: is needed: the bare name would find this member and not the free function.
  nl::walk_strong(*impl_->state, thresholds, on_row, count_sets, counts);
}

PairClassCounts Run::class_counts(std::span<const std::array<int32_t, 21>> threshold_sets) {
  return count_pair_classes(*impl_->state, threshold_sets);
}

std::vector<StretchPair> Run::stretches(const std::array<int32_t, 21>& thresholds, int64_t min_score, int32_t top,
                                        StretchFinder::LeftOut* left_out) {
  StretchFinder finder(*impl_->state, thresholds, min_score, top);
  walk_strong(thresholds, [&](const StrongRow& row) { finder.strong_row(row.i, row.strong); });
  // finish comes after the whole walk has fed its rows, and left_out is read after finish.
  std::vector<StretchPair> found = finder.finish();
  if (left_out) *left_out = finder.left_out();
  return found;
}

std::vector<RepeatedStretch> Run::repeats(const RepeatOptions& options) const {
  return find_repeats(impl_->state->walk, k(), options);
}

Findings Run::findings(const std::array<int32_t, 21>& thresholds, const FindingOptions& options) {
  Findings f;
  f.stretches = stretches(thresholds, options.stretch_min_score, options.stretch_top, &f.stretches_left_out);
  f.repeats = repeats(options.repeats);
  return f;
}

std::vector<int32_t> Run::working_codes() const {
  const WalkTables& w = impl_->state->walk;
  // The length is clamped to the last valid index. The copy includes entry 0, so a list of 5
  // positions gives 6 entries with the codes at 1..5.
  const int32_t n = std::clamp(w.working_list_length, 0, int32_t(w.working_list_codes.size()) - 1);
  return std::vector<int32_t>(w.working_list_codes.begin(), w.working_list_codes.begin() + n + 1);
}

void Run::reorder(std::span<const int32_t> codes) {
  WorkingState& s = *impl_->state;
  WalkTables& w = s.walk;
  const std::vector<int32_t>& prepared = impl_->prepared_codes;
  if (codes.size() != prepared.size())
    throw std::invalid_argument("reorder: " + std::to_string(codes.size()) + " entries, the list has " +
                                std::to_string(prepared.size()));
  // All entries are checked before any is written, so a refused order leaves the list as it was.
  // Separators must stay in place: for prepared codes 1 2 -1 3, the order 3 1 -1 2 is accepted,
  // while 3 -1 1 2 is refused at entry 2.
  for (size_t p = 1; p < codes.size(); ++p) {
    const bool separator = prepared[p] < 0;
    if ((codes[p] < 0) != separator || (!separator && (codes[p] < 1 || codes[p] > s.lists.koldif_1)))
      throw std::invalid_argument("reorder: entry " + std::to_string(p) + " holds " + std::to_string(codes[p]) +
                                  (separator ? ", the list has a separator there" : ", not a working name's code"));
  }
  std::copy(codes.begin() + 1, codes.end(), w.working_list_codes.begin() + 1);
  // A throwaway console keeps the repeated normalisation out of the run's own console text.
  Io quiet(OutFile::discard("console"), InFile::memory("", "console"), ConsoleAlphabets{});
  OutFile log = OutFile::discard("temp-41n.txt");
  as_run_error([&] { normalise(s, quiet, log); });
}

double Run::close_name_share(int32_t weights_mode) const {
  const WorkingState& s = *impl_->state;
  // The stored share is used because the run's own table may have been released.
  if (impl_->has_own_share && weights_mode == s.distance.weights_mode) return impl_->own_close_share;
  // The distance stage alone on a state holding the run's lists.
  WorkingStatePtr other = make_working_state();
  // Only the lists are copied, so the run's own distance tables stay untouched.
  other->lists = s.lists;
  OutFile console = OutFile::discard("console");
  OutFile log = OutFile::discard("temp-20d.txt");
  as_run_error([&] {
    fill_name_closeness(*other, weights_mode, closeness_cut_off().epsd_cut, console, log);
  });
  return share_of_close(*other);
}

void console_run(WorkingState& state, Io& io, const StageTimer& timed, const std::function<void()>& between_passes) {
  for (const PreparationStage& stage : kPreparation) timed(stage.name, [&] { stage.run(state, io); });
  timed("40_gistogram", [&] { unit_40_gistogram(state, io); });
  // The loop has no exit of its own: it ends only by an exception from a stage, the timer or
  // between_passes. timed must call the function it is given, or that stage does not run.
  for (;;) {
    timed("50_matrica", [&] { unit_50_matrica(state, io); });
    between_passes();
  }
}

}  // namespace nl::api
