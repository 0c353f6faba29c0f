// The histogram file reader, the threshold suggestion rule, the band and the
// sensitivity counts of the viewer, on small hand-made histograms.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "support/in_language.hpp"
#include "viewer/figures/histogram.hpp"

namespace nl::view {
namespace {

using Cells = std::map<std::pair<int, int>, int64_t>;  // (class, link value) -> count

// A histogram file as the histogram stage writes it: 201 records of 21
// fields of 9 characters, CR LF.
std::string rvd_text(const Cells& cells, const std::string& end = "\r\n") {
  // The outer loop runs over link values and the inner one over classes, so record r + 1 holds
  // link value r and its field c + 1 holds class c. The key of a cell is the other way round,
  // class first. A cell that is not listed is written as 0. A count of up to eight digits leaves
  // at least one blank before it; a longer one would run into the field to its left.
  std::string out;
  for (int r = 0; r <= 200; ++r) {
    for (int c = 0; c <= 20; ++c) {
      auto it = cells.find({c, r});
      char buf[16];
      std::snprintf(buf, sizeof buf, "%9lld", static_cast<long long>(it == cells.end() ? 0 : it->second));
      out += buf;
    }
    out += end;
  }
  return out;
}

// The text with record `number` (from 1) replaced.
std::string with_record(std::string text, int number, const std::string& rec) {
  // Skips number - 1 line feeds to reach the record, then replaces up to the carriage return, so
  // the record end stays. The text must have CR LF ends and hold that record: without a carriage
  // return everything to the end of the text would be replaced.
  size_t start = 0;
  for (int i = 1; i < number; ++i) start = text.find('\n', start) + 1;
  const size_t end = text.find('\r', start);
  return text.replace(start, end - start, rec);
}

// The message in Russian or in English (the texts' languages).
std::string error_of(const std::string& text, bool russian = false) {
  const nl::test::InLanguage in(russian ? nl::Language::ru : nl::Language::en);
  try {
    parse_rvd(text, "rvd.txt");
  } catch (const RvdError& e) {
    return e.words.ru;
  }
  return "(no error)";
}

// Gives n zero counts in the nine-character layout, without a record end. Used both for records of
// a wrong length and to fill up a record around one bad field.
std::string fields(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += "        0";
  return s;
}

TEST(ViewerReader, ReadsCountsByClassAndLinkValue) {
  // The first and the last class are both used, and 99999999 has eight digits, the most that still
  // leaves a blank between neighbouring fields.
  const Cells cells = {{{0, 3}, 16}, {{20, 197}, 99999999}, {{7, 100}, 5}};
  for (const std::string end : {"\r\n", "\n"}) {
    const RvdTable t = parse_rvd(rvd_text(cells, end), "rvd.txt");
    EXPECT_EQ(t.count[0][3], 16);
    EXPECT_EQ(t.count[20][197], 99999999);
    EXPECT_EQ(t.count[7][100], 5);
    EXPECT_EQ(t.count[7][99], 0);
    EXPECT_EQ(t.class_total(7), 5);
    EXPECT_EQ(t.max_count(), 99999999);
  }
}

TEST(ViewerReader, AcceptsTabsAndBlankRecordsAtTheEnd) {
  // Record 4 is link value 3. Its fields are split by tabs and single blanks, so the reader must
  // separate them by white space and not by columns of nine. Class c gets c + 1, which would show
  // a shifted field.
  std::string text = with_record(rvd_text({}), 4, "1\t2\t3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21");
  // The text already ends its last record, so this adds an empty record and one of blanks after
  // the 201st. Both are accepted, while a 202nd record with counts in it is a fault.
  const RvdTable t = parse_rvd(text + "\r\n   \r\n", "rvd.txt");
  EXPECT_EQ(t.count[0][3], 1);
  EXPECT_EQ(t.count[20][3], 21);
}

TEST(ViewerReader, NamesTheRecordOfEveryFault) {
  const std::string good = rvd_text({});
  struct Case {
    std::string text;
    std::string expected;
    std::string russian;  // the same message in Russian
  };
  // Records and fields are numbered from 1, link values and classes from 0: record 17 is link
  // value 16, field 3 is class 2. The records with a bad count still hold 21 fields, 3 + 18 or 20
  // + 1, so the count itself is what gets reported. A full record takes 21 x 9 + 2 = 191 bytes, so
  // cutting off 191 removes exactly record 201.
  const Case cases[] = {
      {with_record(good, 17, fields(20)),
       "rvd.txt: record 17 (link value 16) holds 20 fields; a record holds 21 counts",
       "rvd.txt: в записи 17 (значение связи 16) полей: 20; в записи должно быть по числу на каждый класс "
       "совпадений 0..20, всего 21"},
      {with_record(good, 1, fields(22)), "rvd.txt: record 1 (link value 0) holds 22 fields",
       "rvd.txt: в записи 1 (значение связи 0) полей: 22"},
      {with_record(good, 10, ""), "rvd.txt: record 10 (link value 9) holds 0 fields",
       "rvd.txt: в записи 10 (значение связи 9) полей: 0"},
      {with_record(good, 5, "        0        0      12a" + fields(18)),
       "rvd.txt: record 5 (link value 4), field 3 (coincidence class 2): \"12a\" is not a count",
       "rvd.txt: запись 5 (значение связи 4), поле 3 (класс совпадений 2): \"12a\" не число пар"},
      {with_record(good, 201, fields(20) + "       -5"),
       "rvd.txt: record 201 (link value 200), field 21 (coincidence class 20): \"-5\" is not a count",
       "rvd.txt: запись 201 (значение связи 200), поле 21 (класс совпадений 20): \"-5\" не число пар"},
      {with_record(good, 2, "1.5" + fields(20)), "field 1 (coincidence class 0): \"1.5\" is not a count",
       "поле 1 (класс совпадений 0): \"1.5\" не число пар"},
      {good.substr(0, good.size() - 191), "rvd.txt: the file ends after record 200; it must hold 201 records",
       "rvd.txt: файл кончается после записи 200; в нём должна быть 201 запись"},
      {"", "rvd.txt: the file ends after record 0", "rvd.txt: файл кончается после записи 0"},
      {good + fields(21) + "\r\n", "rvd.txt: record 202: more than 201 records",
       "rvd.txt: запись 202: записей больше 201"},
  };
  for (const Case& c : cases) {
    // The expected text need only occur in the message, as several cases give just a part of it.
    EXPECT_NE(error_of(c.text).find(c.expected), std::string::npos) << error_of(c.text);
    EXPECT_NE(error_of(c.text, true).find(c.russian), std::string::npos) << error_of(c.text, true);
  }
}

TEST(ViewerReader, MissingFileIsAnError) {
  EXPECT_THROW(read_rvd_file("no-such-folder/rvd.txt"), RvdError);
}

TEST(ViewerShare, ParsesPercentWithTwoDecimals) {
  const std::pair<const char*, int> good[] = {{"5", 500}, {"2.5", 250}, {"0.25", 25}, {"100", 10000},
                                              {"0", 0},   {".5", 50},   {"7.", 700}};
  for (auto [text, bp] : good) {
    // Starts from a value that is not a share, so a call that reports success without storing a
    // result is noticed, even for "0".
    ShareBp s = -1;
    EXPECT_TRUE(parse_share(text, s)) << text;
    EXPECT_EQ(s, bp) << text;
  }
  for (const char* text : {"", ".", "100.01", "1.234", "-1", "5%", "a", "1000"}) {
    ShareBp s = 0;
    EXPECT_FALSE(parse_share(text, s)) << text;
  }
  // Trailing zeros and a bare decimal point are dropped: 500 hundredths of a percent give "5", not
  // "5.00".
  EXPECT_EQ(format_share(500), "5");
  EXPECT_EQ(format_share(250), "2.5");
  EXPECT_EQ(format_share(25), "0.25");
}

// One class of 100 pairs: 50 at link value 10, 30 at 20, 15 at 30, 5 at 40.
std::array<int64_t, kLinkValues> class_of_100() {
  // The braces set the unlisted link values to 0. With 100 pairs in all, one pair is 1%, or 100 in
  // the units of a share.
  std::array<int64_t, kLinkValues> n{};
  n[10] = 50;
  n[20] = 30;
  n[30] = 15;
  n[40] = 5;
  return n;
}

TEST(ViewerRule, SmallestThresholdWhoseUpperTailFitsTheShare) {
  // Pairs above T: T < 10: 100; 10..19: 50; 20..29: 20; 30..39: 5; 40..: 0.
  const std::pair<ShareBp, int32_t> cases[] = {
      {500, 30},   // 5 above 30 is 5%; above 29 it is 20
      {400, 40},   // 5 pairs are more than 4%
      {2000, 20},  // 20 above 20 is exactly 20%
      {1999, 30},
      {5000, 10},
      {0, 40},     // nothing above: the largest value present
      {10000, 0},  // everything may lie above
  };
  for (auto [share, expected] : cases) EXPECT_EQ(tail_threshold(class_of_100(), share), expected) << share;
  // A class without pairs has no threshold; -1 lies outside 0..200 and cannot be taken for one.
  EXPECT_EQ(tail_threshold({}, 500), -1);
}

TEST(ViewerRule, EmptyOrSparseClassTakesTheThresholdOfAllClassesTogether) {
  // Counts on a new table being all zero: class 1 and classes 4 to 20 stay empty.
  RvdTable t;
  t.count[0][100] = 100;
  t.count[2][50] = 100;
  // 99 pairs: their upper 5% would hold 4.95 pairs, fewer than 5.
  t.count[3][70] = 99;
  // All classes: 100 at 50, 99 at 70 and 100 at 100; 5% of 299 is 14.95
  // pairs, so T = 100.
  const Suggestion s = suggest(t, 500);
  EXPECT_EQ(s.common, 100);
  EXPECT_EQ(s.threshold[0], 100);
  EXPECT_EQ(s.origin[0], Origin::own_tail);
  EXPECT_EQ(s.threshold[2], 50);  // 100 pairs: 5 in the tail, enough
  EXPECT_EQ(s.origin[2], Origin::own_tail);
  // By its own tail class 3 would get 70, where all its pairs lie. It takes the common 100
  // instead.
  EXPECT_EQ(s.threshold[3], 100);
  EXPECT_EQ(s.origin[3], Origin::too_few);
  // An empty class gets the same threshold as a sparse one; only the origin tells the two apart.
  EXPECT_EQ(s.threshold[1], 100);
  EXPECT_EQ(s.origin[1], Origin::pooled);
  EXPECT_EQ(s.threshold[20], 100);
  // A tail share of 0 asks for the top value of every class: no class is too small.
  EXPECT_EQ(suggest(t, 0).origin[3], Origin::own_tail);

  // With no pairs anywhere there is no common tail either. The threshold falls back to 200, the
  // highest link value, above which nothing can lie.
  const Suggestion none = suggest(RvdTable{}, 500);
  EXPECT_EQ(none.common, 200);
  EXPECT_EQ(none.common_origin, Origin::none);
  EXPECT_EQ(none.threshold[7], 200);
  EXPECT_EQ(none.origin[7], Origin::none);
}

TEST(ViewerRule, CandidatesAreTheThresholdsOfTheListedShares) {
  // 1% and 2% give 40, 5% and 10% give 30, 20% gives 20, the chosen 50% 10.
  EXPECT_EQ(candidate_thresholds(class_of_100(), 5000), (std::vector<int32_t>{10, 20, 30, 40}));
  // The chosen 5% is already among the listed shares and adds nothing. The result is ascending and
  // holds 30 once, though both 5% and 10% lead to it.
  EXPECT_EQ(candidate_thresholds(class_of_100(), 500), (std::vector<int32_t>{20, 30, 40}));
  EXPECT_TRUE(candidate_thresholds({}, 500).empty());
}

TEST(ViewerBand, HalfWidthUsesTheSinglePrecisionHundredth) {
  // The fraction is cut off, not rounded. Only the hundredth is single precision: if the product
  // were rounded to it too, 4.9999999 would become 5 and the first case would give 5 instead of 4.
  const std::tuple<int32_t, int32_t, int32_t> cases[] = {
      {10, 50, 4},    // 500 x 0.0099999998 = 4.9999999
      {10, 100, 9},   // 1000 -> 9.9999998
      {10, 52, 5},    // 520 -> 5.1999999
      {15, 200, 29},  // 3000 -> 29.999999
      {25, 4, 0},     // 100 -> 0.99999998
      {0, 120, 0},
  };
  for (auto [istep, threshold, h] : cases) EXPECT_EQ(band_half_width(istep, threshold), h) << istep << " " << threshold;
}

TEST(ViewerBand, SortsPairsIntoLinkClassesByTheBand) {
  // The counts are distinct powers of two, so the sum in a class shows exactly which link values
  // went into it.
  std::array<int64_t, kLinkValues> n{};
  n[46] = 1;
  n[47] = 2;
  n[50] = 4;
  n[51] = 8;
  n[54] = 16;
  n[55] = 32;
  // Threshold 50, istep 10: bounds 46 and 54.
  const LinkClassCounts band = classify(n, 50, 10);
  // A bound belongs to the class below it: 46 is in class 0, 47 to 50 in class 1, 51 to 54 in
  // class 2, and 55 is the first in class 3.
  EXPECT_EQ(band.half_width, 4);
  EXPECT_EQ(band.pairs, (std::array<int64_t, 4>{1, 2 + 4, 8 + 16, 32}));
  // istep 0: above the threshold is class 3, everything else class 0.
  EXPECT_EQ(classify(n, 50, 0).pairs, (std::array<int64_t, 4>{1 + 2 + 4, 0, 0, 8 + 16 + 32}));
}

TEST(ViewerPorog, ThreeGroupsAndOneThresholdLayouts) {
  Suggestion s;
  s.share = 250;
  // Class c gets 10 x c, so a number in the wrong place or group shows at once. The common 37 is
  // no multiple of ten and can come only from the common threshold.
  for (int c = 0; c < kClasses; ++c) s.threshold[c] = 10 * c;
  s.common = 37;
  // The title has no leading #, so it counts as free text before the first marker. Each # record
  // announces the value record after it.
  EXPECT_EQ(porog_three_groups(s),
            "suggested thresholds: upper tail of 2.5% in each coincidence class (namelinks-view)\r\n"
            "# selector: a value outside 0..200 selects three groups of seven\r\n"
            "-1\r\n"
            "# classes 0..6\r\n"
            "   0  10  20  30  40  50  60\r\n"
            "# classes 7..13\r\n"
            "  70  80  90 100 110 120 130\r\n"
            "# classes 14..20\r\n"
            " 140 150 160 170 180 190 200\r\n");
  EXPECT_EQ(porog_one_threshold(s),
            "suggested threshold: upper tail of 2.5% of all classes together (namelinks-view)\r\n"
            "# one threshold for every class\r\n"
            "37\r\n");
}

TEST(ViewerParameters, IstepIsTheValueAfterTheFourthMarker) {
  int32_t istep = -1;
  EXPECT_TRUE(istep_from_parameters("# np: radius in list 2\r\n3\r\n# k: half-width\r\n2\r\n# AVL\r\n1.0\r\n"
                                    "# istep (percent)\r\n10\r\n",
                                    istep));
  EXPECT_EQ(istep, 10);
  // Free text before the first marker; a marker whose value is not a number
  // is passed over; a blank record before a value; LF record ends.
  EXPECT_TRUE(istep_from_parameters("parameters\n# np\nx\n# np\n3\n# k\n\n2, 7\n# AVL\n5.0\n# istep\n  7 percent\n",
                                    istep));
  // The text has five markers, but the first np is followed by "x" and does not count, which makes
  // istep the fourth. The words after the 7 are ignored.
  EXPECT_EQ(istep, 7);
  // Three values are not enough, so the call reports failure.
  EXPECT_FALSE(istep_from_parameters("# np\n3\n# k\n2\n# AVL\n1.0\n", istep));
}

}  // namespace
}  // namespace nl::view
