// The ordered row pipeline: every block computed once and delivered in row
// order, a slot never reused before its block is delivered, and the first
// failure of either side stopping the whole.
#include "parallel/ordered_blocks.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <stdexcept>
#include <vector>

namespace nl {
namespace {

TEST(OrderedBlocks, DeliversEveryBlockInOrderFromSlotsNotInUse) {
  for (const int workers : {1, 3, 8}) {
    SCOPED_TRACE(workers);
    const int slots = ordered_block_slots(workers, 2);
    std::vector<std::atomic<int>> computed(1000);
    std::mutex m;
    std::vector<int> owner(static_cast<size_t>(slots), -1);  // the block a slot holds
    std::vector<int> delivered;
    bool clash = false;
    ordered_blocks(
        0, 1000, 7, workers, slots,
        [&](int, int slot, int b, int e) {
          {
            std::lock_guard lock(m);
            clash = clash || owner[size_t(slot)] != -1;
            owner[size_t(slot)] = b;
          }
          for (int i = b; i < e; ++i) computed[size_t(i)]++;
        },
        [&](int slot, int b, int e) {
          {
            std::lock_guard lock(m);
            clash = clash || owner[size_t(slot)] != b;
            owner[size_t(slot)] = -1;
          }
          for (int i = b; i < e; ++i) delivered.push_back(i);
        });
    EXPECT_FALSE(clash);
    ASSERT_EQ(delivered.size(), 1000u);
    for (int i = 0; i < 1000; ++i) {
      ASSERT_EQ(delivered[size_t(i)], i);
      ASSERT_EQ(computed[size_t(i)].load(), 1);
    }
  }
}

TEST(OrderedBlocks, TheFirstFailureStopsAndReachesTheCaller) {
  for (const bool in_compute : {true, false}) {
    for (const int workers : {1, 4}) {
      SCOPED_TRACE(std::to_string(workers) + (in_compute ? " compute" : " deliver"));
      int last = -1;
      EXPECT_THROW(ordered_blocks(
                       0, 100, 1, workers, ordered_block_slots(workers, 2),
                       [&](int, int, int b, int) {
                         if (in_compute && b == 40) throw std::runtime_error("compute");
                       },
                       [&](int, int b, int) {
                         if (!in_compute && b == 40) throw std::runtime_error("deliver");
                         last = b;
                       }),
                   std::runtime_error);
      EXPECT_EQ(last, 39);  // the blocks before the failure, and no other
    }
  }
}

}  // namespace
}  // namespace nl
