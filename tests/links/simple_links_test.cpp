// Near occurrences in the linking list: the reference count of one pair and
// the one-pass count of all pairs, on hand-made lists.
#include "links/simple_links.hpp"

#include <gtest/gtest.h>

#include "link_fixtures.hpp"
#include "reference/near_occurrences.hpp"
#include "support/expect_stop.hpp"

namespace nl::test {
namespace {

// Checks three ways of counting near occurrences: a reference count for one pair of names, a
// one-pass count of all pairs into a packed triangle, and a list of the non-zero links.
// Hand-counted cases test the first two. The triangle then serves as the measure for the list,
// both in its counts and in the row where its check stops. The reference count takes name codes,
// while the triangle and the list go by linking codes, numbered by first occurrence, so the tests
// have to translate between them.
struct NearCase {
  const char* what;
  std::vector<int32_t> list;  // distinct-name codes, 0 = separator
  // Radius in list positions, applied on both sides of an occurrence.
  int32_t np;
  int32_t a, b;
  // Counts every b within reach of every a, so a name paired with itself is counted from both
  // ends: in 1 1 1 with np 2 each occurrence sees two others, giving 6.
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
    // The triangle holds a pair once, smaller linking code first. In the list 2 1 2 1 2 name 2
    // gets linking code 1 and name 1 gets 2, so the pair a = 1, b = 2 must be swapped before it is
    // looked up.
    const int64_t at = packed_index(std::min(la, lb), std::max(la, lb), st->lists.koldif_2);
    EXPECT_EQ(st->links.simple_links[at], c.expected) << c.what;
  }
}

TEST(NearOccurrences, PositionsCutOffAtTheEndAreNotCounted) {
  WorkingStatePtr st = make_working_state();
  set_linking_list(st->lists, {1, 2, 2}, 0);
  EXPECT_EQ(reference::count_near_occurrences(st->lists, 1, 2, 5, 0), 2);
  // With the last position cut off, name 1 sees only the 2 at position 2.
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

// The list of non-zero simple links stops where the triangle's loop does,
// after the same rows, and keeps what the loop leaves in the triangle.
TEST(SimpleLinkList, StopsWhereTheTriangleLoopStops) {
  struct Case {
    const char* what;
    std::vector<int32_t> list;
    int32_t np;
    std::vector<int32_t> invalid;  // linking codes made not positive
    SimpleLinkStop::Kind kind;
    int32_t row;
  };
  // The separator leaves code 1 without links, so row 1 passes and the 182 twos, each seeing 181
  // others, stop the check in row 2.
  const std::vector<int32_t> many_2 = [] {
    std::vector<int32_t> l = {1, 0};
    l.insert(l.end(), 182, 2);
    l.push_back(3);
    return l;
  }();
  // Here the large self link lies in row 1 itself, so which code is made invalid decides the kind
  // of stop: code 2 is met only after the count, code 1 before it.
  const std::vector<int32_t> many_1 = [] {
    std::vector<int32_t> l(182, 1);
    l.insert(l.end(), {0, 2});
    return l;
  }();
  using Kind = SimpleLinkStop::Kind;
  const Case cases[] = {
      {"no stop", {1, 2, 1, 3, 0, 2, 2}, 2, {}, Kind::none, 0},
      {"a self link above 32760 in row 2", many_2, 200, {}, Kind::too_many, 2},
      {"an invalid code further on in row 1", {1, 2, 3, 1, 2, 3}, 1, {3}, Kind::invalid_code, 1},
      {"an invalid code that occurs once, alone", {1}, 1, {1}, Kind::none, 0},
      {"too many before an invalid code in its row", many_1, 200, {2}, Kind::too_many, 1},
      {"an invalid code before too many in its row", many_1, 200, {1}, Kind::invalid_code, 1},
  };
  for (const Case& c : cases) {
    WorkingStatePtr st = make_working_state();
    set_linking_list(st->lists, c.list, 0);
    // Changed after the list is built, and in this table alone; the positions and linking codes
    // keep their values.
    for (int32_t code : c.invalid) st->lists.linking_distinct_names[code] = 0;
    std::vector<int32_t> table_rows, list_rows;
    count_simple_links(st->lists, c.np, st->links);
    const SimpleLinkStop table_stop =
        check_simple_links(st->lists, st->links, [&](int32_t c1) { table_rows.push_back(c1); });
    SimpleLinkList list;
    ASSERT_TRUE(list_simple_links(st->lists, c.np, list)) << c.what;
    const SimpleLinkStop list_stop =
        check_simple_link_list(st->lists, list, [&](int32_t c1) { list_rows.push_back(c1); });
    EXPECT_EQ(table_stop.kind, c.kind) << c.what;
    EXPECT_EQ(table_stop.row, c.row) << c.what;
    EXPECT_EQ(list_stop.kind, table_stop.kind) << c.what;
    EXPECT_EQ(list_stop.row, table_stop.row) << c.what;
    EXPECT_EQ(list_rows, table_rows) << c.what;
    // After a stop only its kind, its row and the rows reported before it are compared.
    if (c.kind != Kind::none) continue;
    const int32_t K = st->lists.koldif_2;
    size_t at = 0;
    for (int32_t c1 = 1; c1 <= K; ++c1) {
      for (int32_t c2 = c1; c2 <= K; ++c2) {
        const int32_t want = st->links.simple_links[packed_index(c1, c2, K)];
        // The list is walked once beside the triangle, so it must be ordered by c1, then c2. An
        // entry out of order or with a zero count either fails here or holds up the walk and fails
        // the size check below.
        const bool listed = at < list.size() && list[at].c1 == c1 && list[at].c2 == c2;
        EXPECT_EQ(listed ? list[at++].count : 0, want) << c.what << " " << c1 << "," << c2;
      }
    }
    EXPECT_EQ(at, list.size()) << c.what;
  }
}

// A radius over long runs without separators has too many nearby pairs for
// a list; the triangle takes them.
TEST(SimpleLinkList, IsRefusedForTooManyNearbyPairs) {
  WorkingStatePtr st = make_working_state();
  set_linking_list(st->lists, std::vector<int32_t>(3000, 1), 0);
  SimpleLinkList list;
  EXPECT_TRUE(list_simple_links(st->lists, 600, list));
  // For 3000 equal names the pairs within reach number 1,619,700 at radius 600 and 3,999,000 at
  // radius 2000, so the limit must lie between them. The same list goes into both calls, so a
  // refusal has to leave it empty even after an earlier success.
  EXPECT_FALSE(list_simple_links(st->lists, 2000, list));
  EXPECT_TRUE(list.empty());
}

TEST(PackedTriangle, EntriesAreNumberedRowByRow) {
  // K = 3: (1,1) (1,2) (1,3) (2,2) (2,3) (3,3) are entries 1..6.
  const std::pair<int, int> order[] = {{1, 1}, {1, 2}, {1, 3}, {2, 2}, {2, 3}, {3, 3}};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(packed_index(order[i].first, order[i].second, 3), i + 1);
  // The last entry's number is also the size of the triangle, 8,002,000 for K = 4000.
  EXPECT_EQ(packed_index(4000, 4000, 4000), int64_t{4000} * 4001 / 2);
}

}  // namespace
}  // namespace nl::test
