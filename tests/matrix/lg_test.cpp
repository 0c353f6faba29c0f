// The time axis: separator years, the 620 buckets, their checks and stops.
#include <gtest/gtest.h>

#include <vector>

#include "matrica_support.hpp"
#include "matrix/52_lg.hpp"
#include "support/expect_stop.hpp"

namespace nl::test {
namespace {

WorkingStatePtr list_state(int32_t k, const std::vector<int>& codes, const std::vector<int>& years) {
  WorkingStatePtr s = make_working_state();
  s->walk.k = k;
  s->walk.working_list_length = static_cast<int32_t>(codes.size());
  for (size_t p = 1; p <= codes.size(); ++p) {
    s->walk.working_list_codes[p] = codes[p - 1];
    s->walk.working_list_years[p] = years[p - 1];
  }
  return s;
}

std::string bucket_line(int i, int na, int nb) {
  char line[96];
  std::snprintf(line, sizeof line, " %11d na(i),nb(i),nb(i)-na(i)+1: %11d %11d %11d", i, na, nb,
                nb - na + 1);
  return line;
}

// Years 1000 .. 1620 make the step exactly 1 year (620 x 0.0016129032 rounds
// to 1.0), so bucket i spans the years 999 + i .. 1000 + i.
TEST(TimeAxis, BucketsOfAHandWorkedList) {
  ScratchDir dir;
  WorkingStatePtr s = list_state(1, {1, 2, 3, 4, 5}, {1000, 1000, 1310, 1620, 1620});
  Io io = memory_io();
  unit_52_lg(*s, io);
  const MatrixTables& m = s->matrix;
  EXPECT_EQ(m.Ldimm, 620);
  EXPECT_EQ(m.step, 1.0f);
  // Window starts 1..3; windows 1-3, 2-4 and 3-5. Window 1 ends in 1310, so
  // it reaches bucket 311; window 3 starts in 1310: from bucket 310 on.
  for (int i = 1; i <= 620; ++i) {
    EXPECT_EQ(m.na[i], i <= 311 ? 1 : 2) << i;
    EXPECT_EQ(m.nb[i], i <= 309 ? 2 : 3) << i;
  }
  EXPECT_EQ(m.LG, 3);

  const std::vector<std::string> log = records(get_file("temp-52l.txt"));
  ASSERT_EQ(log.size(), 3u + 622u);
  EXPECT_EQ(log[0], " SUBROUTINE lg STARTED");
  EXPECT_EQ(log[1], " TIME STEP IN THE MATRIX =        1.000000years");
  EXPECT_EQ(log[2], " step,from,to,Ldimm:       1.000000        1000        1620         620");
  EXPECT_EQ(log[3], bucket_line(1, 1, 2));
  EXPECT_EQ(log[2 + 310], bucket_line(310, 1, 3));
  EXPECT_EQ(log[2 + 312], bucket_line(312, 2, 3));
  EXPECT_EQ(log[2 + 620], bucket_line(620, 2, 3));
  EXPECT_EQ(log[2 + 621], bucket_line(621, 0, 0));
  EXPECT_EQ(log[2 + 622], bucket_line(622, 0, 0));
  EXPECT_EQ(io.out.contents(), "");
}

TEST(TimeAxis, SeparatorsTakeTheYearBeforeThem) {
  ScratchDir dir;
  WorkingStatePtr s =
      list_state(1, {-1, 1, 2, 3, -1, 4, 5}, {0, 1000, 1100, 1200, 0, 1300, 1400});
  Io io = memory_io();
  unit_52_lg(*s, io);
  EXPECT_EQ(s->walk.working_list_years[1], 1000);  // position 1: the year of position 2
  EXPECT_EQ(s->walk.working_list_years[5], 1200);
  const std::string detected = " LG: SEPARATOR IN THE LIST WAS DETECTED\r\n";
  EXPECT_EQ(io.out.contents(), detected + detected);
  const std::vector<std::string> log = records(get_file("temp-52l.txt"));
  EXPECT_EQ(log[1] + "\r\n", detected);
  EXPECT_EQ(log[2] + "\r\n", detected);
}

TEST(TimeAxis, EqualFirstAndLastYears) {
  // step 0: every bucket holds every window start; 600 starts pass, 601 stop.
  for (int n1 : {600, 601}) {
    ScratchDir dir;
    WorkingStatePtr s = list_state(1, std::vector<int>(n1 + 2, 7), std::vector<int>(n1 + 2, 1500));
    Io io = memory_io();
    const std::string stop = " STOP: N_LG in 00_nastroika.txt MUST EXCEED LG! LG = " +
                             std::string(n1 >= 100 ? 8 : 9, ' ') + std::to_string(n1);
    const std::optional<std::string> stopped = stop_of([&] { unit_52_lg(*s, io); });
    if (n1 == 600) {
      EXPECT_EQ(stopped, std::nullopt);
    } else {
      EXPECT_EQ(stopped, kStopWithoutText);
      EXPECT_EQ(io.out.contents(), stop + "\r\n");
      EXPECT_EQ(records(get_file("temp-52l.txt")).back(), stop);
    }
    EXPECT_EQ(s->matrix.step, 0.0f);
    for (int i = 1; i <= 620; ++i) {
      ASSERT_EQ(s->matrix.na[i], 1) << i;
      ASSERT_EQ(s->matrix.nb[i], n1) << i;
    }
  }
}

TEST(TimeAxis, Stops) {
  struct Case {
    const char* what;
    int32_t k;
    std::vector<int> codes, years;
    const char* message;  // kStopWithoutText: a stop without text
    const char* record;   // last log record
    bool on_console;      // the record also goes to the console
  } cases[] = {
      {"k 0", 0, {1, 2, 3}, {1, 2, 3}, "ERROR: k<=0 (lg)", " SUBROUTINE lg STARTED", false},
      {"two separators", 1, {1, -1, -1, 2, 3}, {1000, 0, 0, 1100, 1200},
       "LG: ERROR IN NSPSK-1: 2 separators together)",
       " LG: ERROR IN NSPSK-1: 2 separators together, i=           2", false},
      {"code 0", 1, {1, 2, 0, 3, 4}, {1000, 1000, 1000, 1100, 1200},
       "LG: INCORRECT CODE OF THE SEPARATOR. See temp-52l.txt",
       " ERROR: i=           3 code=           0", false},
      // The years fall from 2000 to 1000 across a separator: the step is
      // negative and no window reaches the first bound 1998.39.
      {"start scan past n1", 1, {1, -1, 2, 3}, {2000, 0, 1000, 1000}, kStopWithoutText.c_str(),
       " ik > n1 !!!          3", true},
      // The first bound of the end scan is 1001.61, below every window start.
      {"end scan below 1", 1, {1, 2, -1, 3}, {2000, 2000, 0, 1000}, kStopWithoutText.c_str(),
       " ik < 1 !!!          0", true},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    WorkingStatePtr s = list_state(c.k, c.codes, c.years);
    Io io = memory_io();
    EXPECT_STOP(unit_52_lg(*s, io), c.message) << c.what;
    EXPECT_EQ(records(get_file("temp-52l.txt")).back(), c.record) << c.what;
    if (c.on_console) {
      EXPECT_EQ(records(io.out.contents()).back(), c.record) << c.what;
    }
    // The stops before the buckets leave the time axis untouched.
    if (c.message != kStopWithoutText) {
      EXPECT_EQ(s->matrix.na[1], 0) << c.what;
    }
  }
}

}  // namespace
}  // namespace nl::test
