/*
 * Shuffles a span in place, drawing no number for zero or one item.
 */
#include "findings/shuffle.hpp"

#include <utility>

namespace nl::findings {

void fisher_yates(std::span<int32_t> items, SplitMix64& rng) {
  for (size_t i = items.size(); i > 1; --i) {
    const size_t j = size_t(rng.below(uint64_t(i)));
    std::swap(items[i - 1], items[j]);
  }
}

}  // namespace nl::findings
