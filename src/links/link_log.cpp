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

// "00" "01" .. "99".
constexpr char kPairs[201] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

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
  // The seven digits, two at a time from the halves (shorter chains of
  // divisions).
  char d[8];
  const uint32_t high = digits / 10000u, low = digits % 10000u;  // 100..999, 0..9999
  d[0] = char('0' + high / 100u);
  std::memcpy(d + 1, kPairs + 2 * (high % 100u), 2);
  std::memcpy(d + 3, kPairs + 2 * (low / 100u), 2);
  std::memcpy(d + 5, kPairs + 2 * (low % 100u), 2);
  d[7] = 0;
  if (e >= 0 && e <= 6) {
    // d0..de "." d(e+1)..d6 and e zeros, right-aligned: 7 - e blanks, the
    // eight characters of digits and point, e zeros. Written as three
    // overlapping eight-byte stores: zeros at 7..14, blanks at 0..7, then
    // the digits and the point at 7 - e .. 14 - e.
    char field[8];
    if constexpr (std::endian::native == std::endian::little) {
      uint64_t x;
      std::memcpy(&x, d, 8);
      const int head = 8 * (e + 1);  // the bits of d0..de
      const uint64_t mask = (uint64_t{1} << head) - 1;
      const uint64_t y = (x & mask) | (uint64_t{'.'} << head) | ((x & ~mask) << 8);
      std::memcpy(field, &y, 8);
    } else {
      for (int i = 0; i <= e; ++i) field[i] = d[i];
      field[e + 1] = '.';
      for (int i = e + 1; i < 7; ++i) field[i + 1] = d[i];
    }
    std::memcpy(out + 7, "00000000", 8);
    std::memcpy(out, "        ", 8);
    std::memcpy(out + 7 - e, field, 8);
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

  if constexpr (std::endian::native == std::endian::little) {
    // A code has at most eight digits: the column is three blanks and eight
    // characters, held in a register (byte 7 the units) and stepped there.
    // Stepping it in memory made every record wait on the bytes it had just
    // written.
    uint64_t low;
    std::memcpy(&low, col + 3, 8);
    for (int32_t v = v_first; v <= v_last; ++v) {
      std::memcpy(p, prefix.data(), 19);
      std::memcpy(p + 19, col, 3);
      std::memcpy(p + 22, &low, 8);
      std::memcpy(p + 30, " PL= ", 5);
      free_real32_field(pl[v], p + 35);
      p[50] = '\r';
      p[51] = '\n';
      p += kRecord;
      for (int shift = 56; shift >= 0; shift -= 8) {
        const uint64_t c = (low >> shift) & 0xffu;
        if (c == '9') {
          low ^= uint64_t{'9' ^ '0'} << shift;
          continue;
        }
        low += (c == ' ' ? uint64_t{'1' - ' '} : uint64_t{1}) << shift;
        break;
      }
    }
    return p;
  }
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
