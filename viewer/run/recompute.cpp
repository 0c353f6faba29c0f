#include "viewer/run/recompute.hpp"

#include <stdlib.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cmath>
#include <filesystem>
#include <iterator>
#include <vector>

#include "distance/20_d_01_DL_F.hpp"
#include "histogram/41_norma.hpp"
#include "io/console.hpp"
#include "io/record_io.hpp"
#include "links/30_ncros_r_d.hpp"
#include "lists/10_uprcod.hpp"
#include "histogram/pair_quantities.hpp"
#include "matrix/51_sviazi.hpp"

namespace nl::view {
namespace {

namespace fs = std::filesystem;

// The files the four preparation stages read.
const char* const kInputs[] = {"rv-spsk-1.TXT", "rv-spsk-2.TXT", "azbuka-mal.TXT",
                               "azbuka-bol.TXT", "rv-param.txt"};

// A fresh temporary folder made the working directory for the life of the
// object; the old working directory comes back and the folder is removed.
class PrivateFolder {
 public:
  PrivateFolder() {
    std::error_code ec;
    old_ = fs::current_path(ec);
    if (ec) throw RecomputeError("текущая папка не читается: " + ec.message(), "cannot read the current folder: " + ec.message());
    std::string tmpl = (fs::temp_directory_path(ec) / "namelinks-view-XXXXXX").string();
    if (ec || mkdtemp(tmpl.data()) == nullptr) {
      throw RecomputeError("не удаётся создать временную папку для пересчёта",
                           "cannot make a temporary folder for the recomputation");
    }
    dir_ = tmpl;
  }
  ~PrivateFolder() {
    std::error_code ec;
    if (entered_) fs::current_path(old_, ec);
    fs::remove_all(dir_, ec);
  }
  PrivateFolder(const PrivateFolder&) = delete;
  PrivateFolder& operator=(const PrivateFolder&) = delete;

  const fs::path& path() const { return dir_; }
  // The stages' logs go nowhere: the link log alone is some hundreds of MB
  // at full capacity, and nothing here reads them.
  void discard_logs() {
    for (const char* log : {"temp-10u.TXT", "temp-11u.TXT", "temp-12u.TXT", "temp-20d.txt", "temp-30n.txt",
                            "temp-41n.txt"}) {
      std::error_code ec;
      fs::create_symlink("/dev/null", dir_ / log, ec);  // when it cannot be made, the log is written
    }
  }
  void enter() {
    fs::current_path(dir_);
    entered_ = true;
  }

 private:
  fs::path old_, dir_;
  bool entered_ = false;
};

// A field of digits, or of asterisks (a value that did not fit): -1.
bool two_digits(std::string_view s, size_t at, int32_t& v) {
  if (s[at] == '*' && s[at + 1] == '*') {
    v = -1;
    return true;
  }
  if (s[at] < '0' || s[at] > '9' || s[at + 1] < '0' || s[at + 1] > '9') return false;
  v = (s[at] - '0') * 10 + (s[at + 1] - '0');
  return true;
}

bool four_digits(std::string_view s, size_t at, int32_t& v) {
  int32_t hi = 0, lo = 0;
  if (!two_digits(s, at, hi) || !two_digits(s, at + 2, lo) || (hi < 0) != (lo < 0)) return false;
  v = hi < 0 ? -1 : hi * 100 + lo;
  return true;
}

// Copies the named inputs of `source` into the private folder.
void copy_inputs(const fs::path& source, const PrivateFolder& work, size_t count) {
  for (size_t n = 0; n < count; ++n) {
    const char* name = kInputs[n];
    std::error_code ec;
    fs::copy_file(source / name, work.path() / name, ec);
    if (ec) {
      throw RecomputeError((source / name).string() + ": файл не читается: " + ec.message(),
                           (source / name).string() + ": cannot be read: " + ec.message());
    }
  }
}

// Runs `stages` on a fresh working state in the private folder, with the
// dialogue answers given; the program's stops and I/O failures become
// RecomputeError.
template <class Stages>
WorkingStatePtr run_stages(const fs::path& source, const std::string& answers, Stages stages) {
  WorkingStatePtr state = make_working_state();
  try {
    Io io(OutFile::memory(), InFile::memory(answers, "answers"), ConsoleAlphabets{});
    stages(*state, io);
  } catch (const StopRun& stop) {
    throw RecomputeError("на входных файлах " + source.string() + " программа останавливается: " +
                             (stop.has_text ? stop.message : std::string("(без сообщения)")),
                         "the program stops on the inputs of " + source.string() + ": " +
                             (stop.has_text ? stop.message : std::string("(no message)")));
  } catch (const IoFailure& failure) {
    throw RecomputeError("пересчёт из " + source.string() + ": " + failure.what(),
                         std::string("recomputing from ") + source.string() + ": " + failure.what());
  }
  return state;
}

// The names of the list positions: the dictionary name of each position's
// code, from a list loading without simplification (the positions are
// ordered by year alone, so their order does not depend on the mode). When
// that loading stops (more distinct names than the dictionary holds without
// simplification) the simplified names are used.
std::vector<std::string> names_of_positions(const fs::path& source, const WorkingState& simplified) {
  const ListTables* lists = &simplified.lists;
  WorkingStatePtr plain;
  if (simplified.lists.simplification_mode != 0) {
    try {
      plain = run_stages(source, "0\n", [](WorkingState& s, Io& io) { unit_10_uprcod(s, io); });
      lists = &plain->lists;
    } catch (const RecomputeError&) {
    }
  }
  std::vector<std::string> names(size_t(lists->kolnam_1) + 1);
  for (int32_t p = 1; p <= lists->kolnam_1; ++p) {
    const int32_t c = lists->working_positions[p].name_code;
    if (c > 0 && c <= cap::kDistinct) {
      const int32_t len = std::clamp(lists->distinct_name_lengths[c], 0, cap::kNameLen);
      names[p] = std::string(rtrim(std::string_view(lists->distinct_names[c].data(), size_t(len))));
    } else {
      names[p] = "-";
    }
  }
  return names;
}

// Gives the whole pages inside [p, p + n) back to the system; they read as
// zero afterwards (private anonymous memory, as the working state is).
void release_pages(void* p, size_t n) {
  const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
  const uintptr_t from = (uintptr_t(p) + page - 1) / page * page;
  const uintptr_t to = (uintptr_t(p) + n) / page * page;
  if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTNEED);
}

}  // namespace

std::optional<StemFields> parse_result_stem(std::string_view s) {
  // 0012_0345_L2_05-03-01-70-08
  if (s.size() != 27 || s.substr(4, 1) != "_" || s.substr(9, 4) != "_L2_" || s[15] != '-' ||
      s[18] != '-' || s[21] != '-' || s[24] != '-') {
    return std::nullopt;
  }
  StemFields f{};
  if (!four_digits(s, 0, f.list_number_1) || !four_digits(s, 5, f.list_number_2) ||
      !two_digits(s, 13, f.k) || !two_digits(s, 16, f.np) ||
      !two_digits(s, 19, f.simplification_mode) || !two_digits(s, 22, f.weights_mode) ||
      !two_digits(s, 25, f.iepsd) || f.simplification_mode < 0 || f.weights_mode < 0) {
    return std::nullopt;
  }
  return f;
}

Recomputation Recomputation::run(const std::string& folder, const StemFields& stem, bool keep_link_inputs) {
  if (stem.simplification_mode < 0 || stem.simplification_mode > 2) {
    throw RecomputeError("в имени результатов записан режим упрощения " + std::to_string(stem.simplification_mode) +
                             "; бывают только 0, 1 и 2",
                         "the result name records simplification mode " +
                             std::to_string(stem.simplification_mode) + "; only 0, 1 and 2 exist");
  }
  if (stem.weights_mode != 1 && stem.weights_mode != 70) {
    throw RecomputeError("в имени результатов записан режим весов " + std::to_string(stem.weights_mode) +
                             "; бывают только 01 и 70",
                         "the result name records weights mode " +
                             std::to_string(stem.weights_mode) + "; only 01 and 70 exist");
  }
  const fs::path source = fs::absolute(folder);
  PrivateFolder work;
  copy_inputs(source, work, std::size(kInputs));
  work.discard_logs();
  work.enter();

  // The answers of the dialogue: the simplification mode, then the weight
  // mode (answer 1 for unit weights, 2 for the phonetic weights).
  const std::string answers = std::to_string(stem.simplification_mode) + "\n" +
                              (stem.weights_mode == 1 ? "1" : "2") + "\n";
  WorkingStatePtr full = run_stages(source, answers, [keep_link_inputs](WorkingState& s, Io& io) {
    unit_10_uprcod(s, io);
    unit_20_d_01_DL_F(s, io);
    unit_30_ncros_r_d(s, io);
    // From here on only the lists, the walk tables and the link table of
    // the working names are needed: the pages of the other large tables
    // (the closeness, its percentages, the simple links) go back to the
    // system and read as zero, so that the walks add their copy of the link
    // table to much less than the run itself holds at that point.
    if (!keep_link_inputs) {
      release_pages(&s.distance.name_closeness, sizeof s.distance.name_closeness);
      release_pages(&s.links.closeness_percent, sizeof s.links.closeness_percent);
    }
    release_pages(&s.links.simple_links, sizeof s.links.simple_links);
    unit_41_norma(s, io);
  });
  Recomputation r;
  r.state_ = std::move(full);
  r.position_names_ = names_of_positions(source, *r.state_);
  return r;
}

Recomputation Recomputation::run_lists(const std::string& folder, int32_t simplification_mode) {
  if (simplification_mode < 0 || simplification_mode > 2) {
    throw RecomputeError("режима упрощения " + std::to_string(simplification_mode) +
                             " нет; бывают только 0, 1 и 2",
                         "simplification mode " + std::to_string(simplification_mode) +
                             " does not exist; only 0, 1 and 2");
  }
  const fs::path source = fs::absolute(folder);
  PrivateFolder work;
  copy_inputs(source, work, 4);
  work.discard_logs();
  work.enter();
  Recomputation r;
  // The list loading, then the coded list with its years as the
  // normalisation makes them (its own step, which also refuses a list whose
  // years go back inside a segment).
  r.state_ = run_stages(source, std::to_string(simplification_mode) + "\n", [](WorkingState& s, Io& io) {
    unit_10_uprcod(s, io);
    OutFile log = OutFile::memory();
    scan_working_list(s, io, log);
  });
  r.position_names_ = names_of_positions(source, *r.state_);
  return r;
}

std::string Recomputation::stem() const {
  return result_file_stem(stem_fields(*state_, state_->walk.k, state_->walk.np));
}

void Recomputation::walk(
    const std::array<int32_t, 21>& thresholds,
    const std::function<void(int32_t i, std::span<const PairValue> row)>& on_row) const {
  const WalkTables& w = state_->walk;
  std::array<ThresholdBand, 21> bands;
  for (int c = 0; c <= 20; ++c) bands[c] = threshold_band(w.istep, thresholds[c]);
  std::vector<PairValue> values;
  Io quiet(OutFile::memory(), InFile::memory(""), ConsoleAlphabets{});
  WalkActions actions;
  actions.on_row = [&](int32_t i, std::span<const WindowPair> row) {
    values.resize(row.size());
    for (size_t m = 0; m < row.size(); ++m) {
      const WindowPair& p = row[m];
      PairValue& v = values[m];
      v.pair = p;
      v.coincidence_class = 0;
      v.normalised_link = 0;
      v.link_class = 0;
      if (p.valid && w.ismax > 0) {
        // As the links table sorts a pair (a class above 20 cannot occur
        // while ismax comes from the same pairs; it would stay class 0).
        const int32_t cc = coincidence_class(p.coincidence_count, w.ismax);
        v.normalised_link = normalised_link(w.XNORMA, p.t1, p.t2, p.S);
        if (cc >= 0 && cc <= 20) {
          v.coincidence_class = int32_t(cc);
          v.link_class = link_class(v.normalised_link, bands[cc]);
        }
      }
    }
    on_row(i, std::span<const PairValue>(values.data(), values.size()));
  };
  window_pair_walk(*state_, quiet, actions);
}

}  // namespace nl::view
