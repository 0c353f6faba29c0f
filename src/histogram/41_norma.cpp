#include "histogram/41_norma.hpp"

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "histogram/walk_diagnostics.hpp"
#include "histogram/window_pair_walk.hpp"

namespace nl {
namespace {

const char* const kParamFile = "rv-param.txt";
const char* const kReadError = "ERROR reading rv-param.TXT (norma)";

// One parameter: records are passed over until one whose first item begins
// with '#'; the value is the first item of the records after that marker.
// False on a read error or at the end of the file.
template <class T>
bool read_marked_value(InFile& file, T& value) {
  for (;;) {
    std::string first(1, ' ');
    if (file.read_status({text(first, 1)}) != kReadOk) return false;
    if (first[0] == '#') break;
  }
  return file.read_status({value}) == kReadOk;
}

void read_parameters(WalkTables& w, Io& io, OutFile& log, InFile& param) {
  const std::string title = cp1251("ЧТЕНИЕ ДАННЫХ ИЗ ФАЙЛА RV-PARAM.TXT ...");
  io.say(title);
  log.rec({pad(title, 64)});

  w.np = -1;
  w.k = -1;
  w.istep = -1;
  w.AVL = -1.0;
  if (!read_marked_value(param, w.np) || !read_marked_value(param, w.k) ||
      !read_marked_value(param, w.AVL) || !read_marked_value(param, w.istep)) {
    throw StopRun::with_text(kReadError);
  }
  io.out.rec({"np= ", w.np, " k= ", w.k, " AVL= ", w.AVL, " istep= ", w.istep});
  log.rec({"np= ", w.np, " k= ", w.k, " AVL= ", w.AVL, " istep= ", w.istep});
  if (w.k < 0 || w.np < 0 || w.AVL < 0.0 || w.istep < 0) {
    throw StopRun::with_text("k,np,AVL,istep <0 (norma)");
  }
  // A window holds at most 2 * 200 + 1 positions.
  if (w.k > cap::kMaxHalfWidth) throw StopRun::with_text("k > 200 is not supported (norma)");
}

// A year truncated toward zero; years beyond the 32-bit range saturate.
int32_t whole_year(float year) {
  const double y = std::trunc(double(year));
  if (y >= 2147483647.0) return std::numeric_limits<int32_t>::max();
  if (y <= -2147483648.0) return std::numeric_limits<int32_t>::min();
  if (std::isnan(y)) return 0;
  return int32_t(y);
}

// The working list as codes (-1 at a separator) and whole years, checking
// that the years never decrease inside a segment.
void scan_working_list(WorkingState& state, Io& io, OutFile& log) {
  WalkTables& w = state.walk;
  w.working_list_length = state.lists.kolnam_1;
  w.working_list_codes.fill(0);
  w.working_list_years.fill(0);
  const std::string separator_text = cp1251("ВСТРЕТИЛСЯ РАЗДЕЛИТЕЛЬ, i= ");
  int32_t previous_year = -10000000;
  for (int32_t p = 1; p <= w.working_list_length; ++p) {
    const PositionEntry& e = state.lists.working_positions[p];
    const int32_t c = e.name_code;
    const int32_t m_year = whole_year(e.mid_year);
    if (c < 0) throw StopRun::with_text("NEGATIVE COD (norma)");
    if (c > 0) {
      if (m_year < previous_year) {
        log.rec({"STOP! Wrong order in chr.list: m_year= ", m_year});
        throw StopRun::with_text("List was not ordered. Program terminated.");
      }
      w.working_list_codes[p] = c;
      w.working_list_years[p] = m_year;
      previous_year = m_year;
    } else {
      w.working_list_codes[p] = -1;
      previous_year = -10000000;
      io.say(separator_text, {p});
      log.rec({"RAZDELITEL: i= ", p});
    }
  }
}

}  // namespace

void unit_41_norma(WorkingState& state, Io& io) {
  std::optional<InFile> param = InFile::try_open_old(kParamFile);
  if (!param) throw StopRun::with_text("FILE rv-param MISSING => PROGRAM TERMINATED");
  OutFile log = OutFile::replace("temp-41n.txt");
  WalkTables& w = state.walk;
  read_parameters(w, io, log, *param);
  scan_working_list(state, io, log);

  // Every valid pair's link S / (t1 t2) in single precision, on the
  // workers; the largest link, the largest coincidence count and the number
  // of pairs do not depend on the order, the mean is summed in double
  // precision in walk order on the calling thread.
  struct Part {
    double max_link = 0.0;
    int32_t ismax = 0;
    int32_t count = 0;
  };
  std::vector<Part> parts;
  double total = 0.0;
  const std::string violation_text = io.recode(cp1251("ОШИБКА В ПРИЗНАКЕ JPR!!!!!!"));
  WalkActions actions;
  actions.on_start = [&](int workers) { parts.assign(static_cast<size_t>(workers), Part{}); };
  actions.on_row_computed = [&](int worker, int32_t, std::span<const WindowPair> row,
                                RowNote& note) {
    Part part = parts[static_cast<size_t>(worker)];
    for (const WindowPair& pair : row) {
      if (!pair.valid) continue;
      const int32_t t = pair.t1 * pair.t2;
      const float pair_link = t > 0 ? pair.S / float(t) : 0.0f;
      if (pair_link > part.max_link) part.max_link = pair_link;
      note.values.push_back(pair_link);
      ++part.count;
      if (pair.coincidence_count > part.ismax) part.ismax = pair.coincidence_count;
    }
    parts[static_cast<size_t>(worker)] = part;
  };
  actions.on_row_note = [&](int32_t, const RowNote& note) {
    for (const float pair_link : note.values) total += pair_link;
  };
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

  if (max_link == 0.0) {
    log.rec({"all links are zero !!! (1norm)"});
    throw StopRun::with_text("all links are zero !!! (1norm)");
  }
  const double mean_link = total / count;
  const double XNORMA = w.AVL / mean_link;
  if (!std::isfinite(XNORMA)) throw StopRun::with_text("XNORMA out of range (norma)");
  w.ismax = ismax;
  w.XNORMA = XNORMA;

  io.out.rec({"norm = ", XNORMA, "  ismax = ", ismax});
  log.rec({"norm = ", XNORMA, "  ismax = ", ismax});
  const std::string max_text = cp1251("МАКСИМАЛЬНОЕ ЗНАЧЕНИЕ СВЯЗИ В МАТРИЦЕ =");
  io.say(max_text, {max_link});
  log.rec({pad(max_text, 64), max_link});
  const std::string done_text = cp1251("ПОДПРОГРАММА NORM ЗАКОНЧИЛА РАБОТУ");
  io.say(done_text);
  log.rec({pad(done_text, 64)});
  log.close_keep();
  param->close_keep();
}

}  // namespace nl
