/*
 * Builds states for the link tests and runs the counting stage inside the test process. A list of
 * name codes becomes positions, linking codes and occurrence counts; the random builder fills that
 * list first, because its closeness columns and pkrat sums are taken from those counts. The runner
 * gathers console, log, stop and failure into one result.
 */
#include "link_fixtures.hpp"

#include "links/30_ncros_r_d.hpp"
#include "support/expect_stop.hpp"
#include "support/scratch_dir.hpp"

namespace nl::test {

// Expects zeroed tables, since a linking code of 0 means the name has not been seen. Codes 1 3 2
// get linking codes 1, 2 and 3.
void set_linking_list(ListTables& lists, const std::vector<int32_t>& codes, int32_t koldif_1) {
  lists.kolnam_2 = static_cast<int32_t>(codes.size());
  lists.koldif_1 = koldif_1;
  int32_t next = 0;
  // Starting from koldif_1 keeps working names that are absent from the list within koldif.
  int32_t top = koldif_1;
  for (size_t i = 0; i < codes.size(); ++i) {
    const int32_t code = codes[i];
    lists.linking_positions[i + 1].name_code = code;
    lists.linking_positions[i + 1].mid_year = static_cast<float>(1000 + i);
    // A separator keeps its position but gets no linking code and no count.
    if (code <= 0) continue;
    top = std::max(top, code);
    if (lists.linking_code_of_name[code] == 0) {
      lists.linking_code_of_name[code] = ++next;
      lists.linking_distinct_names[next] = code;
    }
    ++lists.linking_name_counts[lists.linking_code_of_name[code]];
  }
  lists.koldif_2 = next;
  lists.koldif = top;
}

WorkingStatePtr random_state(std::mt19937& rng, int32_t koldif_1, int32_t names, int32_t positions,
                             double separator_share, double closeness_share) {
  WorkingStatePtr st = make_working_state();
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  // Names drawn unevenly, so that some repeat often and some once.
  std::vector<int32_t> codes;
  for (int32_t i = 0; i < positions; ++i) {
    if (unit(rng) < separator_share) {
      codes.push_back(0);
    } else {
      const double r = unit(rng);
      // Squaring favours low codes: with 60 names, half the draws (r below 0.5) fall on codes
      // 1..15.
      codes.push_back(1 + static_cast<int32_t>(r * r * names) % names);
    }
  }
  set_linking_list(st->lists, codes, koldif_1);
  const int32_t K2 = st->lists.koldif_2;
  for (int32_t u = 1; u <= koldif_1; ++u) {
    float pkrat = 0.0f;
    for (int32_t c = 1; c <= K2; ++c) {
      float x = 0.0f;
      if (unit(rng) < closeness_share) x = static_cast<float>(0.6 + 0.4 * unit(rng));
      if (unit(rng) < 0.05) x = 1.0f;
      set_closeness(*st, u, c, x);
      pkrat += x * static_cast<float>(st->lists.linking_name_counts[c]);
    }
    const double r = unit(rng);
    if (r < 0.05)
      pkrat = 0.0f;
    else if (r < 0.1)
      pkrat = 1.5f;
    set_closeness(*st, u, 0, pkrat);
  }
  return st;
}

StageRun run_stage(WorkingState& st, const std::optional<std::string>& param_file) {
  ScratchDir dir;
  if (param_file) ScratchDir::write("rv-param.txt", *param_file);
  StageRun run;
  Io io(OutFile::memory(), InFile::memory(""), ConsoleAlphabets{});
  try {
    run.stop = stop_of([&] { unit_30_ncros_r_d(st, io); });
    // Asked for after a stop too, so one run can report both a stop and a failure.
    if (std::optional<IoFailure> kept = take_deferred_failure()) run.failure = kept->what();
  } catch (const IoFailure& f) {
    run.failure = f.what();
  }
  run.console = io.out.contents();
  if (ScratchDir::exists("temp-30n.txt")) run.log = ScratchDir::read("temp-30n.txt");
  return run;
}

// The converted text must be at most 64 bytes long, as the subtraction is unsigned and would wrap.
std::string russian_line(const std::string& utf8) {
  const std::string text = cp1251(utf8);
  return " " + text + std::string(64 - text.size(), ' ');
}

}  // namespace nl::test
