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

  // A separator takes the year of the position before it; at position 1,
  // the year of position 2.
  int32_t carried = year[2];
  for (int32_t i = 1; i <= n; ++i) {
    if (code[i] == 0) {
      log.rec({"ERROR: i= ", i, " code= ", code[i]});
      throw StopRun::with_text("LG: INCORRECT CODE OF THE SEPARATOR. See temp-52l.txt");
    }
    if (code[i] < 0) {
      year[i] = carried;
      echo(io.out, log, {"LG: SEPARATOR IN THE LIST WAS DETECTED"});
    }
    carried = year[i];
  }

  m.Ldimm = kLdimm;
  const int32_t n1 = n - k2;
  // (year(n) - year(1)) x the single-precision 1/620, formed in double from
  // the exact difference and rounded once to 32 bits.
  constexpr double kPerBucket = static_cast<double>(0.0016129032f);
  const int64_t span = static_cast<int64_t>(year[n]) - year[1];
  const float step = static_cast<float>(static_cast<double>(span) * kPerBucket);
  m.step = step;
  log.rec({"TIME STEP IN THE MATRIX = ", step, "years"});
  log.rec({"step,from,to,Ldimm:", step, year[1], year[n], kLdimm});

  auto& na = m.na;
  auto& nb = m.nb;
  na.fill(0);
  nb.fill(0);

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
        echo(io.out, log, {"ik > n1 !!!", ik});
        throw stop_without_text_because(finding("matrix.time_axis", "rv-spsk-1.TXT"));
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
        echo(io.out, log, {"ik < 1 !!!", ik});
        throw stop_without_text_because(finding("matrix.time_axis", "rv-spsk-1.TXT"));
      }
    }
    nb[i] = ik;
    bound = bound - step;
  }
  nb[0] = 0;

  for (int32_t i = 1; i <= kLdimm; ++i) {
    if (nb[i] < na[i]) log.rec({"na > nb!!!! ", i, na[i], nb[i]});
    if (na[i] < 1) log.rec({"na < 1 !!! ", i, na[i], nb[i]});
    if (nb[i] > n1) log.rec({"nb > n1 !!! ", i, na[i], nb[i]});
  }
  for (int32_t i = 2; i <= kLdimm; ++i) {
    if (na[i] < na[i - 1] && nb[i] < nb[i - 1]) log.rec({"--(i)>--(i-1)!", i});
  }

  // Entries 621 and 622 are never set: their lines read 0, 0 and 1.
  int32_t longest = std::numeric_limits<int32_t>::min();
  for (int32_t i = 1; i <= cap::kTimeSide; ++i) {
    const int32_t len = nb[i] - na[i] + 1;
    log.rec({i, " na(i),nb(i),nb(i)-na(i)+1: ", na[i], nb[i], len});
    longest = std::max(longest, len);
  }
  m.LG = longest;
  if (longest > kN_LG) {
    echo(io.out, log, {"STOP: N_LG in 00_nastroika.txt MUST EXCEED LG! LG = ", longest});
    throw stop_without_text_because(finding("matrix.bucket", "rv-spsk-1.TXT", {std::to_string(longest)}));
  }
  log.close_keep();
}

}  // namespace nl
