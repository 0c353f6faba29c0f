// The normalised link and the coincidence class of a window pair, the two
// values by which both the histogram and the links table sort a pair.
#include <gtest/gtest.h>

#include <limits>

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
