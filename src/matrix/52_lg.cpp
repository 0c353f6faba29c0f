#include "matrix/52_lg.hpp"
#include "io/stop.hpp"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace nl {

namespace {

constexpr int32_t kLdimm = cap::kBuckets;     // 620 buckets
constexpr int32_t kN_LG = cap::kBucketStarts;  // longest bucket allowed

// A whole year against a 32-bit bound, compared exactly.
bool year_below(int32_t year, float bound) {
  return static_cast<double>(year) < static_cast<double>(bound);
}
bool year_above(int32_t year, float bound) {
  return static_cast<double>(year) > static_cast<double>(bound);
}

}  // namespace

void carry_separator_years(int32_t* year, const int32_t* code, int32_t n) {
  // A separator takes the year of the position before it; at position 1,
  // the year of position 2.
  int32_t carried = year[2];
  for (int32_t i = 1; i <= n; ++i) {
    if (code[i] < 0) year[i] = carried;
    carried = year[i];
  }
}

TimeBuckets lay_time_buckets(const int32_t* year, int32_t n, int32_t k, int32_t* na, int32_t* nb) {
  TimeBuckets b;
  const int32_t k2 = 2 * k;
  const int32_t n1 = n - k2;
  // (year(n) - year(1)) x the single-precision 1/620, formed in double from
  // the exact difference and rounded once to 32 bits.
  constexpr double kPerBucket = static_cast<double>(0.0016129032f);
  const int64_t span = static_cast<int64_t>(year[n]) - year[1];
  const float step = static_cast<float>(static_cast<double>(span) * kPerBucket);
  b.step = step;

  std::fill(na, na + cap::kTimeSide + 1, 0);
  std::fill(nb, nb + cap::kTimeSide + 1, 0);

  // Bucket starts: the first window whose last position lies at or after the
  // bucket's lower bound. The bounds are accumulated in 32 bits.
  na[1] = 1;
  nb[kLdimm] = n1;
  float bound = static_cast<float>(static_cast<double>(year[1]) + static_cast<double>(step));
  int32_t ik = 1;
  for (int32_t i = 2; i <= kLdimm; ++i) {
    while (year_below(year[ik + k2], bound)) {
      ++ik;
      if (ik > n1) {
        b.axis = TimeBuckets::Axis::past_the_end;
        b.failed_ik = ik;
        return b;
      }
    }
    na[i] = ik;
    bound = bound + step;
  }

  // Bucket ends: the last window whose first position lies at or before the
  // bucket's upper bound, accumulated down from the last year.
  bound = static_cast<float>(static_cast<double>(year[n]) - static_cast<double>(step));
  ik = n1;
  for (int32_t i = kLdimm - 1; i >= 1; --i) {
    while (year_above(year[ik], bound)) {
      --ik;
      if (ik < 1) {
        b.axis = TimeBuckets::Axis::before_the_start;
        b.failed_ik = ik;
        return b;
      }
    }
    nb[i] = ik;
    bound = bound - step;
  }
  nb[0] = 0;

  // Entries 621 and 622 are never set: their lines read 0, 0 and 1.
  b.longest = std::numeric_limits<int32_t>::min();
  for (int32_t i = 1; i <= cap::kTimeSide; ++i) b.longest = std::max(b.longest, nb[i] - na[i] + 1);
  return b;
}

void unit_52_lg(WorkingState& state, Io& io) {
  WalkTables& w = state.walk;
  MatrixTables& m = state.matrix;
  auto& year = w.working_list_years;
  const auto& code = w.working_list_codes;
  const int32_t n = w.working_list_length;
  const int32_t k2 = 2 * w.k;

  OutFile log = io.files.log("temp-52l.txt");
  log.rec({"SUBROUTINE lg STARTED"});
  if (k2 <= 0) throw stop_because("ERROR: k<=0 (lg)", finding("param.k_zero", "rv-param.txt"));

  for (int32_t i = 1; i <= n - 1; ++i) {
    if (code[i] < 0 && code[i + 1] < 0) {
      log.rec({"LG: ERROR IN NSPSK-1: 2 separators together, i= ", i});
      throw stop_because("LG: ERROR IN NSPSK-1: 2 separators together)",
                         finding("list.separators", "rv-spsk-1.TXT", {std::to_string(i)}));
    }
  }

  for (int32_t i = 1; i <= n; ++i) {
    if (code[i] == 0) {
      log.rec({"ERROR: i= ", i, " code= ", code[i]});
      throw StopRun::with_text("LG: INCORRECT CODE OF THE SEPARATOR. See temp-52l.txt");
    }
    if (code[i] < 0) echo(io.out, log, {"LG: SEPARATOR IN THE LIST WAS DETECTED"});
  }
  carry_separator_years(year.data(), code.data(), n);

  m.Ldimm = kLdimm;
  auto& na = m.na;
  auto& nb = m.nb;
  const TimeBuckets b = lay_time_buckets(year.data(), n, w.k, na.data(), nb.data());
  m.step = b.step;
  log.rec({"TIME STEP IN THE MATRIX = ", b.step, "years"});
  log.rec({"step,from,to,Ldimm:", b.step, year[1], year[n], kLdimm});
  if (b.axis == TimeBuckets::Axis::past_the_end) {
    echo(io.out, log, {"ik > n1 !!!", b.failed_ik});
    throw stop_without_text_because(finding("matrix.time_axis", "rv-spsk-1.TXT"));
  }
  if (b.axis == TimeBuckets::Axis::before_the_start) {
    echo(io.out, log, {"ik < 1 !!!", b.failed_ik});
    throw stop_without_text_because(finding("matrix.time_axis", "rv-spsk-1.TXT"));
  }
  const int32_t n1 = n - k2;

  for (int32_t i = 1; i <= kLdimm; ++i) {
    if (nb[i] < na[i]) log.rec({"na > nb!!!! ", i, na[i], nb[i]});
    if (na[i] < 1) log.rec({"na < 1 !!! ", i, na[i], nb[i]});
    if (nb[i] > n1) log.rec({"nb > n1 !!! ", i, na[i], nb[i]});
  }
  for (int32_t i = 2; i <= kLdimm; ++i) {
    if (na[i] < na[i - 1] && nb[i] < nb[i - 1]) log.rec({"--(i)>--(i-1)!", i});
  }

  for (int32_t i = 1; i <= cap::kTimeSide; ++i) {
    log.rec({i, " na(i),nb(i),nb(i)-na(i)+1: ", na[i], nb[i], nb[i] - na[i] + 1});
  }
  const int32_t longest = b.longest;
  m.LG = longest;
  if (longest > kN_LG) {
    echo(io.out, log, {"STOP: N_LG in 00_nastroika.txt MUST EXCEED LG! LG = ", longest});
    throw stop_without_text_because(finding("matrix.bucket", "rv-spsk-1.TXT", {std::to_string(longest)}));
  }
  log.close_keep();
}

}  // namespace nl
