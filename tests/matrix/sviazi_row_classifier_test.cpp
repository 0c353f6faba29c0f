// The row classifier of the links table against the pair-by-pair form:
// normalised_link, then link_class of the pair's band.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "matrix/51_sviazi.hpp"

namespace nl::test {
namespace {

// The band at index n comes from threshold n, and link_class later picks it by that same n. All 21
// bands share one istep.
std::array<ThresholdBand, 21> bands_of(int32_t istep, const std::array<int32_t, 21>& thresholds) {
  std::array<ThresholdBand, 21> bands;
  for (size_t n = 0; n < bands.size(); ++n) bands[n] = threshold_band(istep, thresholds[n]);
  return bands;
}

TEST(RowClassifier, LinksEqualNormalisedLink) {
  std::mt19937 rng(51);
  const float inf = std::numeric_limits<float>::infinity();
  // Values the draw from 0 to 50 is not meant to supply: both signed zeros, a tiny value, one just
  // under the float maximum, infinity, a negative and NaN.
  const float special[] = {0.0f, -0.0f, 1e-30f, 1.0f, 0.1f, 3.4e38f, inf, -1.0f, std::nanf("")};
  // 5.0e-324 gives the smallest positive double, so XNORMA is still not zero but as near to it as
  // it can be.
  for (const double XNORMA : {1.0, 0.1, 17.3, 1e12, 5.0e-324}) {
    for (const int32_t k : {0, 1, 5, 200}) {
      RowClassifier classifier(XNORMA, k, bands_of(10, {}));
      for (const int32_t t1 : {0, 1, 7, 2 * k + 1, 401}) {
        classifier.begin_row(t1);
        std::uniform_real_distribution<float> s(0.0f, 50.0f);
        // Goes past 0..2k+1 on both sides: for k = 1 the values are -1 to 5.
        for (int32_t t2 = -1; t2 <= 2 * k + 3; ++t2) {
          for (int n = 0; n < 40; ++n) {
            const float S = s(rng);
            EXPECT_EQ(classifier.link(t1, t2, S), normalised_link(XNORMA, t1, t2, S))
                << XNORMA << ' ' << t1 << ' ' << t2 << ' ' << S;
          }
          for (const float S : special) {
            EXPECT_EQ(classifier.link(t1, t2, S), normalised_link(XNORMA, t1, t2, S))
                << XNORMA << ' ' << t1 << ' ' << t2 << ' ' << S;
          }
          // A pair whose t1 is not the row's takes the pair-by-pair form.
          EXPECT_EQ(classifier.link(t1 + 1, t2, 2.5f), normalised_link(XNORMA, t1 + 1, t2, 2.5f));
        }
      }
    }
  }
}

TEST(RowClassifier, ClassesEqualTheCascade) {
  std::mt19937 rng(52);
  std::uniform_int_distribution<int32_t> threshold(-300, 300);
  std::uniform_int_distribution<int32_t> link(-5, 400);
  for (const int32_t istep : {0, 1, 10, 37, 100, 250, -10, -100}) {
    std::array<int32_t, 21> thresholds;
    for (int32_t& t : thresholds) t = threshold(rng);
    // Set after the random fill, which would overwrite them, so that a zero and a negative
    // threshold are tried with every istep.
    thresholds[0] = 0;
    thresholds[1] = -5;
    const auto bands = bands_of(istep, thresholds);
    const RowClassifier classifier(1.0, 5, bands);
    for (int32_t n = 0; n <= 20; ++n) {
      const ThresholdBand& b = bands[size_t(n)];
      // The lowest int32_t is written as a subtraction because 2147483648 does not fit an int
      // literal.
      std::vector<int32_t> links = {0, 1, 2147483647, -2147483647 - 1};
      // Each edge is tried with its two neighbours, so a mix-up of > and >= shows. Edges 46, 50
      // and 54 give 45..47, 49..51 and 53..55. Thresholds within 300 and an istep of at most 250
      // keep the 64-bit edges well inside int32_t, so the cast loses nothing.
      for (const int64_t edge : {b.lower, b.threshold, b.upper}) {
        for (int64_t d = -1; d <= 1; ++d) links.push_back(int32_t(edge + d));
      }
      for (int m = 0; m < 200; ++m) links.push_back(link(rng));
      for (const int32_t l : links) {
        EXPECT_EQ(classifier.link_class(l, n), link_class(l, b)) << istep << ' ' << n << ' ' << l;
      }
    }
  }
}

}  // namespace
}  // namespace nl::test
