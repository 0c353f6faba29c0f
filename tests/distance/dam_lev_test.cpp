// The unit-cost distance: the table of known cases, the checks that stop the
// run, and the fast core against the straightforward form (reference/) on
// many random words.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "distance/21_DamLevDist.hpp"
#include "io/console.hpp"
#include "io/record_io.hpp"
#include "reference/dam_lev.hpp"
#include "support/expect_stop.hpp"

namespace nl {
namespace {

using reference::DamLevDist;

NameText name_text(const std::string& bytes) {
  NameText t;
  t.fill(' ');
  std::copy(bytes.begin(), bytes.end(), t.begin());
  return t;
}

int32_t straightforward(const std::string& a, const std::string& b) {
  NameText x = name_text(a), y = name_text(b);
  return DamLevDist(x, y, static_cast<int32_t>(a.size()), static_cast<int32_t>(b.size()));
}

int32_t fast(const std::string& a, const std::string& b) {
  static DamLevWork work;
  return dam_lev_core(reinterpret_cast<const unsigned char*>(a.data()), static_cast<int>(a.size()),
                      reinterpret_cast<const unsigned char*>(b.data()), static_cast<int>(b.size()),
                      work);
}

TEST(DamLevDist, KnownDistances) {
  struct Case {
    const char* a;
    const char* b;
    int32_t want;
  };
  const Case cases[] = {
      {"", "", 0},
      {"ИВАН", "", 4},
      {"", "ИВАН", 4},
      {"AB", "BA", 1},
      {"CA", "ABC", 2},  // 3 when no edit may separate a transposed pair
      {"ABC", "CA", 2},
      {"ABCDEF", "BADCFE", 3},
      {"КАТЯ", "КТАЯ", 1},
      {"МАРИЯ", "МАРЬЯ", 1},
      {"ПЕТР", "ПЕТЕР", 1},
      {"ab", "AB", 2},  // letters are compared byte for byte
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fast(cp1251(c.a), cp1251(c.b)), c.want) << c.a << " / " << c.b;
    EXPECT_EQ(straightforward(cp1251(c.a), cp1251(c.b)), c.want) << c.a << " / " << c.b;
  }
}

TEST(DamLevDist, LeadingBlanksAreRemovedFromTheCallersText) {
  NameText x = name_text("  " + cp1251("ИВАН")), y = name_text(cp1251("ИВАНН"));
  EXPECT_EQ(DamLevDist(x, y, 4, 5), 1);
  EXPECT_EQ(std::string(x.data(), 6), cp1251("ИВАН") + "  ");
}

TEST(DamLevDist, ChecksStopTheRun) {
  struct Case {
    std::string a;
    int32_t l1;
    std::string b;
    int32_t l2;
    const char* message;
  };
  const Case cases[] = {
      {"  " + cp1251("ИВАН"), 5, cp1251("ИВАН"), 4, "DamLevDist:wrong name size"},
      {cp1251("ИВАН"), 4, cp1251("ИВА"), 4, "DamLevDist:wrong name size"},
      {cp1251("ИВАН"), 61, cp1251("ПЕТР"), 5, "DamLevDist:too long name"},
      {cp1251("ИВАН"), 4, cp1251("ПЕТР"), 61, "DamLevDist:too long name"},
  };
  for (const Case& c : cases) {
    NameText x = name_text(c.a), y = name_text(c.b);
    EXPECT_STOP(DamLevDist(x, y, c.l1, c.l2), c.message) << c.l1 << ", " << c.l2;
  }
}

// Optimal string alignment: a transposed pair is never edited again.
int32_t osa_distance(const std::string& a, const std::string& b) {
  const size_t l1 = a.size(), l2 = b.size();
  std::vector<std::vector<int32_t>> h(l1 + 1, std::vector<int32_t>(l2 + 1));
  for (size_t i = 0; i <= l1; ++i) h[i][0] = static_cast<int32_t>(i);
  for (size_t j = 0; j <= l2; ++j) h[0][j] = static_cast<int32_t>(j);
  for (size_t i = 1; i <= l1; ++i)
    for (size_t j = 1; j <= l2; ++j) {
      const int32_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
      h[i][j] = std::min({h[i - 1][j] + 1, h[i][j - 1] + 1, h[i - 1][j - 1] + cost});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
        h[i][j] = std::min(h[i][j], h[i - 2][j - 2] + 1);
    }
  return h[l1][l2];
}

TEST(DamLevDist, AgreesWithTheStraightforwardFormOnRandomWords) {
  std::mt19937 rng(20240521);
  std::uniform_int_distribution<int> length(0, 8), letter(0, 3);
  const std::string alphabet = "ABC ";  // a blank inside a name is a letter
  int differs_from_osa = 0;
  for (int t = 0; t < 20000; ++t) {
    std::string a, b;
    for (int k = length(rng); k > 0; --k) a += alphabet[static_cast<size_t>(letter(rng) % 3)];
    for (int k = length(rng); k > 0; --k) b += alphabet[static_cast<size_t>(letter(rng))];
    // Blanks only inside b, so that b keeps its length.
    if (!b.empty() && b.front() == ' ') b.front() = 'A';
    if (!b.empty() && b.back() == ' ') b.back() = 'B';
    const int32_t want = straightforward(a, b);
    ASSERT_EQ(fast(a, b), want) << a << " / " << b;
    if (want != osa_distance(a, b)) ++differs_from_osa;
  }
  // The words include many pairs where the unrestricted distance is smaller.
  EXPECT_GT(differs_from_osa, 100);
}

}  // namespace
}  // namespace nl
