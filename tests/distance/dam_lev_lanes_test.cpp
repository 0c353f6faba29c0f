// Sixteen names side by side in 256-bit lanes against the scalar kernel, on
// random names where repeated letters make transpositions across other
// letters frequent, and at the longest names.
#include "distance/dam_lev_lanes.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "distance/21_DamLevDist.hpp"
#include "io/console.hpp"
#include "support/lanes.hpp"
#include "reference/dam_lev.hpp"

namespace nl {
namespace {

using test::bytes;
using test::random_word;

TEST(DamLevLanes, EveryLaneEqualsTheScalarKernel) {
  NL_SKIP_WITHOUT_KERNEL_PATH(KernelPath::avx2);
  const std::string wide = cp1251("АОЯЕИБПДХГ Qа"), narrow = cp1251("АОБХ");
  DamLevWork work;
  DamLevLanes lanes;
  std::mt19937 rng(18);
  constexpr int kLanes = DamLevLanes::kLanes;
  std::uniform_int_distribution<int> short_length(1, 9), lane_count(1, kLanes);
  for (int t = 0; t < 3000; ++t) {
    const std::string& alphabet = t % 2 == 0 ? narrow : wide;
    const int count = lane_count(rng);
    std::string a[kLanes];
    const unsigned char* names[kLanes];
    int lengths[kLanes];
    for (int l = 0; l < count; ++l) {
      // Mostly one length per group, as the stage makes them, sometimes mixed.
      lengths[l] = t % 97 == 0 ? 60 : (l == 0 || t % 3 == 0) ? short_length(rng) : lengths[0];
      a[l] = random_word(rng, alphabet, lengths[l]);
      names[l] = bytes(a[l]);
    }
    lanes.prepare(names, lengths, count, 60);
    std::string b;
    for (int round = 0; round < 6; ++round) {
      // Every other name begins as the one before (the lanes keep its table).
      const std::string tail = random_word(rng, alphabet, t % 89 == 0 ? 60 : short_length(rng));
      b = round % 2 == 1 ? (b.substr(0, size_t(short_length(rng)) % (b.size() + 1)) + tail).substr(0, 60) : tail;
      int32_t got[kLanes];
      lanes.distances(bytes(b), int(b.size()), got);
      for (int l = 0; l < kLanes; ++l) {
        const std::string& w = a[l < count ? l : 0];
        const int32_t want = dam_lev_core(bytes(w), int(w.size()), bytes(b), int(b.size()), work);
        ASSERT_EQ(got[l], want) << "lane " << l << ": " << w << " / " << b;
      }
    }
  }
}

// The lanes take only the transpositions with nothing deleted or nothing
// inserted between the two letters. Every pair of names of 1 to 6 letters
// over three letters against the straightforward form, which takes every
// transposition: as the prefixes of these names are among them, this covers
// every cell of every table the lanes build for them, not only the last.
TEST(DamLevLanes, EveryShortPairOverThreeLettersEqualsTheStraightforwardForm) {
  NL_SKIP_WITHOUT_KERNEL_PATH(KernelPath::avx2);
  constexpr int kLanes = DamLevLanes::kLanes;
  std::vector<std::string> all{""};
  for (size_t k = 0; k < all.size(); ++k)
    if (all[k].size() < 6)
      for (const char x : std::string("ABC")) all.push_back(all[k] + x);
  all.erase(all.begin());
  // The other names sorted, then backward: from one to the next the lanes
  // keep the table of every common first letter, and a name may be the
  // beginning of the one before.
  std::vector<std::string> others = all;
  std::sort(others.begin(), others.end());
  const std::vector<std::string> backward(others.rbegin(), others.rend());
  others.insert(others.end(), backward.begin(), backward.end());
  ASSERT_EQ(all.size(), size_t(3 + 9 + 27 + 81 + 243 + 729));
  DamLevLanes lanes;
  for (size_t first = 0; first < all.size(); first += kLanes) {
    const int count = int(std::min(all.size() - first, size_t(kLanes)));
    const unsigned char* names[kLanes];
    int lengths[kLanes];
    for (int l = 0; l < count; ++l) {
      names[l] = bytes(all[first + size_t(l)]);
      lengths[l] = int(all[first + size_t(l)].size());
    }
    lanes.prepare(names, lengths, count, 6);
    for (const std::string& b : others) {
      int32_t got[kLanes];
      lanes.distances(bytes(b), int(b.size()), got);
      for (int l = 0; l < count; ++l) {
        const std::string& a = all[first + size_t(l)];
        NameText x, y;
        x.fill(' ');
        y.fill(' ');
        std::copy(a.begin(), a.end(), x.begin());
        std::copy(b.begin(), b.end(), y.begin());
        const int32_t want = reference::DamLevDist(x, y, int32_t(a.size()), int32_t(b.size()));
        ASSERT_EQ(got[l], want) << a << " / " << b;
      }
    }
  }
}

}  // namespace
}  // namespace nl
