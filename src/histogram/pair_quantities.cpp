/*
 * Turns a window pair's raw values into the two integers that sort it, a scaled link and a
 * coincidence class.
 */
#include "histogram/pair_quantities.hpp"

#include <algorithm>
#include <limits>

namespace nl {

int32_t normalised_link(double XNORMA, int32_t t1, int32_t t2, float S) {
  const int64_t t = static_cast<int64_t>(t1) * t2;
  if (t == 0) return 0;
  const double value = XNORMA / static_cast<double>(t) * static_cast<double>(S);
  // Written so that NaN fails the test and saturates with the large values.
  if (!(value < 2147483648.0)) return std::numeric_limits<int32_t>::max();
  if (!(value > 0.0)) return 0;
  return static_cast<int32_t>(value);
}

int32_t coincidence_class(int32_t coincidence_count, int32_t ismax) {
  // A count of 7 against an ismax of 9 gives 140 / 9 = 15; a count equal to ismax gives 20.
  const int64_t c = static_cast<int64_t>(coincidence_count) * 20 / ismax;
  return static_cast<int32_t>(std::clamp<int64_t>(c, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

}  // namespace nl
