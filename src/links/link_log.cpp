#include "links/link_log.hpp"

#include <bit>
#include <cmath>
#include <cstring>

#include "io/record_io.hpp"

namespace nl {
namespace {

// 10^0 .. 10^22, every one exact in double precision.
constexpr double kPow10[23] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                               1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                               1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// x 10^p, correctly rounded once (a product or a quotient of exact doubles).
inline double scaled(double x, int p) { return p >= 0 ? x * kPow10[p] : x / kPow10[-p]; }

constexpr size_t kField = 15;                            // a 32-bit real in the free-form layout
constexpr size_t kRecord = 4 + 11 + 4 + 11 + 5 + kField + 2;  // " i= ", u, " j= ", v, " PL= ", PL, CR LF

}  // namespace

bool free_real32_short_path(float v, char* out) {
  // Positive finite values only (NaN fails the first test).
  if (!(v > 0.0f) || std::isinf(v)) return false;
  const uint32_t bits = std::bit_cast<uint32_t>(v);
  const int binary_exponent = int(bits >> 23) - 127;  // v lies in [2^b, 2^(b+1)) for normal v
  // floor(b log10 2), at most one below the decimal exponent of v.
  int e = (binary_exponent * 78913) >> 18;
  if (6 - e > 22 || 6 - e < -21) return false;
  const double x = v;
  // y = v 10^(6-e) in [10^6, 10^7): the seven significant digits and the
  // rest. y is below 2^24, so one rounding moved it by at most 2^-30.
  double y = scaled(x, 6 - e);
  if (y >= 1e7) {
    ++e;
    y = scaled(x, 6 - e);
  }
  const double whole = std::floor(y);
  const double rest = y - whole;  // exact: y and whole share their exponent
  // Near a tie the rounding of y could have moved it across: leave it to the
  // general path.
  if (std::fabs(rest - 0.5) < 0x1p-26) return false;
  uint32_t digits = uint32_t(whole) + (rest > 0.5 ? 1u : 0u);
  if (digits == 10000000u) {
    digits = 1000000u;
    ++e;
  }
  if (digits < 1000000u || digits > 9999999u) return false;
  char d[7];
  for (int n = 6; n >= 0; --n) {
    d[n] = char('0' + digits % 10u);
    digits /= 10u;
  }
  if (e >= 0 && e <= 6) {
    // d0..de "." d(e+1)..d6 and e zeros, right-aligned.
    const size_t length = 8 + size_t(e);
    char* p = out;
    std::memset(p, ' ', kField - length);
    p += kField - length;
    std::memcpy(p, d, size_t(e) + 1);
    p += e + 1;
    *p++ = '.';
    std::memcpy(p, d + e + 1, size_t(6 - e));
    p += 6 - e;
    std::memset(p, '0', size_t(e));
  } else {
    // "   d.ddddddE+xx"
    const int a = e < 0 ? -e : e;
    out[0] = out[1] = out[2] = ' ';
    out[3] = d[0];
    out[4] = '.';
    std::memcpy(out + 5, d + 1, 6);
    out[11] = 'E';
    out[12] = e < 0 ? '-' : '+';
    out[13] = char('0' + a / 10);
    out[14] = char('0' + a % 10);
  }
  return true;
}

void free_real32_field(float v, char* out) {
  if (free_real32_short_path(v, out)) return;
  std::string field;
  append_free_real32(field, v);
  // The layout fills 15 characters for every value a float can hold.
  std::memcpy(out, field.data(), kField);
}

static_assert(kRecord == kLinkRecordBytes);

void append_link_records(std::string& out, int32_t u, int32_t v_first, int32_t v_last,
                         const float* pl) {
  if (v_last < v_first) return;
  const size_t at = out.size();
  out.resize(at + kRecord * size_t(v_last - v_first + 1));
  write_link_records(out.data() + at, u, v_first, v_last, pl);
}

char* write_link_records(char* p, int32_t u, int32_t v_first, int32_t v_last, const float* pl) {
  if (v_last < v_first) return p;
  std::string prefix = " i= ";
  append_free_int(prefix, u);
  prefix += " j= ";
  std::string column;
  append_free_int(column, v_first);
  char col[11];
  std::memcpy(col, column.data(), sizeof col);

  for (int32_t v = v_first; v <= v_last; ++v) {
    std::memcpy(p, prefix.data(), 19);
    std::memcpy(p + 19, col, 11);
    std::memcpy(p + 30, " PL= ", 5);
    free_real32_field(pl[v], p + 35);
    p[50] = '\r';
    p[51] = '\n';
    p += kRecord;
    // The next column number, right-aligned in 11 characters.
    for (int n = 10; n >= 0; --n) {
      if (col[n] == '9') {
        col[n] = '0';
        continue;
      }
      col[n] = col[n] == ' ' ? '1' : char(col[n] + 1);
      break;
    }
  }
  return p;
}

}  // namespace nl
