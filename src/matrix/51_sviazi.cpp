#include "matrix/51_sviazi.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "histogram/pair_quantities.hpp"
#include "histogram/walk_diagnostics.hpp"
#include "io/stop.hpp"
#include "matrix/links_table_writer.hpp"

namespace nl {

namespace {

constexpr const char* kThresholdFile = "rv-porog.txt";

}  // namespace

ThresholdBand threshold_band(int32_t istep, int32_t threshold) {
  // The single-precision number nearest to 0.01 (0.0099999998), applied in
  // double precision to the exact product.
  constexpr double kPercent = static_cast<double>(0.01f);
  const int64_t product = static_cast<int64_t>(istep) * threshold;
  // |product| < 2^62, so |h| stays far inside the 64-bit range.
  const auto h = static_cast<int64_t>(std::trunc(static_cast<double>(product) * kPercent));
  return ThresholdBand{threshold - h, threshold, threshold + h};
}

void unit_51_sviazi(WorkingState& state, Io& io) {
  const WalkTables& w = state.walk;
  MatrixTables& m = state.matrix;
  m.matrix_k = w.k;
  m.matrix_np = w.np;

  io.files.check_can_replace({"sviazi.txt"}, {"temp-51m.txt"});
  OutFile table = io.files.result("sviazi.txt");
  OutFile log = io.files.log("temp-51m.txt");
  std::optional<InFile> porog = io.files.try_open_old(kThresholdFile);
  if (!porog) {
    throw stop_for_missing("FILE RV-POROG IS MISSING => PROGRAM TERMINATED", kThresholdFile);
  }

  echo(io.out, log, {"Reading data from rv-porog.txt"});
  const ThresholdFile file = read_threshold_file(*porog);
  if (file.common) {
    for (int32_t n = 0; n <= 20; ++n) log.rec({"prg(", n, ",0)=", file.thresholds[n]});
  }
  m.threshold_table = file.thresholds;
  std::array<ThresholdBand, 21> bands;
  for (int n = 0; n <= 20; ++n) bands[n] = threshold_band(w.istep, file.thresholds[n]);

  if (w.ismax == 0 || w.XNORMA == 0.0) {
    log.rec({"ERROR: ismax,XNORMA =0, TERMINATED"});
    throw stop_because("ERROR: ismax,XNORMA =0 ! (matr-grey)", finding("matrix.zero_norm", "rv-param.txt"));
  }
  if (2 * w.k < 1) throw stop_because("ERROR: k=0 ! (matr-grey)", finding("param.k_zero", "rv-param.txt"));

  // Each row's classes and its records of the links table are made on the
  // worker that computed the row; the calling thread writes them in row
  // order. max1 is the largest link of any pair, whatever the order.
  std::vector<int32_t> max1_of_worker;
  const CoincidenceClasses coincidence_classes(w.ismax);
  WalkActions actions;
  std::vector<RowClassifier> classifier_of_worker;
  actions.on_start = [&](int workers) {
    max1_of_worker.assign(static_cast<size_t>(workers), 0);
    classifier_of_worker.assign(static_cast<size_t>(workers), RowClassifier(w.XNORMA, w.k, bands));
  };
  actions.on_row_computed = [&](int worker, const PairRow& row, RowNote& note) {
    int32_t max1 = max1_of_worker[static_cast<size_t>(worker)];
    RowClassifier& classifier = classifier_of_worker[static_cast<size_t>(worker)];
    OutFile records = OutFile::memory();
    LinksTableWriter writer(records, w.working_list_length, w.k);
    writer.begin_row(row.i);
    classifier.begin_row(row.t1);
    // The row's arrays in locals: the records' stores may alias row.
    const int32_t count = row.count;
    const int32_t t1 = row.t1;
    const uint8_t* const valid = row.valid;
    const int32_t* const t2 = row.t2;
    const float* const S = row.S;
    const int32_t* const coincidence_count = row.coincidence_count;
    for (int32_t n = 0; n < count; ++n) {
      int32_t cls = 0;
      if (valid[n]) {
        const int32_t coincidence_class = coincidence_classes(coincidence_count[n]);
        const int32_t link = classifier.link(t1, t2[n], S[n]);
        if (link > max1) max1 = link;
        if (coincidence_class >= 0 && coincidence_class <= 20) {
          cls = classifier.link_class(link, coincidence_class);
        } else {
          // Cannot happen while ismax comes from the same pairs; the class
          // has no threshold, so the pair stays class 0.
          note.numbers.push_back(static_cast<int32_t>(coincidence_class));
        }
      }
      writer.cell(cls);
    }
    writer.end_row();
    note.text = records.contents();
    max1_of_worker[static_cast<size_t>(worker)] = max1;
  };
  actions.on_row_note = [&](int32_t, const RowNote& note) {
    table.bytes(note.text.data(), note.text.size());
    for (const int32_t coincidence_class : note.numbers) log.rec({"!!!ERROR  is =", coincidence_class});
  };
  actions.on_jpr_violation = [&](const JprViolation& v) {
    // The links table reports a lost repeat in its log only and goes on.
    write_jpr_violation(log, pad(cp1251("ОШИБКА В ПРИЗНАКЕ JPR!!!!!!"), 64), v);
  };
  window_pair_walk(state, io, actions);
  LinksTableWriter(table, w.working_list_length, w.k).finish();
  int32_t max1 = 0;
  for (const int32_t m1 : max1_of_worker) max1 = std::max(max1, m1);

  log.rec({"MATRICA: max value of links (max1) = ", max1});
  io.out.rec({"MATR-GREY FINISHED. PLEASE, WAIT .........."});
  log.rec({"MATR-GREY FINISHED"});
  porog->close_keep();
  table.close_keep();
  log.close_keep();
}

}  // namespace nl
