// The warnings of the histogram page, each on a hand-made histogram that
// shows it and absent from one that does not.
#include <gtest/gtest.h>

#include <functional>

#include "support/in_language.hpp"
#include "viewer/figures/advice.hpp"

namespace nl::view {
namespace {

std::vector<std::string> keys_of(const RvdTable& t, int32_t istep, std::optional<double> avl = 20.0) {
  const Suggestion s = suggest(t, 500);
  AdviceInput in;
  in.table = &t;
  in.suggestion = &s;
  in.istep = istep;
  in.avl = avl;
  std::vector<std::string> keys;
  for (const Note& n : histogram_advice(in)) keys.push_back(n.key);
  return keys;
}

bool has(const std::vector<std::string>& keys, const std::string& key) {
  return std::find(keys.begin(), keys.end(), key) != keys.end();
}

// Class 0: 10 pairs at every link value 20..120 (1010 pairs).
RvdTable spread() {
  RvdTable t;
  for (int r = 20; r <= 120; ++r) t.count[0][r] = 10;
  return t;
}

TEST(ViewerAdvice, NoWarningOnAWideHistogram) { EXPECT_TRUE(keys_of(spread(), 10).empty()); }

TEST(ViewerAdvice, EachRuleOnAHistogramThatShowsIt) {
  struct Case {
    const char* name;
    std::function<RvdTable()> make;
    int32_t istep;
    const char* key;
  };
  const Case cases[] = {
      // All links in 84..88, as on real lists with AVL 20: 5 values.
      {"few values", [] { RvdTable t; for (int r = 84; r <= 88; ++r) t.count[0][r] = 200; return t; }, 10,
       "warn-few-values-avl"},
      // 15 values (the rule is fewer than 16) and no AVL to scale.
      {"few values, no AVL", [] { RvdTable t; for (int r = 50; r <= 64; ++r) t.count[0][r] = 100; return t; }, 10,
       "warn-few-values"},
      // Links 90..130 with istep 30: T = 128, h = 38, the band holds them all;
      // istep 5 (h = 6) holds 12 of 41 values.
      {"wide band", [] { RvdTable t; for (int r = 90; r <= 130; ++r) t.count[0][r] = 100; return t; }, 30,
       "warn-wide-band-istep"},
      // A spike at one value: the suggestion is that value, nothing above it.
      {"nothing above", [] { RvdTable t = spread(); t.count[1][100] = 1000; return t; }, 10, "warn-nothing-above"},
      // 99 pairs: an upper 5% of 4.95 pairs, fewer than 5.
      {"too few", [] { RvdTable t = spread(); for (int r = 30; r < 129; ++r) t.count[4][r] = 1; return t; }, 10,
       "warn-too-few"},
  };
  for (const Case& c : cases) {
    const std::vector<std::string> keys = keys_of(c.make(), c.istep, std::string(c.key) == "warn-few-values"
                                                                         ? std::nullopt
                                                                         : std::optional<double>(20.0));
    EXPECT_TRUE(has(keys, c.key)) << c.name;
  }
}

TEST(ViewerAdvice, FewValuesProposesAnAvlThatSpreadsTheLinks) {
  RvdTable t;
  for (int r = 84; r <= 88; ++r) t.count[0][r] = 200;
  const Suggestion s = suggest(t, 500);
  AdviceInput in;
  in.table = &t;
  in.suggestion = &s;
  in.avl = 20.0;
  const std::vector<Note> notes = histogram_advice(in);
  ASSERT_FALSE(notes.empty());
  EXPECT_EQ(notes[0].key, "warn-few-values-avl");
  // The largest value 88 and the 2 the smoothing takes off a spike: 90; AVL
  // 20 x 150 / 90.
  EXPECT_EQ(notes[0].args[4], "90");
  // 20 x 150 / 90, with the decimal comma of the Russian texts (and the
  // AVL itself too).
  EXPECT_EQ(notes[0].args[5], "20,0");
  EXPECT_EQ(notes[0].args[6], "33,3");
  {
    const test::InLanguage english(Language::en);
    EXPECT_EQ(histogram_advice(in)[0].args[6], "33.3");
  }
}

TEST(ViewerAdvice, WideBandProposesTheLargestIstepThatKeepsBelowHalf) {
  RvdTable t;
  for (int r = 90; r <= 130; ++r) t.count[0][r] = 100;
  const Suggestion s = suggest(t, 500);
  ASSERT_EQ(s.threshold[0], 128);  // 200 pairs above 128 is 4.9% of 4100
  AdviceInput in;
  in.table = &t;
  in.suggestion = &s;
  in.istep = 30;
  in.avl = 20.0;
  for (const Note& n : histogram_advice(in)) {
    if (n.key != "warn-wide-band-istep") continue;
    // istep 15: h = 19, values 110..130 in the band (21 of 41, more than
    // half); istep 14: h = 17, values 112..130 (19 of 41).
    EXPECT_EQ(n.args[2], "14");
    return;
  }
  ADD_FAILURE() << "no wide-band warning";
}

}  // namespace
}  // namespace nl::view

namespace nl::view {
namespace {

TEST(ViewerAdvice, ExactLinksCountWithoutTheSmoothingsSpread) {
  // 13 exact values: few for the histogram's rule (fewer than 16, which
  // allows for the smoothing's spread of 4), enough for the exact links'
  // rule (fewer than 12).
  RvdTable t;
  for (int r = 50; r <= 62; ++r) t.count[0][r] = 100;
  const Suggestion s = suggest(t, 500);
  AdviceInput in;
  in.table = &t;
  in.suggestion = &s;
  EXPECT_EQ(histogram_advice(in).front().key, "warn-few-values");
  in.exact = &t;
  for (const Note& n : histogram_advice(in)) EXPECT_NE(n.key, "warn-few-values");
  // 11 exact values are few.
  RvdTable narrow;
  for (int r = 50; r <= 60; ++r) narrow.count[0][r] = 100;
  in.exact = &narrow;
  EXPECT_EQ(histogram_advice(in).front().key, "warn-few-values");
}

TEST(ViewerAdvice, PairsOfLinkValueZeroDoNotWidenTheSpan) {
  // As on the popes through the patriarchs with k = 3: 396 of 24531 exact
  // pairs at value 0 (second windows without a name of their own, which
  // the file never shows), the rest at 80 and 81. The file shows the spike
  // alone; the exact links are the same spike, not a span 0..81.
  RvdTable exact;
  exact.count[0][0] = 396;
  exact.count[0][80] = 78;
  exact.count[0][81] = 24057;
  // 78 pairs at 80 are 0.3 %, within the 0.5 % left out at the lower end.
  ASSERT_EQ(central_span(exact), std::make_pair(81, 81));
  RvdTable file;
  for (int r = 79; r <= 83; ++r) file.count[0][r] = 4817;
  const Suggestion s = suggest(file, 500);
  AdviceInput in;
  in.table = &file;
  in.suggestion = &s;
  EXPECT_EQ(histogram_advice(in).front().key, "warn-few-values");
  in.exact = &exact;
  EXPECT_EQ(histogram_advice(in).front().key, "warn-few-values");
}

}  // namespace
}  // namespace nl::view

#include "viewer/pages/page.hpp"

namespace nl::view {
namespace {

TEST(ViewerAdvice, NamesTooAlikeByTheShareOfCloseNamePairs) {
  RunFolder folder;
  folder.stem = StemFields{1, 2, 3, 1, 0, 70, 6};  // phonetic weights
  PageInput in;
  in.table = spread();
  in.folder = &folder;
  auto warned = [&](double unit, double phonetic) {
    in.close_names = CloseNameShares{unit, phonetic};
    const std::string page = render_page(in);
    if (page.find("data-warning=\"warn-too-alike-mode1\"") != std::string::npos) return std::string("mode1");
    if (page.find("data-warning=\"warn-too-alike\"") != std::string::npos) return std::string("alike");
    return std::string("none");
  };
  EXPECT_EQ(warned(0.24, 0.97), "mode1");  // mode 1 at most half as many close pairs
  EXPECT_EQ(warned(0.60, 0.97), "alike");
  EXPECT_EQ(warned(0.24, 0.50), "none");   // the rule: more than half
  folder.stem->weights_mode = 1;
  EXPECT_EQ(warned(0.51, 0.97), "alike");
  EXPECT_EQ(warned(0.24, 0.97), "none");
  // A unit-weight run's page needs no phonetic distances: its rules line
  // gives the one share.
  in.close_names = CloseNameShares{0.51, std::nullopt};
  in.lang = Lang::en;
  const std::string page = render_page(in);
  EXPECT_NE(page.find("data-warning=\"warn-too-alike\""), std::string::npos);
  EXPECT_NE(page.find("with weight mode 1, the run's weight mode"), std::string::npos);
  EXPECT_EQ(page.find("with weight mode 2"), std::string::npos);
}

}  // namespace
}  // namespace nl::view

namespace nl::view {
namespace {

TEST(ViewerAdvice, NamesTooAlikeInTheRunsWeightMode) {
  struct Case {
    double unit;
    std::optional<double> phonetic;
    int32_t mode;
    const char* key;  // "" for none
    const char* share;
  };
  const Case cases[] = {
      {0.2369, 0.9698, 70, "warn-too-alike-mode1", "96,98%"},  // mode 1 links far fewer: proposed
      {0.6, 0.9, 70, "warn-too-alike", "90,00%"},              // mode 1 is not half of it
      {0.6, std::nullopt, 1, "warn-too-alike", "60,00%"},
      {0.4, 0.9, 1, "", ""},                                   // the run's own mode decides
      {0.1, 0.5, 70, "", ""},                                  // half is not more than half
  };
  for (const Case& c : cases) {
    const std::optional<Note> n = too_alike_note(c.unit, c.phonetic, c.mode);
    EXPECT_EQ(n ? n->key : "", c.key) << c.unit << " " << c.mode;
    if (n) {
      EXPECT_EQ(n->args.at(0), c.share);
    }
  }
}

}  // namespace
}  // namespace nl::view
