// Eight words side by side in 256-bit lanes against the scalar kernel, bit
// for bit, on random words where doubled letters, transpositions and jumps
// are frequent, and at the longest words.
#include "distance/phonetic_lanes.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <random>
#include <string>
#include <vector>

#include "io/console.hpp"
#include "support/lanes.hpp"

namespace nl {
namespace {

using test::bytes;
using test::random_word;

TEST(PhoneticLanes, EveryLaneEqualsTheScalarKernel) {
  NL_SKIP_WITHOUT_KERNEL_PATH(KernelPath::avx2);
  const std::string wide = cp1251("АОЯЕИБПДХГ Qа"), narrow = cp1251("АОБХ");
  const PhoneticCosts& costs = phonetic_costs();
  PhoneticWork work;
  PhoneticLanes lanes;
  std::mt19937 rng(19);
  std::uniform_int_distribution<int> short_length(1, 9), lane_count(1, 8);
  for (int t = 0; t < 3000; ++t) {
    const std::string& alphabet = t % 2 == 0 ? narrow : wide;
    // The longest words now and then.
    const int m = t % 97 == 0 ? 60 : short_length(rng);
    const int count = lane_count(rng);
    std::string a[8];
    const unsigned char* words[8];
    for (int l = 0; l < count; ++l) {
      a[l] = random_word(rng, alphabet, m, true);
      words[l] = bytes(a[l]);
    }
    lanes.prepare(words, count, m, costs);
    for (int round = 0; round < 4; ++round) {
      const std::string b = random_word(rng, alphabet, t % 89 == 0 ? 60 : short_length(rng), true);
      float got[8];
      lanes.distances(bytes(b), int(b.size()), costs, got);
      for (int l = 0; l < 8; ++l) {
        const std::string& w = a[l < count ? l : 0];
        const float want = phonetic_core(bytes(w), m, bytes(b), int(b.size()), costs, work);
        ASSERT_EQ(std::bit_cast<uint32_t>(got[l]), std::bit_cast<uint32_t>(want))
            << "lane " << l << ": " << w << " / " << b << ": " << got[l] << " " << want;
      }
    }
  }
}

// Words taken in sorted order, then in reverse order (where a word is often
// the beginning of the one before): the columns kept from the call before
// give the same bits as a table made anew.
TEST(PhoneticLanes, WordsSharingTheirStartEqualTheScalarKernel) {
  NL_SKIP_WITHOUT_KERNEL_PATH(KernelPath::avx2);
  const std::string alphabet = cp1251("АОБХ");
  const PhoneticCosts& costs = phonetic_costs();
  PhoneticWork work;
  PhoneticLanes lanes;
  std::mt19937 rng(23);
  std::uniform_int_distribution<int> length(1, 7);
  std::vector<std::string> others;
  for (int k = 0; k < 300; ++k) others.push_back(random_word(rng, alphabet, length(rng), true));
  others.push_back(others.front());  // the same word twice in a row
  std::sort(others.begin(), others.end());
  for (int t = 0; t < 40; ++t) {
    const int m = length(rng);
    std::string a[8];
    const unsigned char* words[8];
    for (int l = 0; l < 8; ++l) {
      a[l] = random_word(rng, alphabet, m, true);
      words[l] = bytes(a[l]);
    }
    lanes.prepare(words, 8, m, costs);
    for (int pass = 0; pass < 2; ++pass) {
      for (const std::string& b : others) {
        float got[8];
        lanes.distances(bytes(b), int(b.size()), costs, got);
        for (int l = 0; l < 8; ++l) {
          const float want = phonetic_core(bytes(a[l]), m, bytes(b), int(b.size()), costs, work);
          ASSERT_EQ(std::bit_cast<uint32_t>(got[l]), std::bit_cast<uint32_t>(want))
              << "lane " << l << ": " << a[l] << " / " << b;
        }
      }
      std::reverse(others.begin(), others.end());
    }
  }
}

}  // namespace
}  // namespace nl
