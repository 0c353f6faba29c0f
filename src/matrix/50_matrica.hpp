#pragma once

#include "io/console.hpp"
#include "state/working_state.hpp"

namespace nl {

// The matrix stage: thresholds and links table, time axis, time matrix, the
// black-and-white image, the grey image and the report, in that order.
void unit_50_matrica(WorkingState& state, Io& io);

// The five steps the stage runs (the tests put their own in).
struct MatrixSteps {
  using Step = void (*)(WorkingState&, Io&);
  Step sviazi, lg, m_vrem, bw, grey;
};
// The steps of unit_50_matrica.
MatrixSteps matrix_steps();
// Runs the steps in order, each logged on the console and in "temp-50m.txt"
// when it finishes; the log is deleted after the last one.
void run_matrix_steps(WorkingState& state, Io& io, const MatrixSteps& steps);

}  // namespace nl
