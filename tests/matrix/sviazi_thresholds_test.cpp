// The threshold file, the bands and the link classes.
#include <gtest/gtest.h>

#include "matrica_support.hpp"
#include "matrix/51_sviazi.hpp"
#include "support/expect_stop.hpp"

namespace nl::test {
namespace {

ThresholdFile read_text(const std::string& text) {
  InFile in = InFile::memory(text, "rv-porog.txt");
  return read_threshold_file(in);
}

TEST(ThresholdFile, CommonThresholdIgnoresTheRest) {
  const ThresholdFile f = read_text(
      "thresholds for list 12\r\n"
      "# common\r\n"
      "\r\n"
      "50 is the value\r\n"
      "# not read\r\n"
      "oops\r\n");
  EXPECT_TRUE(f.common);
  for (int32_t t : f.thresholds) EXPECT_EQ(t, 50);
}

TEST(ThresholdFile, OutsideZeroTo200SelectsThreeGroups) {
  for (const char* selector : {"-1", "201"}) {
    const ThresholdFile f = read_text(std::string("#\n") + selector +
                                      "\n"
                                      "text before a marker\n"
                                      "#0..6 seven values\n"
                                      "0 1 2 3 4 5 6 99\n"
                                      "# 7..13, spread over records\n"
                                      "7 8 9\n"
                                      "10\n"
                                      "11 12 13\n"
                                      "#\n"
                                      "14 15 16 17 18 19 -20\n");
    EXPECT_FALSE(f.common) << selector;
    for (int n = 0; n < 20; ++n) EXPECT_EQ(f.thresholds[n], n) << selector;
    EXPECT_EQ(f.thresholds[20], -20) << selector;
  }
}

TEST(ThresholdFile, UnreadableFileStops) {
  const char* cases[] = {
      "no marker at all\n",
      "# marker is the last record\n",
      "#\nfifty\n",
      "#\n-1\n# one group only\n1 2 3 4 5 6 7\n",
      "#\n-1\n#\n1 2 3 4 5 6 7\n#\n1 2 3 4 5 6 7\n#\n1 2 3\n",
  };
  for (const char* text : cases) {
    EXPECT_STOP(read_text(text), "ERROR reading rv-porog.TXT (sviazi)") << text;
  }
}

TEST(ThresholdFile, SlashRecordAfterTheFirstValueIsTheFirstGroupsMarker) {
  // The first item of the marker search keeps the "#" of the first marker
  // across the record of the value, so the slash counts as a marker.
  const ThresholdFile f = read_text(
      "#\n-1\n/\n0 1 2 3 4 5 6\n#\n7 8 9 10 11 12 13\n#\n14 15 16 17 18 19 20\n");
  for (int n = 0; n <= 20; ++n) EXPECT_EQ(f.thresholds[n], n);
}

TEST(ThresholdBand, SinglePrecisionPercent) {
  struct Case {
    int32_t istep, threshold;
    int64_t lower, upper;
  } cases[] = {
      {10, 50, 46, 54},    // 500 x 0.0099999998 = 4.9999999: h = 4
      {10, 100, 91, 109},  // h = 9
      {0, 50, 50, 50},     // no band
      {10, 149, 135, 163},
      {10, -300, -271, -329},  // h = -29, truncated toward zero
      // The product and the bounds leave the 32-bit range.
      {10, 2000000000, 1800000005, 2199999995},
  };
  for (const Case& c : cases) {
    const ThresholdBand b = threshold_band(c.istep, c.threshold);
    EXPECT_EQ(b.lower, c.lower) << c.istep << " x " << c.threshold;
    EXPECT_EQ(b.threshold, c.threshold);
    EXPECT_EQ(b.upper, c.upper) << c.istep << " x " << c.threshold;
  }
}

TEST(LinkClass, AroundTheBand) {
  const ThresholdBand band = threshold_band(10, 50);  // 46..54
  const std::pair<int, int> cases[] = {{55, 3}, {54, 2}, {51, 2}, {50, 1}, {47, 1}, {46, 0}, {0, 0}};
  for (auto [link, cls] : cases) EXPECT_EQ(link_class(link, band), cls) << link;
  // istep 0: class 3 above the threshold, 0 otherwise.
  const ThresholdBand none = threshold_band(0, 50);
  EXPECT_EQ(link_class(51, none), 3);
  EXPECT_EQ(link_class(50, none), 0);
  // A negative lower bound puts a zero link into class 1 or more.
  EXPECT_EQ(link_class(0, threshold_band(0, -5)), 3);
}

}  // namespace
}  // namespace nl::test
