/*
 * Prepares state.walk for the passes over window pairs and derives the scale that brings the mean
 * link to AVL. The run parameters are read and checked first, then the working list is coded, and
 * normalise walks the pairs on both, so the three steps cannot change places. Worker threads
 * gather figures per row, and the calling thread joins them into ismax and XNORMA, which the
 * histogram stage later takes from state.walk. Input that cannot be used ends the stage by a
 * thrown stop.
 */
#include "histogram/41_norma.hpp"

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "histogram/walk_diagnostics.hpp"
#include "io/stop.hpp"
#include "histogram/window_pair_walk.hpp"

namespace nl {
namespace {

const char* const kParamFile = "rv-param.txt";
const char* const kReadError = "ERROR reading rv-param.TXT (norma)";

// Indexed by the same n as the switch in read_norma_parameters and the calls in
// refused_norma_parameter, so the order of all three must change together.
const char* const kNames[4] = {"np", "k", "AVL", "istep"};

// The values are copied into state.walk before the failure is tested, so after a failed read it
// holds those read so far and -1 for the rest. The range check comes last, when all four are
// known.
void read_parameters(WalkTables& w, Io& io, OutFile& log, InFile& param) {
  const std::string title = cp1251("ЧТЕНИЕ ДАННЫХ ИЗ ФАЙЛА RV-PARAM.TXT ...");
  echo(io, log, title);

  const NormaParameters p = read_norma_parameters(param);
  w.np = p.np;
  w.k = p.k;
  w.AVL = p.AVL;
  w.istep = p.istep;
  if (!p.failure.empty()) throw stop_because(kReadError, p.failure);
  echo(io.out, log, {"np= ", w.np, " k= ", w.k, " AVL= ", w.AVL, " istep= ", w.istep});
  const Finding refused = refused_norma_parameter(p);
  if (refused.kind == "param.negative") throw stop_because("k,np,AVL,istep <0 (norma)", refused);
  // A window holds at most 2 * 200 + 1 positions.
  if (!refused.empty()) throw stop_because("k > 200 is not supported (norma)", refused);
}

}  // namespace

int32_t whole_year(float year) {
  const double y = std::trunc(double(year));
  if (y >= 2147483647.0) return std::numeric_limits<int32_t>::max();
  if (y <= -2147483648.0) return std::numeric_limits<int32_t>::min();
  if (std::isnan(y)) return 0;
  return int32_t(y);
}

void scan_working_list(WorkingState& state, Io& io, OutFile& log) {
  WalkTables& w = state.walk;
  w.working_list_length = state.lists.kolnam_1;
  // Cleared whole, so no codes of a longer earlier list remain beyond the new length.
  w.working_list_codes.fill(0);
  w.working_list_years.fill(0);
  const std::string separator_text = cp1251("ВСТРЕТИЛСЯ РАЗДЕЛИТЕЛЬ, i= ");
  int32_t previous_year = kEarliestMiddleYear;
  for (int32_t p = 1; p <= w.working_list_length; ++p) {
    const PositionEntry& e = state.lists.working_positions[p];
    const int32_t c = e.name_code;
    const int32_t m_year = whole_year(e.mid_year);
    if (c < 0) throw StopRun::with_text("NEGATIVE COD (norma)");
    if (c > 0) {
      // Equal years pass and only a drop stops: 1200, 1200, 1199 stops at the third entry.
      if (m_year < previous_year) {
        log.rec({"STOP! Wrong order in chr.list: m_year= ", m_year});
        throw stop_because("List was not ordered. Program terminated.",
                           finding("list.order", "rv-spsk-1.TXT", {std::to_string(p), std::to_string(m_year)}));
      }
      w.working_list_codes[p] = c;
      w.working_list_years[p] = m_year;
      previous_year = m_year;
    } else {
      // Code 0 marks a separator in the list and becomes -1 here, while its year stays 0 from the
      // fill. Resetting previous_year lets the next segment start earlier than the last one ended,
      // as in 1200, separator, 900.
      w.working_list_codes[p] = -1;
      previous_year = kEarliestMiddleYear;
      io.say(separator_text, {p});
      log.rec({"RAZDELITEL: i= ", p});
    }
  }
}

NormaParameters read_norma_parameters(InFile& in) {
  NormaParameters p;
  MarkerSearch markers(in);
  // Records the place while the reader still stands at the trouble, and returns p with the values
  // already read.
  auto fail = [&](const char* kind, int n) {
    p.failure = in.finding_here(kind, {kNames[n], std::to_string(markers.marker_record())});
    return p;
  };
  for (int n = 0; n < 4; ++n) {
    const int st = markers.next(MarkerSearch::Unreadable::report);
    if (st < 0) return fail("param.missing", n);
    if (st > 0) return fail("param.unreadable", n);
    int read = kReadOk;
    switch (n) {
      case 0: read = in.read_status({p.np}); break;
      case 1: read = in.read_status({p.k}); break;
      case 2: read = in.read_status({p.AVL}); break;
      default: read = in.read_status({p.istep}); break;
    }
    if (read < 0) return fail("param.value_missing", n);
    if (read > 0) return fail("param.value", n);
    const ReadPlace& at = in.last_place();
    // Kept so that refused_norma_parameter can still point to the record and its text after the
    // reader has moved on.
    p.places[n] = {markers.marker_record(), at.record, at.text};
  }
  return p;
}

// Negative values are looked for in all four parameters before the size of k, so k = 300 with
// istep = -1 is reported as a negative istep. AVL is quoted from the text of the file instead of
// being formatted again from the double.
Finding refused_norma_parameter(const NormaParameters& p) {
  Finding f;
  auto refuse = [&](const char* kind, int n, std::string value) {
    f.kind = kind;
    f.file = "rv-param.txt";
    f.record = p.places[n].value_record;
    f.text = p.places[n].value_text;
    f.value = std::move(value);
    f.args = {kNames[n], std::to_string(p.places[n].marker_record)};
    return f;
  };
  if (p.np < 0) return refuse("param.negative", 0, std::to_string(p.np));
  if (p.k < 0) return refuse("param.negative", 1, std::to_string(p.k));
  if (p.AVL < 0.0) return refuse("param.negative", 2, std::string(rtrim(p.places[2].value_text)));
  if (p.istep < 0) return refuse("param.negative", 3, std::to_string(p.istep));
  if (p.k > cap::kMaxHalfWidth) return refuse("param.k_large", 1, std::to_string(p.k));
  return f;
}

// The parameter file is opened before the log, so a missing one stops the stage before
// temp-41n.txt is opened.
void unit_41_norma(WorkingState& state, Io& io) {
  std::optional<InFile> param = io.files.try_open_old(kParamFile);
  if (!param) throw stop_for_missing("FILE rv-param MISSING => PROGRAM TERMINATED", kParamFile);
  OutFile log = io.files.log("temp-41n.txt");
  WalkTables& w = state.walk;
  read_parameters(w, io, log, *param);
  scan_working_list(state, io, log);
  normalise(state, io, log);
  log.close_keep();
  param->close_keep();
}

void normalise(WorkingState& state, Io& io, OutFile& log) {
  WalkTables& w = state.walk;
  // Every valid pair's link S / (t1 t2) in single precision, on the
  // workers; the largest link, the largest coincidence count and the number
  // of pairs do not depend on the order, the mean is summed in double
  // precision in walk order on the calling thread.
  struct Part {
    // One Part per worker, indexed by the worker's number, so the row action needs no lock.
    double max_link = 0.0;
    int32_t ismax = 0;
    int32_t count = 0;
  };
  std::vector<Part> parts;
  double total = 0.0;
  const std::string violation_text = io.recode(cp1251("ОШИБКА В ПРИЗНАКЕ JPR!!!!!!"));
  WalkActions actions;
  actions.on_start = [&](int workers) { parts.assign(static_cast<size_t>(workers), Part{}); };
  actions.on_row_computed = [&](int worker, const PairRow& row, RowNote& note) {
    Part& part = parts[static_cast<size_t>(worker)];
    // An invalid pair has t2 0 and coincidence_count 0, so its link is 0 and
    // it changes neither largest value; its link is only left out of the
    // values to fold.
    note.values.resize(static_cast<size_t>(row.count));
    float* const values = note.values.data();
    float max_link = 0.0f;
    int32_t ismax = part.ismax;
    int32_t kept = 0;
    for (int32_t n = 0; n < row.count; ++n) {
      const float pair_link = row.link(n);
      if (pair_link > max_link) max_link = pair_link;
      // Written for every pair, but kept moves on only when valid[n] is 1, so the next link
      // overwrites an invalid one without a branch. Links 0.5, 0 (invalid), 0.7 leave 0.5, 0.7
      // with kept = 2; the resize below drops the unused tail.
      values[kept] = pair_link;
      kept += row.valid[n];
      if (row.coincidence_count[n] > ismax) ismax = row.coincidence_count[n];
    }
    note.values.resize(static_cast<size_t>(kept));
    if (max_link > part.max_link) part.max_link = max_link;
    part.ismax = ismax;
    part.count += kept;
  };
  actions.on_row_note = [&](int32_t, const RowNote& note) {
    // Rounding makes a floating-point sum depend on its order. Adding the links here, not in the
    // workers' parts, keeps XNORMA the same for any number of workers.
    for (const float pair_link : note.values) total += pair_link;
  };
  // A violation is only written out here and the action returns; the histogram's action for the
  // same event throws.
  actions.on_jpr_violation = [&](const JprViolation& v) {
    write_jpr_violation(io.out, violation_text, v);
  };
  window_pair_walk(state, io, actions);
  int32_t ismax = 0;
  double max_link = 0.0;
  int32_t count = 0;
  for (const Part& part : parts) {
    if (part.max_link > max_link) max_link = part.max_link;
    if (part.ismax > ismax) ismax = part.ismax;
    count += part.count;
  }

  // This also catches a list without a single valid pair. Past this point some link is above 0,
  // and since invalid pairs have link 0, count and total are above 0 too and the divisions below
  // are defined.
  if (max_link == 0.0) {
    log.rec({"all links are zero !!! (1norm)"});
    throw stop_because("all links are zero !!! (1norm)",
                       finding("links.zero", "rv-spsk-1.TXT",
                               {std::to_string(w.working_list_length), std::to_string(w.k)}));
  }
  const double mean_link = total / count;
  // With AVL = 10 and a mean link of 0.04, XNORMA is 250, and a link of 0.08 becomes 20.
  const double XNORMA = w.AVL / mean_link;
  // Tested before the assignments, so state.walk never receives an infinite or NaN factor from
  // here.
  if (!std::isfinite(XNORMA)) throw StopRun::with_text("XNORMA out of range (norma)");
  w.ismax = ismax;
  w.XNORMA = XNORMA;

  echo(io.out, log, {"norm = ", XNORMA, "  ismax = ", ismax});
  const std::string max_text = cp1251("МАКСИМАЛЬНОЕ ЗНАЧЕНИЕ СВЯЗИ В МАТРИЦЕ =");
  echo(io, log, max_text, {max_link});
  const std::string done_text = cp1251("ПОДПРОГРАММА NORM ЗАКОНЧИЛА РАБОТУ");
  echo(io, log, done_text);
}

}  // namespace nl
