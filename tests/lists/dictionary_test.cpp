// The dictionary of distinct names, the linking codes and the ordering of
// the positions by year, against the cases worked out by hand and against
// the straightforward linear search and bubble sort on random lists.
#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <vector>

#include "lists/list_test_support.hpp"
#include "lists/name_dictionary.hpp"
#include "state/working_state.hpp"
#include "support/expect_stop.hpp"

namespace nl {
namespace {

using lists_test::record;

// Entry k of a vector goes to slot k + 1, because the tables count from 1. Slots beyond the new
// sizes are not cleared, so the tests start from a new state.
void fill(ListTables& t, const std::vector<ListRecord>& list1, const std::vector<ListRecord>& list2) {
  t.kolnam_1 = static_cast<int32_t>(list1.size());
  t.kolnam_2 = static_cast<int32_t>(list2.size());
  for (size_t k = 0; k < list1.size(); ++k) t.working_list_records[k + 1] = list1[k];
  for (size_t k = 0; k < list2.size(); ++k) t.linking_list_records[k + 1] = list2[k];
}

// Collects the codes of positions 1 to n; p points at slot 0, which is passed over.
std::vector<int32_t> codes(const PositionEntry* p, int32_t n) {
  std::vector<int32_t> c;
  for (int32_t i = 1; i <= n; ++i) c.push_back(p[i].name_code);
  return c;
}

TEST(Dictionary, ListOneNameRepeatedInListTwo) {
  WorkingStatePtr s = make_working_state();
  ListTables& t = s->lists;
  fill(t, {record("ИВАН"), record("ПЕТР")},
       {record("ПЕТР"), record("ИВАН"), record("ПЕТР"), record("ПЕТР")});
  build_dictionary(t);
  // koldif counts the distinct names of both lists together, so names shared by the lists count
  // once: 2 here, not 4.
  EXPECT_EQ(t.koldif, 2);
  EXPECT_EQ(t.koldif_1, 2);
  EXPECT_EQ(t.koldif_2, 2);
  EXPECT_EQ(codes(t.working_positions.data(), 2), (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(codes(t.linking_positions.data(), 4), (std::vector<int32_t>{2, 1, 2, 2}));
  // ПЕТР is met first in list 2: linking code 1, three positions.
  EXPECT_EQ(t.linking_code_of_name[2], 1);
  EXPECT_EQ(t.linking_distinct_names[1], 2);
  EXPECT_EQ(t.linking_name_counts[1], 3);
  // ИВАН has dictionary code 1 but is the second name met in list 2, so its linking code is 2. The
  // two numberings are independent.
  EXPECT_EQ(t.linking_code_of_name[1], 2);
  EXPECT_EQ(t.linking_name_counts[2], 1);
}

TEST(Dictionary, NameSeenOnlyInListTwo) {
  WorkingStatePtr s = make_working_state();
  ListTables& t = s->lists;
  fill(t, {record("ИВАН", 1000, 1010), record("ЛУКА")},
       {record("ИВАН"), record("ФОМА_СТАРШИЙ"), record("-"), record("ИВАН"), record("ФОМА_СТАРШИЙ")});
  build_dictionary(t);
  EXPECT_EQ(t.koldif, 3);
  EXPECT_EQ(t.koldif_1, 2);
  EXPECT_EQ(t.koldif_2, 2);
  // The separator gets code 0 and takes no number, so ФОМА_СТАРШИЙ, the first name missing from
  // list 1, continues the numbering at 3.
  EXPECT_EQ(codes(t.linking_positions.data(), 5), (std::vector<int32_t>{1, 3, 0, 1, 3}));
  EXPECT_EQ(t.distinct_names[3], record("ФОМА_СТАРШИЙ").name);
  // The length counts CP1251 characters, one byte each, not the bytes of the UTF-8 literal.
  EXPECT_EQ(t.distinct_name_lengths[3], 12);
  EXPECT_EQ(t.linking_code_of_name[3], 2);
  EXPECT_EQ(t.linking_distinct_names[2], 3);
  EXPECT_EQ(t.linking_name_counts[2], 2);
  EXPECT_EQ(t.linking_name_counts[1], 2);
  EXPECT_EQ(t.linking_code_of_name[2], 0);  // ЛУКА is not in list 2
  // The middle year is the mean of the two years: (1000 + 1010) / 2.
  EXPECT_EQ(t.working_positions[1].mid_year, 1005.0f);
}

// The separators carry year 0 here, so a sort that took them for ordinary entries would move them
// to the front.
TEST(Dictionary, OrderingStaysInsideSegments) {
  WorkingStatePtr s = make_working_state();
  ListTables& t = s->lists;
  // Segment 1: two names out of order; then the same two on both sides of a
  // separator; then two equal middle years.
  fill(t,
       {record("-"), record("А", 1500, 1510), record("Б", 1400, 1420), record("-"),
        record("А", 1500, 1510), record("-"), record("Б", 1400, 1420), record("В", 1400, 1420),
        record("Г", 1410, 1410)},
       {});
  build_dictionary(t);
  // The ordering needs the codes and middle years that build_dictionary has just written, so it
  // cannot come first.
  order_positions(t.working_positions.data(), t.kolnam_1);
  // А has code 1 and middle year 1505, Б code 2 and 1410. They change places inside the first
  // segment but not across the separator. In the last segment all three middle years are 1410, and
  // the entries keep their list order 2, 3, 4.
  EXPECT_EQ(codes(t.working_positions.data(), 9), (std::vector<int32_t>{0, 2, 1, 0, 1, 0, 2, 3, 4}));
  // The year has to move together with its code, so the earlier one is now in position 2.
  EXPECT_EQ(t.working_positions[2].mid_year, 1410.0f);
  EXPECT_EQ(t.working_positions[3].mid_year, 1505.0f);
}

TEST(Dictionary, LimitsInTheirOrder) {
  struct Case {
    int32_t koldif, koldif_1, koldif_2;
    std::optional<std::string> stop;
  };
  // The limits themselves are allowed: 4000, 3000 and 4000 pass. When several counts are too
  // large, only the first in the order koldif, koldif_1, koldif_2 is named, as the second and
  // third rows show. The counts are passed in directly, so they need not agree with each other as
  // those of real lists would.
  const std::vector<Case> cases = {
      {4000, 3000, 4000, std::nullopt},
      {4001, 3001, 4001, "koldif>LDIFTOTAL!(uprcod)"},
      {4000, 3001, 4001, "koldif_1>LONGDIF!(uprcod)"},
      {4000, 3000, 4001, "koldif_2>LDIFTOTAL!(uprcod)"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(test::stop_of([&] { check_dictionary_limits(c.koldif, c.koldif_1, c.koldif_2); }),
              c.stop)
        << c.koldif << " " << c.koldif_1 << " " << c.koldif_2;
  }
}

TEST(Dictionary, CountsBeyondTheCapacitiesAreTrue) {
  // 4500 distinct names in list 1; list 2 holds 8999 distinct names, the
  // first 500 of them shared with list 1.
  WorkingStatePtr s = make_working_state();
  ListTables& t = s->lists;
  auto nth = [](int i) { return record("N" + std::to_string(i)); };
  std::vector<ListRecord> l1, l2;
  for (int i = 1; i <= 4500; ++i) l1.push_back(nth(i));
  // The numbers run from 4001 to 12999, which is 8999 names, and 4001 to 4500 are the shared ones.
  for (int i = 4001; i <= 4500 + 8499; ++i) l2.push_back(nth(i));
  fill(t, l1, l2);
  build_dictionary(t);
  // The counts must go on past the room of the tables, because check_dictionary_limits can only
  // refuse what it is told. A count that stopped at the capacity would look acceptable.
  EXPECT_EQ(t.koldif, 4500 + 8499);
  EXPECT_EQ(t.koldif_1, 4500);
  EXPECT_EQ(t.koldif_2, 8999);
  EXPECT_EQ(t.distinct_names[4000], nth(4000).name);
  // Linking code 1 is name 4001, whose code is past the dictionary's room.
  EXPECT_EQ(t.linking_distinct_names[1], 4001);
  EXPECT_EQ(t.linking_name_counts[4000], 1);
  // The last entry of list 2 is a name that did not fit, yet its position carries the true code
  // 12999.
  EXPECT_EQ(t.linking_positions[8999].name_code, 4500 + 8499);
  // Nothing spilled into the neighbouring tables.
  EXPECT_EQ(t.distinct_name_lengths[0], 0);
  EXPECT_EQ(t.linking_code_of_name[0], 0);
  EXPECT_EQ(t.linking_distinct_names[0], 0);
  EXPECT_EQ(t.linking_name_counts[0], 0);
}

// ---------------------------------------------------------------------------
// The straightforward forms: a linear search of the dictionary per entry (in
// list 2, the names seen only in list 2 first) and a bubble sort with early
// exit that never swaps a separator.

void reference_dictionary(ListTables& t) {
  // Returns 0 when the name is absent or the range is empty (from > to). Codes start at 1, so 0
  // cannot be mistaken for a name. Only the name is compared, not the years.
  auto find = [&](const ListRecord& r, int32_t from, int32_t to) {
    for (int32_t c = from; c <= to; ++c)
      if (t.distinct_names[c] == r.name) return c;
    return 0;
  };
  int32_t koldif = 0;
  for (int32_t k = 1; k <= t.kolnam_1; ++k) {
    const ListRecord& r = t.working_list_records[k];
    // The middle year is set before the separator test, so separators have one too.
    t.working_positions[k].mid_year = (r.year_from + r.year_to) * 0.5f;
    if (r.name[0] == '-') {
      t.working_positions[k].name_code = 0;
      continue;
    }
    int32_t c = find(r, 1, koldif);
    if (c == 0) {
      c = ++koldif;
      t.distinct_names[c] = r.name;
      t.distinct_name_lengths[c] = r.name_length;
    }
    t.working_positions[k].name_code = c;
  }
  // From here on this bound divides the codes: up to koldif_1 the name occurs in list 1, above it
  // only in list 2. The searches below depend on that.
  t.koldif_1 = koldif;
  // m is the next free linking code.
  int32_t m = 1;
  for (int32_t j = 1; j <= t.kolnam_2; ++j) {
    const ListRecord& r = t.linking_list_records[j];
    t.linking_positions[j].mid_year = (r.year_from + r.year_to) * 0.5f;
    if (r.name[0] == '-') {
      t.linking_positions[j].name_code = 0;
      continue;
    }
    int32_t c = find(r, t.koldif_1 + 1, koldif);
    if (c != 0) {
      // A name found in the upper range was given its linking code when it was added, so the count
      // can be raised without checking for 0.
      ++t.linking_name_counts[t.linking_code_of_name[c]];
    } else if ((c = find(r, 1, t.koldif_1)) != 0 && t.linking_code_of_name[c] != 0) {
      ++t.linking_name_counts[t.linking_code_of_name[c]];
    } else {
      // c still holds the result of the search in the condition above. It is 0 for a name new to
      // both lists; otherwise it is a list 1 name met in list 2 for the first time, which keeps
      // its code and only needs a linking code.
      if (c == 0) {
        c = ++koldif;
        t.distinct_names[c] = r.name;
        t.distinct_name_lengths[c] = r.name_length;
      }
      // The two tables are inverse to each other. A linking code of 0 means "not yet met in list
      // 2", so the table must start out zeroed.
      t.linking_code_of_name[c] = m;
      t.linking_distinct_names[m] = c;
      t.linking_name_counts[m] = 1;
      ++m;
    }
    t.linking_positions[j].name_code = c;
  }
  t.koldif = koldif;
  // m is one ahead of the last code given: after three names it is 4.
  t.koldif_2 = m - 1;
}

// A list of no entries or one entry is left as it is, since the outer loop does not start.
void bubble_sort(PositionEntry* p, int32_t n) {
  for (int32_t pass = 1; pass <= n - 1; ++pass) {
    bool swapped = false;
    for (int32_t i = 1; i <= n - pass; ++i) {
      // The strict comparison keeps entries with equal years in their order, so the result is
      // unique and can be compared position by position with the fast ordering.
      if (p[i].mid_year > p[i + 1].mid_year && p[i].name_code != 0 && p[i + 1].name_code != 0) {
        std::swap(p[i], p[i + 1]);
        swapped = true;
      }
    }
    if (!swapped) break;
  }
}

// A failed ASSERT leaves only this helper, and the calling test goes on to its next check.
void expect_same_positions(const PositionEntry* a, const PositionEntry* b, int32_t n) {
  for (int32_t i = 1; i <= n; ++i) {
    ASSERT_EQ(a[i].name_code, b[i].name_code) << "position " << i;
    ASSERT_EQ(a[i].mid_year, b[i].mid_year) << "position " << i;
  }
}

TEST(Dictionary, AgreesWithLinearSearchAndBubbleSort) {
  std::mt19937 rng(20240601);
  for (int round = 0; round < 300; ++round) {
    SCOPED_TRACE(round);
    // With 1 to 15 names for up to 40 and 60 entries, repeats are frequent.
    const int pool = 1 + static_cast<int>(rng() % 15);
    auto random_list = [&](int max_len, int name_offset) {
      // The length runs from 0 to max_len, so empty lists are tried too.
      std::vector<ListRecord> l(rng() % (max_len + 1));
      for (ListRecord& r : l) {
        // Few distinct years, so that equal middle years are common.
        const float from = static_cast<float>(1000 + rng() % 12);
        const float to = from + static_cast<float>(rng() % 3);
        r = rng() % 8 == 0 ? record("-", from, to)
                           : record("Q" + std::to_string(name_offset + rng() % pool), from, to);
      }
      return l;
    };
    // The offset makes the lists overlap in part. With a pool of 10, list 1 draws from Q0 to Q9
    // and list 2 from Q5 to Q14, giving shared names as well as names of one list only.
    const std::vector<ListRecord> l1 = random_list(40, 0), l2 = random_list(60, pool / 2);

    // Both forms write their results into the tables they read, so each needs its own state with
    // the same lists.
    WorkingStatePtr fast = make_working_state(), slow = make_working_state();
    fill(fast->lists, l1, l2);
    fill(slow->lists, l1, l2);
    ListTables& f = fast->lists;
    ListTables& s = slow->lists;
    build_dictionary(f);
    order_positions(f.working_positions.data(), f.kolnam_1);
    order_positions(f.linking_positions.data(), f.kolnam_2);
    reference_dictionary(s);
    bubble_sort(s.working_positions.data(), s.kolnam_1);
    bubble_sort(s.linking_positions.data(), s.kolnam_2);

    // The counts are compared first because they are the bounds of the loops below.
    ASSERT_EQ(f.koldif, s.koldif);
    ASSERT_EQ(f.koldif_1, s.koldif_1);
    ASSERT_EQ(f.koldif_2, s.koldif_2);
    expect_same_positions(f.working_positions.data(), s.working_positions.data(), f.kolnam_1);
    expect_same_positions(f.linking_positions.data(), s.linking_positions.data(), f.kolnam_2);
    for (int32_t c = 1; c <= f.koldif; ++c) {
      ASSERT_EQ(f.distinct_names[c], s.distinct_names[c]) << c;
      ASSERT_EQ(f.distinct_name_lengths[c], s.distinct_name_lengths[c]) << c;
      ASSERT_EQ(f.linking_code_of_name[c], s.linking_code_of_name[c]) << c;
    }
    for (int32_t m = 1; m <= f.koldif_2; ++m) {
      ASSERT_EQ(f.linking_distinct_names[m], s.linking_distinct_names[m]) << m;
      ASSERT_EQ(f.linking_name_counts[m], s.linking_name_counts[m]) << m;
    }
  }
}

}  // namespace
}  // namespace nl
