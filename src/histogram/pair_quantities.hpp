// The two values of a valid window pair that the histogram and the links
// table both sort it by: its normalised link and its coincidence class.
#pragma once

#include <cstdint>

namespace nl {

// XNORMA / (t1 x t2) x S in double precision, division first, truncated
// toward zero; 0 when t1 x t2 is 0. A value of 2^31 or more, +inf and NaN
// give 2147483647 (a large AVL must not wrap around); a value below 0, which
// no run makes (links, S and XNORMA are never negative), gives 0, so that the
// result can always index the histogram.
int32_t normalised_link(double XNORMA, int32_t t1, int32_t t2, float S);

// coincidence_count x 20 / ismax, formed in 64 bits and truncated toward
// zero; ismax > 0. It lies in 0..20 while ismax is the largest
// coincidence_count of the same pairs; a value beyond the 32-bit range
// saturates, so that the callers' range test sees it.
int32_t coincidence_class(int32_t coincidence_count, int32_t ismax);

}  // namespace nl
