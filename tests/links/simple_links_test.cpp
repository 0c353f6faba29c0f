// Near occurrences in the linking list: the reference count of one pair and
// the one-pass count of all pairs, on hand-made lists.
#include "links/simple_links.hpp"

#include <gtest/gtest.h>

#include "link_fixtures.hpp"
#include "reference/near_occurrences.hpp"
#include "support/expect_stop.hpp"

namespace nl::test {
namespace {

struct NearCase {
  const char* what;
  std::vector<int32_t> list;  // distinct-name codes, 0 = separator
  int32_t np;
  int32_t a, b;
  int32_t expected;
};

// Worked out by hand from the counting rule.
const NearCase kNearCases[] = {
    {"a name once in the list has 0 with itself", {1, 2, 3}, 2, 1, 1, 0},
    {"positions 3 and 5 with np 2 see each other", {2, 3, 1, 4, 1}, 2, 1, 1, 2},
    {"a separator between them cuts the link", {2, 3, 1, 0, 1}, 2, 1, 1, 0},
    {"np 1 does not reach two positions away", {2, 3, 1, 4, 1}, 1, 1, 1, 0},
    {"clipped at the first position", {1, 2, 2, 2, 2}, 3, 1, 2, 3},
    {"clipped at the last position", {2, 2, 2, 2, 1}, 3, 1, 2, 3},
    {"the other direction of the same pairs", {1, 2, 2, 2, 2}, 3, 2, 1, 3},
    {"each occurrence looks both ways", {2, 1, 2, 1, 2}, 1, 1, 2, 4},
    {"three occurrences close together", {1, 1, 1}, 2, 1, 1, 6},
    {"np 0 links nothing", {1, 2, 1, 2}, 0, 1, 2, 0},
    {"a separator first and last", {0, 1, 2, 0}, 5, 1, 2, 1},
    {"the separator stops the look, not just skips", {1, 0, 2, 1}, 3, 1, 2, 1},
};

TEST(NearOccurrences, ReferenceCountMatchesHandCounts) {
  for (const NearCase& c : kNearCases) {
    WorkingStatePtr st = make_working_state();
    set_linking_list(st->lists, c.list, 0);
    EXPECT_EQ(reference::count_near_occurrences(st->lists, c.a, c.b, c.np, 0), c.expected) << c.what;
  }
}

TEST(NearOccurrences, OnePassCountMatchesHandCounts) {
  for (const NearCase& c : kNearCases) {
    WorkingStatePtr st = make_working_state();
    set_linking_list(st->lists, c.list, 0);
    count_simple_links(st->lists, c.np, st->links);
    const int32_t la = st->lists.linking_code_of_name[c.a];
    const int32_t lb = st->lists.linking_code_of_name[c.b];
    const int64_t at = packed_index(std::min(la, lb), std::max(la, lb), st->lists.koldif_2);
    EXPECT_EQ(st->links.simple_links[at], c.expected) << c.what;
  }
}

TEST(NearOccurrences, PositionsCutOffAtTheEndAreNotCounted) {
  WorkingStatePtr st = make_working_state();
  set_linking_list(st->lists, {1, 2, 2}, 0);
  EXPECT_EQ(reference::count_near_occurrences(st->lists, 1, 2, 5, 0), 2);
  EXPECT_EQ(reference::count_near_occurrences(st->lists, 1, 2, 5, 1), 1);
}

TEST(NearOccurrences, ANonPositiveCodeStopsTheRun) {
  WorkingStatePtr st = make_working_state();
  set_linking_list(st->lists, {1, 2}, 0);
  for (auto [a, b] : {std::pair{0, 1}, std::pair{1, -1}}) {
    EXPECT_STOP(reference::count_near_occurrences(st->lists, a, b, 1, 0),
                "ERROR(invalid code) IN LOOP")
        << a << ", " << b;
  }
}

TEST(PackedTriangle, EntriesAreNumberedRowByRow) {
  // K = 3: (1,1) (1,2) (1,3) (2,2) (2,3) (3,3) are entries 1..6.
  const std::pair<int, int> order[] = {{1, 1}, {1, 2}, {1, 3}, {2, 2}, {2, 3}, {3, 3}};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(packed_index(order[i].first, order[i].second, 3), i + 1);
  EXPECT_EQ(packed_index(4000, 4000, 4000), int64_t{4000} * 4001 / 2);
}

}  // namespace
}  // namespace nl::test
