#include "matrix/50_matrica.hpp"

#include "driver/record_io.hpp"
#include "matrix/51_sviazi.hpp"
#include "matrix/52_lg.hpp"
#include "matrix/53_m_vrem.hpp"
#include "matrix/54_bw.hpp"
#include "matrix/55_grey.hpp"

namespace nl {

// The five steps in order, each logged on the console and in "temp-50m.txt"
// when it finishes. A step that stops the run leaves the log behind with the
// steps finished so far; after the last step the log is deleted.
void unit_50_matrica(WorkingState& state, Io& io) {
  OutFile log = OutFile::replace("temp-50m.txt");

  unit_51_sviazi(state, io);
  io.out.rec({"1) <sviazi> finished (matrica)"});
  log.rec({" <sviazi> finished (matrica)"});
  log.flush();

  unit_52_lg(state, io);
  io.out.rec({"2) <lg> finished (matrica)"});
  log.rec({" <lg> finished (matrica)"});
  log.flush();

  unit_53_m_vrem(state, io);
  io.out.rec({"3) <m_year_calc> finished (matrica)"});
  log.rec({" <m_year_calc> finished (matrica)"});
  log.flush();

  unit_54_bw(state, io);
  io.out.rec({"4) <bw_rv> finished (matrica)"});
  log.rec({" <bw_rv> finished (matrica)"});
  log.flush();

  unit_55_grey(state, io);
  io.out.rec({"5) <grey> and <matrica> finished (matrica)"});
  log.rec({"<grey> and <matrica> finished (matrica)"});
  log.close_delete();
}

}  // namespace nl
