// The time axis: the separator years and the 620 time buckets of window
// starts. Step 2 of every matrix pass.
#pragma once

#include "io/console.hpp"
#include "state/working_state.hpp"

namespace nl {

// Checks the separators of the working list and gives each separator
// position the year of the position before it (position 1: the year of
// position 2); cuts the span of years into Ldimm = 620 buckets of `step`
// years and finds, for each bucket, the first and last window start whose
// window touches its years (na, nb); LG is the longest bucket, which must not
// exceed N_LG = 600. Log: "temp-52l.txt". Runs after the links table step,
// which has stopped the run unless the list holds a window pair (n > 2k).
void unit_52_lg(WorkingState& state, Io& io);

// The parts of the step that the check of the input files shares.
// Each separator position (code < 0) of year[1..n] takes the year before it
// (position 1: the year of position 2).
void carry_separator_years(int32_t* year, const int32_t* code, int32_t n);
// The buckets from the years of the positions (separators carried), n and
// the window half-width k: na[1..620], nb[0..620] set, the rest of
// na[0..622], nb[0..622] zero.
struct TimeBuckets {
  float step = 0.0f;
  // A time axis that cannot be laid: the window start ik ran past the last
  // one (bucket starts) or before the first (bucket ends).
  enum class Axis { laid, past_the_end, before_the_start } axis = Axis::laid;
  int32_t failed_ik = 0;
  int32_t longest = 0;  // window starts in the longest bucket (axis laid)
};
TimeBuckets lay_time_buckets(const int32_t* year, int32_t n, int32_t k, int32_t* na, int32_t* nb);

}  // namespace nl
