// Formatting of single values and records, and the small text helpers.
#include "io/record_io.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "io/interrupt.hpp"

namespace nl {

// The base class is built before the members, so the message is put together while op, f and d
// still hold their text; the moves come after it.
IoFailure::IoFailure(std::string op, std::string f, std::string d)
    : std::runtime_error(op + " error on file '" + f + "': " + d),
      operation(std::move(op)),
      file(std::move(f)),
      detail(std::move(d)) {}

// ---------------------------------------------------------------------------
// Value formatting

namespace {

// Pads on the left only. Text longer than the width is written whole, never cut.
void append_right(std::string& out, const char* s, size_t n, size_t width) {
  if (n < width) out.append(width - n, ' ');
  out.append(s, n);
}

// Formats a real in the free-form layout: `sig` significant digits, fixed
// point when the value rounded to those digits has 1 to 7 integer digits,
// otherwise one digit, point, sig-1 digits and an exponent of `exp_digits`.
template <class T>
void append_free_real(std::string& out, T v, int sig, int exp_digits, size_t width) {
  char buf[64];
  size_t n = 0;
  if (std::isnan(v)) {
    append_right(out, "NaN", 3, width);
    return;
  }
  if (std::isinf(v)) {
    if (v < 0) {
      append_right(out, "-Infinity", 9, width);
    } else {
      append_right(out, "Infinity", 8, width);
    }
    return;
  }
  const int decimals = sig - 1;
  // Zero has its own path, which also drops the sign of a negative zero. In the 7-digit layout it
  // reads 0.000000E+00.
  if (v == 0) {
    buf[n++] = '0';
    buf[n++] = '.';
    for (int i = 0; i < decimals; ++i) buf[n++] = '0';
    buf[n++] = 'E';
    buf[n++] = '+';
    for (int i = 0; i < exp_digits; ++i) buf[n++] = '0';
    append_right(out, buf, n, width);
    return;
  }
  char sci[64];
  // Rounding happens here, before the layout is chosen, so a value that rounds up to the next
  // power of ten is laid out by its rounded exponent.
  auto res = std::to_chars(sci, sci + sizeof sci, v, std::chars_format::scientific, decimals);
  const char* p = sci;
  const char* end = res.ptr;
  bool negative = false;
  if (*p == '-') {
    negative = true;
    ++p;
  }
  char digits[40];
  int nd = 0;
  digits[nd++] = *p++;
  if (*p == '.') ++p;
  while (p < end && *p != 'e') digits[nd++] = *p++;
  ++p;  // 'e'
  int exponent = 0;
  bool exp_negative = (*p == '-');
  ++p;
  while (p < end) exponent = exponent * 10 + (*p++ - '0');
  if (exp_negative) exponent = -exponent;

  if (negative) buf[n++] = '-';
  // With 7 digits, 12.5 arrives as digits 1250000 and exponent 1 and becomes 12.500000, while 0.5
  // has exponent -1 and takes the other branch as 5.000000E-01.
  if (exponent >= 0 && exponent <= 6) {
    for (int i = 0; i <= exponent; ++i) buf[n++] = digits[i];
    buf[n++] = '.';
    for (int i = exponent + 1; i < nd; ++i) buf[n++] = digits[i];
    // One zero for each place the point moved right keeps the number of decimals at sig-1.
    for (int i = 0; i < exponent; ++i) buf[n++] = '0';
  } else {
    buf[n++] = digits[0];
    buf[n++] = '.';
    for (int i = 1; i < nd; ++i) buf[n++] = digits[i];
    buf[n++] = 'E';
    buf[n++] = exp_negative ? '-' : '+';
    int a = exponent < 0 ? -exponent : exponent;
    char e[8];
    int ne = 0;
    // Digits come out lowest first and are reversed below. The fixed count supplies leading zeros,
    // so with two digits exponent 7 becomes 07.
    for (int i = 0; i < exp_digits; ++i) {
      e[ne++] = static_cast<char>('0' + a % 10);
      a /= 10;
    }
    // An exponent with more digits than the layout holds keeps them all.
    while (a > 0) {
      e[ne++] = static_cast<char>('0' + a % 10);
      a /= 10;
    }
    while (ne > 0) buf[n++] = e[--ne];
  }
  append_right(out, buf, n, width);
}

// Digits of |v| (as unsigned 64-bit) written backwards into a buffer.
int unsigned_digits(uint64_t a, char* buf) {
  int n = 0;
  do {
    buf[n++] = static_cast<char>('0' + a % 10);
    a /= 10;
  } while (a != 0);
  return n;
}

}  // namespace

void append_free_int(std::string& out, int32_t v) {
  char rev[24];
  // Widening to 64 bits first lets -2147483648 be negated without overflow.
  uint64_t a = v < 0 ? static_cast<uint64_t>(-static_cast<int64_t>(v)) : static_cast<uint64_t>(v);
  int nd = unsigned_digits(a, rev);
  char buf[24];
  int n = 0;
  if (v < 0) buf[n++] = '-';
  while (nd > 0) buf[n++] = rev[--nd];
  // A width of 11 is exactly the length of -2147483648, so no 32-bit value can exceed its column.
  append_right(out, buf, static_cast<size_t>(n), 11);
}

void append_free_real32(std::string& out, float v) { append_free_real(out, v, 7, 2, 15); }
void append_free_real64(std::string& out, double v) { append_free_real(out, v, 16, 3, 24); }

FixedField field_int(int64_t v, int w, int m) {
  FixedField f;
  f.kind = FixedField::Kind::integer;
  f.ivalue = v;
  f.width = w;
  f.digits = m;
  return f;
}

FixedField field_real(double v, int w, int d) {
  FixedField f;
  f.kind = FixedField::Kind::real;
  f.rvalue = v;
  f.width = w;
  f.digits = d;
  return f;
}

FixedField field_text(std::string_view s, int w) {
  FixedField f;
  f.kind = FixedField::Kind::text_width;
  f.text = s;
  f.width = w;
  return f;
}

FixedField field_text(std::string_view s) {
  FixedField f;
  f.kind = FixedField::Kind::text;
  f.text = s;
  return f;
}

// A number that does not fit its width shows as a row of asterisks, while text is cut at the
// right. A negative width counts as 0.
void append_fixed(std::string& out, const FixedField& f) {
  const size_t w = static_cast<size_t>(f.width < 0 ? 0 : f.width);
  switch (f.kind) {
    case FixedField::Kind::text:
      out.append(f.text);
      return;
    case FixedField::Kind::text_width:
      if (f.text.size() >= w) {
        out.append(f.text.substr(0, w));
      } else {
        out.append(w - f.text.size(), ' ');
        out.append(f.text);
      }
      return;
    case FixedField::Kind::integer: {
      char rev[24];
      // Subtracting in unsigned arithmetic also gives the magnitude of the lowest 64-bit value,
      // which has no positive counterpart.
      uint64_t a = f.ivalue < 0 ? 0 - static_cast<uint64_t>(f.ivalue) : static_cast<uint64_t>(f.ivalue);
      int nd = unsigned_digits(a, rev);
      char buf[96];
      size_t n = 0;
      if (f.ivalue < 0) buf[n++] = '-';
      // Zeros fill up to the digits asked for: 7 with width 5 and 3 digits gives two blanks and
      // 007.
      for (int i = nd; i < f.digits && n < 80; ++i) buf[n++] = '0';
      while (nd > 0) buf[n++] = rev[--nd];
      if (n > w) {
        out.append(w, '*');
      } else {
        append_right(out, buf, n, w);
      }
      return;
    }
    case FixedField::Kind::real: {
      if (!std::isfinite(f.rvalue)) {
        out.append(w, '*');
        return;
      }
      char buf[400];
      auto res = std::to_chars(buf, buf + sizeof buf, f.rvalue, std::chars_format::fixed, f.digits);
      // The conversion fails when the text needs more than the 400 characters of the buffer; this
      // is shown like a field that is too narrow.
      if (res.ec != std::errc()) {
        out.append(w, '*');
        return;
      }
      std::string_view s(buf, static_cast<size_t>(res.ptr - buf));
      bool negative = !s.empty() && s[0] == '-';
      if (negative) s.remove_prefix(1);
      bool all_zero = true;
      for (char c : s)
        if (c >= '1' && c <= '9') all_zero = false;
      // The zero before the point goes even when there is room for it: 0.25 with width 6 and 2
      // decimals gives three blanks and .25.
      if (s.size() >= 2 && s[0] == '0' && s[1] == '.') s.remove_prefix(1);
      if (s == "0") s = "0";  // no decimals asked: keep the single zero
      std::string text;
      // A value that rounds to zero loses its minus, so -0.04 with one decimal is written as .0.
      if (negative && !all_zero) text.push_back('-');
      text.append(s);
      if (text.size() > w) {
        out.append(w, '*');
      } else {
        out.append(w - text.size(), ' ');
        out.append(text);
      }
      return;
    }
  }
}

// The result has exactly n characters: abc padded to 5 gains two blanks, and abcdef padded to 4 is
// cut to abcd.
std::string pad(std::string_view s, size_t n) {
  std::string r(s.substr(0, n < s.size() ? n : s.size()));
  r.resize(n, ' ');
  return r;
}

// The result is a view into the caller's characters and must not outlive them. Only blanks are
// removed, not tabs.
std::string_view rtrim(std::string_view s) {
  size_t n = s.size();
  while (n > 0 && s[n - 1] == ' ') --n;
  return s.substr(0, n);
}

void remove_file(const std::string& name) {
  ::unlink(name.c_str());
  // This runs whatever unlink returned, since that result is not looked at.
  begun_file_removed(name.c_str());
}

}  // namespace nl
