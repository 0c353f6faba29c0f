// The random draws of the permutation tests, written out so that a seed gives
// the same draws with any compiler, standard library, machine and thread
// count (std::shuffle and the std:: distributions are left alone: their
// algorithms differ between libraries).
//
// The generator is SplitMix64: a 64-bit state advanced by the constant
// 0x9E3779B97F4A7C15 per draw, each draw the state passed through the
// finaliser z ^= z >> 30, z *= 0xBF58476D1CE4E5B9, z ^= z >> 27,
// z *= 0x94D049BB133111EB, z ^= z >> 31. Permutation m (0, 1, 2, ...) of a
// test with seed S draws from its own generator, whose state starts at
// mix(S) ^ mix(m + 1) (mix: the finaliser above): its draws depend on S and m
// alone, never on which thread or in what order the permutations are made.
//
// A number below a bound b comes from rejection: draws below (2^64 - b) mod b
// are thrown away, and the first kept draw x gives x mod b, so every value
// below b is equally likely. Fisher-Yates: for i = n-1 down to 1, the element
// at i is swapped with the one at a number below i + 1.
#pragma once

#include <cstdint>
#include <span>

namespace nl::findings {

// The SplitMix64 finaliser.
constexpr uint64_t mix64(uint64_t z) {
  z ^= z >> 30;
  z *= 0xBF58476D1CE4E5B9ULL;
  z ^= z >> 27;
  z *= 0x94D049BB133111EBULL;
  z ^= z >> 31;
  return z;
}

class SplitMix64 {
 public:
  explicit constexpr SplitMix64(uint64_t state) : state_(state) {}
  // The generator of permutation `index` of a test with `seed`.
  static constexpr SplitMix64 for_permutation(uint64_t seed, uint64_t index) {
    return SplitMix64(mix64(seed) ^ mix64(index + 1));
  }
  constexpr uint64_t next() {
    state_ += 0x9E3779B97F4A7C15ULL;
    return mix64(state_);
  }
  // A number in 0 .. bound-1, bound >= 1, every one equally likely.
  constexpr uint64_t below(uint64_t bound) {
    const uint64_t reject_below = (0 - bound) % bound;  // (2^64 - bound) mod bound
    for (;;) {
      const uint64_t x = next();
      if (x >= reject_below) return x % bound;
    }
  }

 private:
  uint64_t state_;
};

// Fisher-Yates over the whole span.
void fisher_yates(std::span<int32_t> items, SplitMix64& rng);

// Shuffles positions 1..n of a 1-based table of codes within its segments:
// a code that is a separator (is_separator true) stays where it is, and the
// names between two separators (or a list end) are shuffled among those
// places only, segment after segment from the first position on.
template <class IsSeparator>
void shuffle_within_segments(int32_t* codes, int32_t n, SplitMix64& rng, IsSeparator is_separator) {
  int32_t p = 1;
  while (p <= n) {
    if (is_separator(codes[p])) {
      ++p;
      continue;
    }
    int32_t end = p;
    while (end + 1 <= n && !is_separator(codes[end + 1])) ++end;
    fisher_yates(std::span<int32_t>(codes + p, size_t(end - p + 1)), rng);
    p = end + 1;
  }
}

}  // namespace nl::findings
