/*
 * Sorts the window pairs into a table of coincidence class against normalised link, smooths it and
 * writes the same records to two files. It relies on ismax and XNORMA already being in state.walk.
 * histogram_stage opens the files and calls count_window_pairs, where each worker fills a table of
 * its own during the walk and the tables are added up afterwards. Trouble found in a row travels
 * in its note and is thrown from the note action. The returned PairCounts owns both the raw and
 * the smoothed table.
 */
#include "histogram/42_gist.hpp"
#include "io/stop.hpp"

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <vector>

#include "histogram/pair_quantities.hpp"
#include "histogram/result_file_stem.hpp"
#include "histogram/walk_diagnostics.hpp"
#include "histogram/window_pair_walk.hpp"

namespace nl {

// The caller must have filled smoothed beforehand, as the border links are not written. R = 3
// reads counts 1..5 and R = 197 reads 195..199, so counts at links 0 and 200 enter no mean. Pairs
// clipped to 195 show up in the means of R = 193..197.
void smooth_histogram(const PairHistogram& counts, SmoothedHistogram& smoothed) {
  for (int c = 0; c < kCoincidenceClasses; ++c) {
    const auto& h = counts[c];
    for (int R = 3; R <= 197; ++R) {
      // Five counts of at most 2^31 each: summed in 64 bits.
      const int64_t sum = int64_t(h[R - 2]) + h[R - 1] + h[R] + h[R + 1] + h[R + 2];
      // Counts 1, 2, 3, 4, 4 sum to 14 and give 2.
      smoothed[c][R] = int32_t(sum / 5);
    }
  }
}

std::string histogram_record(const SmoothedHistogram& smoothed, int R) {
  std::string record;
  record.reserve(9 * kCoincidenceClasses);
  for (int c = 0; c < kCoincidenceClasses; ++c) {
    // The cap has eight digits in a field of nine, so neighbouring numbers cannot run together. A
    // record is 9 x 21 = 189 characters long.
    append_fixed(record, field_int(std::min<int32_t>(smoothed[c][R], 99999999), 9));
  }
  return record;
}

void unit_42_gist(WorkingState& state, Io& io) { histogram_stage(state, io); }

PairCounts histogram_stage(WorkingState& state, Io& io) {
  const WalkTables& w = state.walk;
  const StemFields fields = stem_fields(state, w.k, w.np);
  const std::string stem = stem_through_scratch(io.files, "temp42.txt", result_file_stem(fields));
  const std::string copy_name = "$rvd" + std::string(rtrim(stem)) + ".txt";

  // Checked before any of the three files is opened, and so before the long walk.
  io.files.check_can_replace({"rvd.txt", copy_name}, {"temp-42g.txt"});
  OutFile rvd = io.files.result("rvd.txt");
  OutFile copy = io.files.result(copy_name);
  OutFile log = io.files.log("temp-42g.txt");

  echo(io.out, log, {"k= ", w.k, " XNORMA = ", w.XNORMA, " ismax = ", w.ismax});
  PairCounts c = count_window_pairs(state, io, log);
  // The files receive the smoothed table, not the raw counts, as 201 records for R = 0..200.
  for (int R = 0; R < kFileLinks; ++R) {
    const std::string record = histogram_record(*c.smoothed, R);
    rvd.line(record);
    copy.line(record);
  }

  const std::string done_text = cp1251("ПОДПРОГРАММА GIST ЗАКОНЧИЛА РАБОТУ");
  echo(io, log, done_text);
  rvd.close_keep();
  copy.close_keep();
  log.close_keep();
  return c;
}

PairCounts count_window_pairs(WorkingState& state, Io& io, OutFile& log) {
  const WalkTables& w = state.walk;
  // ismax > 0 whenever the normalisation has finished: it found a valid pair.
  if (w.ismax <= 0) throw std::logic_error("histogram run before the normalisation");
  // The pairs are counted on the workers, each into a histogram of its
  // own; the counts are summed afterwards (integer sums, in any order). A
  // class out of range stops the run at the first such pair in walk order.
  struct Part {
    std::unique_ptr<PairHistogram> counts;
    int32_t largest_link = 0;
    int32_t clipped_links = 0;
    // Per worker because begin_row changes its factors for the current t1; coincidence_classes is
    // only read and can be shared.
    std::unique_ptr<RowLinks> links;
  };
  std::vector<Part> parts;
  const CoincidenceClasses coincidence_classes(w.ismax);
  WalkActions actions;
  actions.on_start = [&](int workers) { parts.resize(static_cast<size_t>(workers)); };
  actions.on_row_computed = [&](int worker, const PairRow& row, RowNote& note) {
    Part& part = parts[static_cast<size_t>(worker)];
    // Allocated at the worker's first row, so a worker that got no row keeps null pointers, which
    // the summing below has to skip.
    if (!part.counts) {
      part.counts = std::make_unique<PairHistogram>();
      for (auto& r : *part.counts) r.fill(0);
      part.links = std::make_unique<RowLinks>(w.XNORMA, w.k);
    }
    PairHistogram& counts = *part.counts;
    RowLinks& links = *part.links;
    links.begin_row(row.t1);
    int32_t largest_link = part.largest_link;
    int32_t clipped_links = part.clipped_links;
    // The row's arrays in locals: the counts' stores may alias row.
    const int32_t count = row.count;
    const uint8_t* const valid = row.valid;
    const int32_t* const t2 = row.t2;
    const float* const S = row.S;
    const int32_t* const coincidence_count = row.coincidence_count;
    // An invalid pair has t2 0 and coincidence_count 0: class 0 and link 0,
    // counted like a valid pair and taken off the cell again below.
    int32_t invalid = 0;
    for (int32_t n = 0; n < count; ++n) {
      invalid += 1 - valid[n];
      // A count of 7 with ismax = 30 gives 140 / 30, class 4.
      const int32_t coincidence_class = coincidence_classes(coincidence_count[n]);
      int32_t value = links(t2[n], S[n]);
      // Taken before the clipping, so the reported largest link may exceed 200. A link of exactly
      // 200 keeps its cell, while 201 is counted at 195.
      if (value > largest_link) largest_link = value;
      if (value > 200) {
        ++clipped_links;
        value = 195;
      }
      // Must come before the increment, which uses the class as an index. The worker only leaves
      // the pair in the note; the row stays partly counted, which does not matter because the note
      // action ends the run.
      if (coincidence_class > 20 || coincidence_class < 0) {
        note.stop_j = row.i + n;
        note.stop_value = coincidence_class;
        break;
      }
      ++counts[coincidence_class][value];
    }
    // Takes back the invalid pairs, which the loop counted in this cell to avoid a branch per
    // pair.
    counts[0][0] -= invalid;
    part.largest_link = largest_link;
    part.clipped_links = clipped_links;
  };
  actions.on_row_note = [&](int32_t, const RowNote& note) {
    // A stop_j of 0 means that the row had no class out of range.
    if (note.stop_j == 0) return;
    echo(io.out, log, {"!!!ERROR  is =", note.stop_value});
    throw stop_without_text_because(finding("internal", "temp-42g.txt"));
  };
  actions.on_jpr_violation = [&](const JprViolation& v) {
    write_jpr_violation(io.out, io.recode(cp1251("ОШИБКА В ПРИЗНАКЕ JPR!")), v);
    write_jpr_violation(log, pad(cp1251("ОШИБКА В ПРИЗНАКЕ JPR!"), 64), v);
    throw stop_without_text_because(finding("internal", "temp-42g.txt"));
  };
  window_pair_walk(state, io, actions);
  auto counts = std::make_unique<PairHistogram>();
  for (auto& row : *counts) row.fill(0);
  int32_t largest_link = 0;
  int32_t clipped_links = 0;
  for (const Part& part : parts) {
    if (part.largest_link > largest_link) largest_link = part.largest_link;
    clipped_links += part.clipped_links;
    if (!part.counts) continue;
    for (int c = 0; c < kCoincidenceClasses; ++c) {
      // Integer addition gives the same totals however the rows were shared out among the workers.
      for (size_t R = 0; R < (*counts)[c].size(); ++R) (*counts)[c][R] += (*part.counts)[c][R];
    }
  }

  const std::string max_text = cp1251("МАКСИМАЛЬНОЕ ЗНАЧЕНИЕ СВЯЗИ ПОСЛЕ НОРМИРОВКИ =");
  echo(io, log, max_text, {largest_link});
  const std::string avl_text = cp1251("НОРМИРОВКА: СРЕДНЕЕ ЗНАЧЕНИЕ СВЯЗИ ПРИВЕДЕНО К ...");
  echo(io, log, avl_text, {w.AVL});
  const std::string clipped_text = cp1251("ЧИСЛО ОБРЕЗАННЫХ СВЯЗЕЙ (СВЫШЕ 200) =");
  echo(io, log, clipped_text, {clipped_links});

  auto smoothed = std::make_unique<SmoothedHistogram>();
  for (auto& row : *smoothed) row.fill(0);
  smooth_histogram(*counts, *smoothed);
  PairCounts result;
  result.counts = std::move(counts);
  result.smoothed = std::move(smoothed);
  result.largest_link = largest_link;
  result.clipped_links = clipped_links;
  return result;
}

}  // namespace nl
