// A run of the program as a value: the library interface of the core.
//
// The console program asks its questions, reads its inputs from the working
// folder and leaves its results and logs there. A Run does the same work for
// any other caller (the viewer, the permutation test, a survey) without a
// dialogue and without touching the process's working folder: the inputs are
// files named by their paths or texts in memory, the answers are values, the
// results stay in memory, and files are written only when the caller names a
// folder for them.
//
//   nl::api::Settings settings;
//   settings.simplification_mode = 0;
//   settings.weights_mode = 1;                       // or 70: phonetic weights
//   nl::api::Run run = nl::api::Run::prepare(nl::api::Inputs::in_folder("my-run"), settings);
//   nl::api::Histogram h = run.histogram();           // what "rvd.txt" would hold
//   nl::api::Pass pass = run.pass(thresholds);        // links table, images, report
//   nl::api::Findings f = run.findings(thresholds, {});  // linked stretch pairs, repeats
//
// What a Run computes is what the console program computes from the same
// inputs and answers, bit for bit: the same stages do it. Failures are the
// program's own stops and I/O failures, thrown as RunError with the
// program's message.
//
// The order of the working list. The codes, the distances and the simple and
// indirect links do not depend on the order of the working list; the walk,
// the normalisation (ismax, XNORMA), the link classes, the regions and their
// scores and the repeats do. reorder() puts another order of the same
// positions' names in place and redoes only the normalisation, so that a
// permutation test costs one normalisation walk and one classified walk per
// permutation:
//
//   const std::vector<int32_t> observed = run.working_codes();
//   for (...) {
//     std::vector<int32_t> codes = shuffled_within_segments(observed);
//     run.reorder(codes);
//     nl::api::Findings f = run.findings(thresholds, options);   // or stretches()/repeats()
//   }
//   run.reorder(observed);  // the run as prepared, bit for bit
//
// Threads: the walks and the link counting use the process's worker count
// (parallel/threads.hpp, NAMELINKS_THREADS in the programs); results never
// depend on it. A Run is used from one thread at a time.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "findings/classified_walk.hpp"
#include "findings/repeats.hpp"
#include "findings/stretches.hpp"
#include "histogram/42_gist.hpp"
#include "histogram/result_file_stem.hpp"
#include "io/console.hpp"
#include "io/finding.hpp"
#include "state/working_state.hpp"

namespace nl::api {

// A stop of the program or an I/O failure met by a run: what() is the
// program's own message (a stop's console line, or the I/O error report's
// text), `why` what the explanation for people is about.
struct RunError : std::runtime_error {
  RunError(std::string message, bool stop, Finding why)
      : std::runtime_error(std::move(message)), is_stop(stop), why(std::move(why)) {}
  bool is_stop;  // a stop of the program (else an I/O failure)
  Finding why;
};

// One input file: its path, or its text.
struct Input {
  std::string path;
  std::optional<std::string> text;
  static Input file(std::string path) { return Input{std::move(path), std::nullopt}; }
  static Input contents(std::string text) { return Input{std::string(), std::move(text)}; }
};

// The input files of a run, as the console program finds them in its folder.
struct Inputs {
  Input working_list;     // "rv-spsk-1.TXT"
  Input linking_list;     // "rv-spsk-2.TXT"
  Input small_letters;    // "azbuka-mal.TXT"
  Input capital_letters;  // "azbuka-bol.TXT"
  Input parameters;       // "rv-param.txt" (unless Settings::parameters is given)
  Input thresholds;       // "rv-porog.txt" (read by pass() without thresholds)
  // The files of that name in `folder`.
  static Inputs in_folder(const std::string& folder);
};

// The four values of the parameter file.
struct Parameters {
  int32_t np = 0;     // radius of the neighbourhood in the linking list
  int32_t k = 0;      // half-width of the windows over the working list
  double AVL = 0.0;   // mean link value of the normalisation
  int32_t istep = 0;  // band around each threshold, in percent
};
// The parameter file's text for these values (read back exactly).
std::string parameter_file_text(const Parameters& p);
// The threshold file's text for these 21 thresholds (three groups of seven).
std::string threshold_file_text(const std::array<int32_t, 21>& thresholds);

// The answers of the dialogue and the parameters.
struct Settings {
  int32_t simplification_mode = 0;  // 0 none, 1 vowels and consonants, 2 consonant skeleton
  int32_t weights_mode = 1;         // 1 unit weights, 70 phonetic weights
  std::optional<Parameters> parameters;  // in place of the parameter file
};

// Where the run's files go. With no folder nothing is written anywhere and
// every result stays in memory. With a folder the results (the histogram
// files, the files of each pass) are written there under the names the
// console program gives them, and with `logs` also the stage logs
// ("temp-*.txt", the link log some hundreds of MB at full capacity); without
// `logs` the work that only fills a log is left out.
struct Output {
  std::string folder;
  bool logs = false;
  // Keeps what the stages print on the console (console()).
  bool console = false;
  // Gives the memory of the tables only the preparation needs (the
  // closeness, its percentages, the simple links) back to the system once
  // the links are counted, so that the walks add their copy of the link
  // table to much less; those tables then read as zero.
  bool release_preparation_tables = false;
};

// The histogram of a run: what "rvd.txt" holds and what it is made from.
struct Histogram {
  std::unique_ptr<PairHistogram> counts;      // [class][link 0..220], links above 200 at 195
  std::unique_ptr<SmoothedHistogram> smoothed;  // [class][link 0..200], as in the file
  int32_t largest_link = 0;
  int32_t clipped_links = 0;
  std::string file_text;  // the bytes of "rvd.txt"
};

// One matrix pass. The texts are the bytes of the files the pass makes; in a
// run with an output folder they are also written there (where, as in the
// console program's folder, "sviazi.txt" and "m_vrem.txt" are removed by the
// pass itself).
struct Pass {
  std::string name;  // the result stem with the first six thresholds
  std::array<int32_t, 21> thresholds{};
  std::string links_table;     // "sviazi.txt": the run-length coded link classes
  std::string time_matrix;     // "m_vrem.txt"
  std::string time_histogram;  // "gist_m_y.txt"
  std::string bw_image;        // "#<name>.bmp"
  std::string grey_image;      // "@<name>.bmp"
  std::string report;          // "$<name>.txt"
};

// What a pass found: the linked stretch pairs (the regions of strong window
// pairs of the image, with their scores) and the repeated stretches.
struct FindingOptions {
  int64_t stretch_min_score = kDefaultStretchMinScore;
  int32_t stretch_top = 0;  // rows kept, all (at most kMaxStretchRows) when <= 0
  RepeatOptions repeats;
};
struct Findings {
  std::vector<StretchPair> stretches;
  StretchFinder::LeftOut stretches_left_out;
  std::vector<RepeatedStretch> repeats;
};

class Run {
 public:
  // The preparation: list loading and coding, distances in the one weight
  // mode asked, simple and indirect links, normalisation. Throws RunError.
  static Run prepare(const Inputs& inputs, const Settings& settings, const Output& output = {});
  // Only the list loading with this simplification mode and the coded working
  // list with its years; nothing that needs the parameters or the links
  // (k is 0). Reads the two lists and the two letter tables.
  static Run lists_only(const Inputs& inputs, int32_t simplification_mode);

  Run(Run&&) noexcept;
  Run& operator=(Run&&) noexcept;
  ~Run();

  // Lists, distances (the closeness of every working name to every linking
  // name, their pkrat in column 0), links, the walk tables (k, np, AVL,
  // istep, the coded working list, ismax, XNORMA) and after a pass the
  // matrix tables.
  const WorkingState& state() const;
  // The same for the permutation test (findings/permutation_test.hpp), which
  // permutes the lists in place, redoes in its own walks what depends on
  // their order and puts everything back before it returns.
  WorkingState& state_to_permute();
  int32_t n() const;  // working-list length
  int32_t k() const;
  int32_t window_starts() const { return n() - 2 * k(); }  // N; no pairs when below 1
  // The 27-character stem that names the run's results.
  std::string stem() const;

  // The histogram stage: the counts in memory, "rvd.txt" and its copy
  // written into the output folder when there is one.
  Histogram histogram();

  // A matrix pass with these thresholds, or with the inputs' threshold file.
  Pass pass(const std::array<int32_t, 21>& thresholds);
  Pass pass();

  // One walk over every window pair with its classes for these thresholds
  // (findings/classified_walk.hpp).
  void walk(const std::array<int32_t, 21>& thresholds, const ClassifiedRow& on_row);
  // The same walk handing over each row's classes, image bits and strong
  // pairs alone, made on the workers (walk_strong).
  void walk_strong(const std::array<int32_t, 21>& thresholds, const std::function<void(const StrongRow&)>& on_row,
                   std::span<const std::array<int32_t, 21>> count_sets = {}, PairClassCounts* counts = nullptr);
  // The valid pairs counted by classes for each set of thresholds, in one
  // walk counted on the workers (findings/classified_walk.hpp).
  PairClassCounts class_counts(std::span<const std::array<int32_t, 21>> threshold_sets);

  // The linked stretch pairs and the repeats for these thresholds; only
  // stretches or only repeats with the two below.
  Findings findings(const std::array<int32_t, 21>& thresholds, const FindingOptions& options);
  std::vector<StretchPair> stretches(const std::array<int32_t, 21>& thresholds, int64_t min_score,
                                     int32_t top, StretchFinder::LeftOut* left_out = nullptr);
  std::vector<RepeatedStretch> repeats(const RepeatOptions& options) const;

  // The coded working list in walk order, positions 1..n (index 0 unused):
  // a name code, or -1 at a separator.
  std::vector<int32_t> working_codes() const;
  // Puts `codes` (as working_codes() gives them) in place of the coded
  // working list and normalises again. The separators must stay where they
  // are and every other entry must be a working name's code; the years of
  // the positions, the lists and everything computed from the names stay as
  // they are. Throws std::invalid_argument otherwise, RunError where the
  // normalisation stops (every link zero). A pass after reorder() names the
  // positions by the prepared order: reorder back first.
  void reorder(std::span<const int32_t> codes);

  // What the stages printed on the console (Output::console), CP1251.
  const std::string& console() const;

  // The share of (working name, linking name) pairs whose closeness passes
  // the cut-off in the given weight mode (1 or 70): for the run's own mode
  // from its own distances, for the other by the distance stage alone on the
  // run's lists. Throws RunError.
  double close_name_share(int32_t weights_mode) const;

 private:
  struct Impl;
  explicit Run(std::unique_ptr<Impl> impl);
  Pass run_pass();
  std::unique_ptr<Impl> impl_;
};

// The console program's run, the same stages in the same order with its own
// console (the dialogue), its files in the working folder and its answers
// asked: the preparation, the histogram stage (which asks whether to go
// on), then a matrix pass and `between_passes` (the branch prompt) in turn
// until a stop ends the run; a stop or an I/O failure leaves it as the
// program's own StopRun or IoFailure. Each stage runs inside
// timed(stage name, stage), which must call it.
using StageTimer = std::function<void(const char* stage, const std::function<void()>& run)>;
[[noreturn]] void console_run(WorkingState& state, Io& io, const StageTimer& timed,
                              const std::function<void()>& between_passes);

}  // namespace nl::api
