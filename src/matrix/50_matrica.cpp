#include "matrix/50_matrica.hpp"

#include "io/record_io.hpp"
#include "matrix/51_sviazi.hpp"
#include "matrix/52_lg.hpp"
#include "matrix/53_m_vrem.hpp"
#include "matrix/54_bw.hpp"
#include "matrix/55_grey.hpp"

namespace nl {

MatrixSteps matrix_steps() {
  return MatrixSteps{unit_51_sviazi, unit_52_lg, unit_53_m_vrem, unit_54_bw, unit_55_grey};
}

void unit_50_matrica(WorkingState& state, Io& io) { run_matrix_steps(state, io, matrix_steps()); }

// A step that stops the run leaves the log behind with the steps finished so
// far, which shows where the run ended.
void run_matrix_steps(WorkingState& state, Io& io, const MatrixSteps& steps) {
  OutFile log = io.files.log("temp-50m.txt");
  struct Entry {
    MatrixSteps::Step step;
    const char* console;
    const char* log;
  };
  const Entry entries[] = {
      {steps.sviazi, "1) <sviazi> finished (matrica)", " <sviazi> finished (matrica)"},
      {steps.lg, "2) <lg> finished (matrica)", " <lg> finished (matrica)"},
      {steps.m_vrem, "3) <m_year_calc> finished (matrica)", " <m_year_calc> finished (matrica)"},
      {steps.bw, "4) <bw_rv> finished (matrica)", " <bw_rv> finished (matrica)"},
      // The one log text without a leading blank of its own.
      {steps.grey, "5) <grey> and <matrica> finished (matrica)",
       "<grey> and <matrica> finished (matrica)"},
  };
  for (const Entry& e : entries) {
    e.step(state, io);
    io.out.rec({e.console});
    log.rec({e.log});
    log.flush();
  }
  log.close_delete();
}

}  // namespace nl
