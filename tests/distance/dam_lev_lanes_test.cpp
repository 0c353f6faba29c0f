// Sixteen names side by side in 256-bit lanes against the scalar kernel, on
// random names where repeated letters make transpositions across other
// letters frequent, and at the longest names.
#include "distance/dam_lev_lanes.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "distance/21_DamLevDist.hpp"
#include "io/console.hpp"

namespace nl {
namespace {

const unsigned char* bytes(const std::string& s) {
  return reinterpret_cast<const unsigned char*>(s.data());
}

std::string word(std::mt19937& rng, const std::string& alphabet, int length) {
  std::uniform_int_distribution<size_t> pick(0, alphabet.size() - 1);
  std::string w;
  while (int(w.size()) < length) w += alphabet[pick(rng)];
  return w;
}

TEST(DamLevLanes, EveryLaneEqualsTheScalarKernel) {
  if (!DamLevLanes::available()) GTEST_SKIP() << "no AVX2 on this processor";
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
      a[l] = word(rng, alphabet, lengths[l]);
      names[l] = bytes(a[l]);
    }
    lanes.prepare(names, lengths, count);
    for (int round = 0; round < 4; ++round) {
      const std::string b = word(rng, alphabet, t % 89 == 0 ? 60 : short_length(rng));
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

}  // namespace
}  // namespace nl
