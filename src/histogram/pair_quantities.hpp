// The two values of a valid window pair that the histogram and the links
// table both sort it by: its normalised link and its coincidence class.
// Inline: both are taken for every one of up to 3 x 10^7 pairs a walk.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

namespace nl {

// XNORMA / (t1 x t2) x S in double precision, division first, truncated
// toward zero; 0 when t1 x t2 is 0. A value of 2^31 or more, +inf and NaN
// give 2147483647 (a large AVL must not wrap around); a value below 0, which
// no run makes (links, S and XNORMA are never negative), gives 0, so that the
// result can always index the histogram.
inline int32_t normalised_link(double XNORMA, int32_t t1, int32_t t2, float S) {
  const int64_t t = static_cast<int64_t>(t1) * t2;
  if (t == 0) return 0;
  const double value = XNORMA / static_cast<double>(t) * static_cast<double>(S);
  // Written so that NaN fails the test and saturates with the large values.
  if (!(value < 2147483648.0)) return std::numeric_limits<int32_t>::max();
  if (!(value > 0.0)) return 0;
  return static_cast<int32_t>(value);
}

// normalised_link for the pairs of one row, which share t1: t2 is at most
// 2k+1, so XNORMA / (t1 x t2) is divided once per t2 per row into a table
// and each pair multiplies that same double by S. The division is the same
// IEEE operation on the same operands, so the quotient and the product are
// the same bits. A t2 outside the table takes normalised_link.
class RowLinks {
 public:
  RowLinks(double XNORMA, int32_t k)
      : XNORMA_(XNORMA), factors_(static_cast<size_t>(2 * int64_t(k) + 2), 0.0) {}

  // Sets up the row of first windows with t1 names (nothing to do when the
  // row before had as many).
  void begin_row(int32_t t1) {
    if (t1 == t1_) return;
    t1_ = t1;
    for (size_t t2 = 0; t2 < factors_.size(); ++t2) {
      const int64_t t = static_cast<int64_t>(t1) * static_cast<int64_t>(t2);
      factors_[t2] = t == 0 ? 0.0 : XNORMA_ / static_cast<double>(t);
    }
  }

  // normalised_link(XNORMA, t1, t2, S) for the row's t1, with selections
  // where normalised_link branches: the link is 0 often enough, and then
  // not often enough, to be guessed.
  int32_t operator()(int32_t t2, float S) const {
    if (static_cast<uint32_t>(t2) >= factors_.size()) return normalised_link(XNORMA_, t1_, t2, S);
    // factors_ holds 0 where t1 x t2 is 0, and 0 x S gives no value above 0
    // (NaN and inf included: NaN fails every comparison).
    const double value = factors_[static_cast<size_t>(t2)] * static_cast<double>(S);
    const bool saturated = !(value < 2147483648.0) && (t1_ != 0 && t2 != 0);
    double clamped = value > 0.0 ? value : 0.0;
    clamped = clamped < 2147483647.0 ? clamped : 2147483647.0;
    const int32_t link = static_cast<int32_t>(clamped);
    return saturated ? std::numeric_limits<int32_t>::max() : link;
  }

 private:
  double XNORMA_;
  int32_t t1_ = 0;               // factors_ starts as the table of t1 = 0
  std::vector<double> factors_;  // XNORMA / (t1 x t2) by t2; unused at t1 x t2 = 0
};

// The same value before it is truncated (0 when t1 x t2 is 0): the link that
// the shares of a region's name pairs are taken of.
inline double normalised_link_untruncated(double XNORMA, int32_t t1, int32_t t2, float S) {
  const int64_t t = static_cast<int64_t>(t1) * t2;
  if (t == 0) return 0.0;
  return XNORMA / static_cast<double>(t) * static_cast<double>(S);
}

// coincidence_count x 20 / ismax, formed in 64 bits and truncated toward
// zero; ismax > 0. It lies in 0..20 while ismax is the largest
// coincidence_count of the same pairs; a value beyond the 32-bit range
// saturates, so that the callers' range test sees it.
inline int32_t coincidence_class(int32_t coincidence_count, int32_t ismax) {
  const int64_t c = static_cast<int64_t>(coincidence_count) * 20 / ismax;
  return static_cast<int32_t>(std::clamp<int64_t>(c, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

// coincidence_class(count, ismax) for one ismax, read from a table for the
// counts 0..ismax (the only ones a walk gives while ismax is the largest
// count of its pairs) instead of a 64-bit division per pair; any other count,
// and an ismax of 0 or below or above the table's bound, takes the division.
class CoincidenceClasses {
 public:
  explicit CoincidenceClasses(int32_t ismax) : ismax_(ismax) {
    if (ismax <= 0 || ismax > kLargestTabled) return;
    table_.resize(static_cast<size_t>(ismax) + 1);
    for (int32_t c = 0; c <= ismax; ++c) table_[static_cast<size_t>(c)] = coincidence_class(c, ismax);
  }

  int32_t operator()(int32_t coincidence_count) const {
    const auto c = static_cast<uint32_t>(coincidence_count);
    if (c < table_.size()) return table_[c];
    return coincidence_class(coincidence_count, ismax_);
  }

 private:
  static constexpr int32_t kLargestTabled = 1 << 20;
  int32_t ismax_;
  std::vector<int32_t> table_;
};

}  // namespace nl
