#include "io/texts.hpp"
#include "viewer/run/recompute.hpp"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <iterator>
#include <vector>

#include "io/record_io.hpp"
#include "lists/name_dictionary.hpp"

namespace nl::view {
namespace {

namespace fs = std::filesystem;

// The files the four preparation stages read.
const char* const kInputs[] = {"rv-spsk-1.TXT", "rv-spsk-2.TXT", "azbuka-mal.TXT",
                               "azbuka-bol.TXT", "rv-param.txt"};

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

// The named inputs of `source` must be there and readable: the first one
// that is not is named.
void check_inputs(const fs::path& source, size_t count) {
  for (size_t n = 0; n < count; ++n) {
    const fs::path file = source / kInputs[n];
    if (!InFile::try_open_old(file.string())) {
      const std::string why = std::error_code(errno, std::generic_category()).message();
      throw RecomputeError(words(nl::trf("{file}: файл не читается: {why}", {{"file", file.string()}, {"why", why}})));
    }
  }
}

// Runs `prepare` (a call of the library interface); the program's stops and
// I/O failures become RecomputeError.
template <class Prepare>
api::Run run_stages(const fs::path& source, Prepare prepare) {
  try {
    return prepare();
  } catch (const api::RunError& e) {
    if (e.is_stop) {
      throw RecomputeError(words(nl::trf("на входных файлах {folder} программа останавливается: {what}",
                                         {{"folder", source.string()}, {"what", e.what()}})));
    }
    throw RecomputeError(words(nl::trf("пересчёт из {folder}: {what}", {{"folder", source.string()}, {"what", e.what()}})));
  }
}

// The names of the list positions: the dictionary name of each position's
// code, from a list loading without simplification (the positions are
// ordered by year alone, so their order does not depend on the mode). When
// that loading stops (more distinct names than the dictionary holds without
// simplification) the simplified names are used.
// The first and last years of the entry at every working-list position.
std::vector<std::pair<float, float>> years_of_positions(const ListTables& lists) {
  const std::vector<int32_t> entry = working_position_entries(lists);
  std::vector<std::pair<float, float>> years(entry.size(), {0.0f, 0.0f});
  for (size_t p = 1; p < entry.size(); ++p) {
    const ListRecord& r = lists.working_list_records[size_t(entry[p])];
    years[p] = {r.year_from, r.year_to};
  }
  return years;
}

std::vector<std::string> names_of_positions(const fs::path& source, const WorkingState& simplified) {
  const ListTables* lists = &simplified.lists;
  std::optional<api::Run> plain;
  if (simplified.lists.simplification_mode != 0) {
    try {
      plain.emplace(api::Run::lists_only(api::Inputs::in_folder(source.string()), 0));
      lists = &plain->state().lists;
    } catch (const api::RunError&) {
    }
  }
  std::vector<std::string> names(size_t(lists->kolnam_1) + 1);
  for (int32_t p = 1; p <= lists->kolnam_1; ++p) {
    const int32_t c = lists->working_positions[p].name_code;
    if (c > 0 && c <= cap::kDistinct) {
      const int32_t len = std::clamp(lists->distinct_name_lengths[c], 0, cap::kNameLen);
      names[p] = std::string(rtrim(std::string_view(lists->distinct_names[c].data(), size_t(len))));
    } else {
      names[p].assign(1, '-');  // not = "-": GCC 12 takes that for an overlapping copy (-Wrestrict)
    }
  }
  return names;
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
    throw RecomputeError(words(nl::trf("в имени результатов записан режим упрощения {mode}; бывают только 0, 1 и 2",
                                       {{"mode", std::to_string(stem.simplification_mode)}})));
  }
  if (stem.weights_mode != 1 && stem.weights_mode != 70) {
    throw RecomputeError(words(nl::trf("в имени результатов записан режим весов {mode}; бывают только 01 и 70",
                                       {{"mode", std::to_string(stem.weights_mode)}})));
  }
  const fs::path source = fs::absolute(folder);
  check_inputs(source, std::size(kInputs));
  api::Settings settings;
  settings.simplification_mode = stem.simplification_mode;
  settings.weights_mode = stem.weights_mode;
  // No files, no link log; the tables only the preparation needs go back to
  // the system once the links are counted (unless the links are to be
  // counted again, for the permutation test of the linking list).
  api::Output output;
  output.release_preparation_tables = !keep_link_inputs;
  Recomputation r;
  r.run_ = std::make_unique<api::Run>(run_stages(source, [&] {
    return api::Run::prepare(api::Inputs::in_folder(source.string()), settings, output);
  }));
  r.position_names_ = names_of_positions(source, r.state());
  r.position_years_ = years_of_positions(r.state().lists);
  return r;
}

Recomputation Recomputation::run_lists(const std::string& folder, int32_t simplification_mode) {
  if (simplification_mode < 0 || simplification_mode > 2) {
    throw RecomputeError(words(nl::trf("режима упрощения {mode} нет; бывают только 0, 1 и 2",
                                       {{"mode", std::to_string(simplification_mode)}})));
  }
  const fs::path source = fs::absolute(folder);
  check_inputs(source, 4);
  Recomputation r;
  r.run_ = std::make_unique<api::Run>(run_stages(source, [&] {
    return api::Run::lists_only(api::Inputs::in_folder(source.string()), simplification_mode);
  }));
  r.position_names_ = names_of_positions(source, r.state());
  r.position_years_ = years_of_positions(r.state().lists);
  return r;
}

std::string Recomputation::stem() const { return run_->stem(); }

void Recomputation::walk(
    const std::array<int32_t, 21>& thresholds,
    const std::function<void(int32_t i, std::span<const PairValue> row)>& on_row) const {
  run_->walk(thresholds, on_row);
}

void Recomputation::walk_strong(const std::array<int32_t, 21>& thresholds,
                                const std::function<void(const StrongRow& row)>& on_row,
                                std::span<const std::array<int32_t, 21>> count_sets, PairClassCounts* counts) const {
  run_->walk_strong(thresholds, on_row, count_sets, counts);
}

}  // namespace nl::view
