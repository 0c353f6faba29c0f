// The normalised link and the coincidence class of a window pair, the two
// values by which both the histogram and the links table sort a pair.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "histogram/pair_quantities.hpp"
#include "support/named_cases.hpp"

namespace nl {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct LinkCase : test::NamedCase {
  double XNORMA;
  int32_t t1, t2;
  float S;
  int32_t expected;
};

class NormalisedLink : public ::testing::TestWithParam<LinkCase> {};

TEST_P(NormalisedLink, Value) {
  const LinkCase& c = GetParam();
  EXPECT_EQ(normalised_link(c.XNORMA, c.t1, c.t2, c.S), c.expected);
  // The row's table, with t2 inside it (k = 1) and beyond it (k = 0 and t2 = 2).
  for (const int32_t k : {0, 1}) {
    RowLinks links(c.XNORMA, k);
    links.begin_row(c.t1);
    EXPECT_EQ(links(c.t2, c.S), c.expected) << "k = " << k;
    EXPECT_EQ(links(2, c.S), normalised_link(c.XNORMA, c.t1, 2, c.S)) << "k = " << k;
  }
}

INSTANTIATE_TEST_SUITE_P(
    PairQuantities, NormalisedLink,
    ::testing::Values(
        // The worked example: 400 / 2 x 0.75.
        LinkCase{{"WorkedExample"}, 400.0, 2, 1, 0.75f, 150},
        // 200 x 0.699999988 = 139.9999976: division first, then truncated.
        LinkCase{{"TruncatedTowardZero"}, 400.0, 2, 1, 0.7f, 139},
        LinkCase{{"NoNewNames"}, 400.0, 2, 0, 0.75f, 0},
        LinkCase{{"NoNewNamesWithInfiniteSum"}, 400.0, 2, 0, kInf, 0},
        LinkCase{{"LargestThatFits"}, 2147483647.5, 1, 1, 1.0f, 2147483647},
        LinkCase{{"TwoToThe31"}, 2147483648.0, 1, 1, 1.0f, 2147483647},
        LinkCase{{"Huge"}, 1e300, 1, 1, 1.0f, 2147483647},
        LinkCase{{"PlusInfinity"}, 1.0, 1, 1, kInf, 2147483647},
        LinkCase{{"NaNFromZeroTimesInfinity"}, 0.0, 1, 1, kInf, 2147483647},
        LinkCase{{"NaNFactor"}, kNaN, 1, 1, 1.0f, 2147483647},
        LinkCase{{"MinusInfinity"}, 1.0, 1, 1, -kInf, 0},
        LinkCase{{"Negative"}, 400.0, 2, 1, -0.75f, 0},
        LinkCase{{"HugeNegative"}, -1e300, 1, 1, 1.0f, 0}),
    test::CaseName());

// The row's table gives normalised_link for every t2 and S, also when rows
// change t1 back and forth.
TEST(RowLinks, EqualNormalisedLink) {
  std::mt19937 rng(42);
  std::uniform_real_distribution<float> sum(0.0f, 50.0f);
  const float special[] = {0.0f, -0.0f, 1e-30f, 1.0f, 3.4e38f, kInf, -1.0f, std::nanf("")};
  for (const double XNORMA : {1.0, 17.3, 1e12, 5.0e-324, 1e300, kNaN}) {
    for (const int32_t k : {0, 5, 200}) {
      RowLinks links(XNORMA, k);
      for (const int32_t t1 : {0, 3, 3, 2 * k + 1, 0, 401, 3}) {
        links.begin_row(t1);
        for (int32_t t2 = -1; t2 <= 2 * k + 3; ++t2) {
          for (int n = 0; n < 10; ++n) {
            const float S = sum(rng);
            ASSERT_EQ(links(t2, S), normalised_link(XNORMA, t1, t2, S)) << XNORMA << ' ' << t1 << ' ' << t2 << ' ' << S;
          }
          for (const float S : special) {
            ASSERT_EQ(links(t2, S), normalised_link(XNORMA, t1, t2, S)) << XNORMA << ' ' << t1 << ' ' << t2 << ' ' << S;
          }
        }
      }
    }
  }
}

TEST(CoincidenceClass, TruncatedIn64Bits) {
  EXPECT_EQ(coincidence_class(3, 5), 12);  // the worked example
  EXPECT_EQ(coincidence_class(5, 5), 20);
  EXPECT_EQ(coincidence_class(4, 5), 16);
  EXPECT_EQ(coincidence_class(0, 5), 0);
  // 2^31 - 1 times 20 overflows 32 bits; the quotient by 20 does not.
  EXPECT_EQ(coincidence_class(2147483647, 20), 2147483647);
  EXPECT_EQ(coincidence_class(2147483647, 40), 1073741823);
  // Beyond the 32-bit range: saturates, and stays outside 0..20.
  EXPECT_EQ(coincidence_class(2147483647, 1), 2147483647);
}

// The table gives the division's class for every count a walk can give and
// for counts beyond it, for every ismax up to 600 and some larger ones.
TEST(CoincidenceClass, TableEqualsDivision) {
  const int32_t extremes[] = {-2147483647 - 1, -1000, -1, 2147483647, 2147483646};
  auto check = [&](int32_t ismax) {
    const CoincidenceClasses table(ismax);
    for (int32_t c = -3; c <= ismax + 3; ++c) {
      ASSERT_EQ(table(c), coincidence_class(c, ismax)) << c << " / " << ismax;
    }
    for (const int32_t c : extremes) ASSERT_EQ(table(c), coincidence_class(c, ismax)) << c << " / " << ismax;
  };
  for (int32_t ismax = 1; ismax <= 600; ++ismax) check(ismax);
  for (const int32_t ismax : {4095, 65536, 1 << 20}) check(ismax);
  // Beyond the table's bound the division serves every count.
  const CoincidenceClasses big((1 << 20) + 1);
  for (const int32_t c : {0, 7, 1 << 20, 2147483647}) EXPECT_EQ(big(c), coincidence_class(c, (1 << 20) + 1));
}

}  // namespace
}  // namespace nl
