// The viewer and the matrix stage agree: the threshold files the viewer
// offers read back as the thresholds it suggested, and its band and link
// classes are those of the links table.
#include <gtest/gtest.h>

#include "io/record_io.hpp"
#include "matrix/51_sviazi.hpp"
#include "viewer/figures/histogram.hpp"

namespace nl::view {
namespace {

TEST(ViewerAgreement, OfferedThresholdFilesReadBackAsSuggested) {
  Suggestion s;
  s.share = 500;
  for (int c = 0; c < kClasses; ++c) s.threshold[c] = (37 * c + 5) % 201;
  s.common = 123;

  // With the English comments --write-thresholds writes and the Russian
  // ones a Russian page offers to copy.
  for (Lang comments : {Lang::en, Lang::ru}) {
    InFile groups = InFile::memory(porog_three_groups(s, comments), "rv-porog.txt");
    const ThresholdFile g = read_threshold_file(groups);
    EXPECT_FALSE(g.common);
    EXPECT_EQ(g.thresholds, s.threshold);

    InFile one = InFile::memory(porog_one_threshold(s, comments), "rv-porog.txt");
    const ThresholdFile o = read_threshold_file(one);
    EXPECT_TRUE(o.common);
    for (int32_t t : o.thresholds) EXPECT_EQ(t, 123);
  }
}

TEST(ViewerAgreement, BandAndLinkClassesAreThoseOfTheLinksTable) {
  for (int32_t istep : {-20, 0, 1, 7, 10, 15, 33, 100, 1000}) {
    for (int32_t t = 0; t <= 200; ++t) {
      const ThresholdBand band = threshold_band(istep, t);
      ASSERT_EQ(t + band_half_width(istep, t), band.upper) << istep << " " << t;
      // One pair at each link value: the viewer's counts per link class are
      // the numbers of link values the links table puts into each class.
      std::array<int64_t, kLinkValues> n{};
      n.fill(1);
      std::array<int64_t, 4> expected{};
      for (int32_t r = 0; r <= 200; ++r) ++expected[link_class(r, band)];
      ASSERT_EQ(classify(n, t, istep).pairs, expected) << istep << " " << t;
    }
  }
}

}  // namespace
}  // namespace nl::view
