// The free-form reader: splits a record into values (blanks, tabs, commas,
// repeat counts, nulls, the slash, quoted texts) and converts them.
#include "io/record_io.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "io/in_file_impl.hpp"

namespace nl {

namespace {

// Runs of separators count as one, so "5,,7" gives 5 and 7 with no null value between them; nulls
// come only from a repeat count such as "2*".
bool is_separator(char c) { return c == ' ' || c == '\t' || c == ','; }
// A slash ends an unquoted value as well: "12/3" gives 12, and the slash then ends the read.
bool ends_unquoted(char c) { return is_separator(c) || c == '/'; }

bool parse_int32(std::string_view s, int32_t& out) {
  size_t i = 0;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
    negative = s[i] == '-';
    ++i;
  }
  if (i == s.size()) return false;
  int64_t v = 0;
  for (; i < s.size(); ++i) {
    char c = s[i];
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
    // Stopping here keeps v far from overflowing int64 however many digits follow. 2147483648
    // itself must pass, since "-2147483648" is valid; without the minus the range check below
    // refuses it.
    if (v > 2147483648LL) return false;
  }
  if (negative) v = -v;
  if (v < INT32_MIN || v > INT32_MAX) return false;
  out = static_cast<int32_t>(v);
  return true;
}

// [sign]digits[.digits][E|D[sign]digits], also ".5" and "5.".
bool real_form(std::string_view s, std::string& norm) {
  norm.clear();
  size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) norm.push_back(s[i++]);
  size_t int_digits = 0, frac_digits = 0;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
    norm.push_back(s[i++]);
    ++int_digits;
  }
  if (i < s.size() && s[i] == '.') {
    norm.push_back(s[i++]);
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
      norm.push_back(s[i++]);
      ++frac_digits;
    }
  }
  // A lone sign or point, such as "+" or ".", is no number.
  if (int_digits + frac_digits == 0) return false;
  if (i < s.size() && (s[i] == 'E' || s[i] == 'e' || s[i] == 'D' || s[i] == 'd')) {
    // strtof and strtod do not know a D exponent, so it is rewritten: "1.5D3" becomes "1.5e3".
    norm.push_back('e');
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) norm.push_back(s[i++]);
    size_t exp_digits = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
      norm.push_back(s[i++]);
      ++exp_digits;
    }
    if (exp_digits == 0) return false;
  }
  // The whole value must fit the form, which also keeps out "inf", "nan" and hexadecimal numbers
  // that strtof and strtod would accept.
  return i == s.size();
}

bool parse_real32(std::string_view s, float& out) {
  std::string norm;
  if (!real_form(s, norm)) return false;
  errno = 0;
  char* end = nullptr;
  float v = std::strtof(norm.c_str(), &end);
  // Overflow is an error ("1e39" does not fit a float), while a value too small to represent
  // passes as zero or a denormal.
  if (std::isinf(v)) return false;
  out = v;
  return true;
}

bool parse_real64(std::string_view s, double& out) {
  std::string norm;
  if (!real_form(s, norm)) return false;
  errno = 0;
  char* end = nullptr;
  double v = std::strtod(norm.c_str(), &end);
  if (std::isinf(v)) return false;
  out = v;
  return true;
}

}  // namespace

std::string shown_value(std::string_view v) {
  static const char hex[] = "0123456789ABCDEF";
  std::string out;
  // The limit counts bytes of the value before escaping, so the shown text can be longer: a tab
  // alone becomes the four characters \x09.
  const size_t n = v.size() < kShownValueBytes ? v.size() : kShownValueBytes;
  for (size_t i = 0; i < n; ++i) {
    const auto c = static_cast<unsigned char>(v[i]);
    if (c < 0x20 || c == 0x7F) {
      out += "\\x";
      out.push_back(hex[c >> 4]);
      out.push_back(hex[c & 15]);
    } else {
      out.push_back(static_cast<char>(c));
    }
  }
  if (n < v.size()) out += "... (" + std::to_string(v.size()) + " bytes in all)";
  return out;
}

namespace {

bool assign(const ReadItem& item, std::string_view value, bool quoted) {
  switch (item.kind) {
    case ReadItem::Kind::text: {
      auto* s = static_cast<std::string*>(item.ptr);
      size_t len = static_cast<size_t>(item.len < 0 ? 0 : item.len);
      s->assign(value.substr(0, len < value.size() ? len : value.size()));
      // A text item has a fixed width: with len 5, "AB" is padded to "AB" and three blanks, and a
      // longer value is cut to its first 5 bytes.
      s->resize(len, ' ');
      return true;
    }
    case ReadItem::Kind::int32:
      if (quoted) return false;
      return parse_int32(value, *static_cast<int32_t*>(item.ptr));
    case ReadItem::Kind::real32:
      if (quoted) return false;
      return parse_real32(value, *static_cast<float*>(item.ptr));
    case ReadItem::Kind::real64:
      if (quoted) return false;
      return parse_real64(value, *static_cast<double*>(item.ptr));
  }
  return false;
}

}  // namespace

// Values go straight into the caller's variables, so items converted before an error or the end of
// the file keep their new values. A failing system read or an overlong record leaves as an
// exception from next_record.
int InFile::Impl::read_items(std::initializer_list<ReadItem> items) {
  last_error.clear();
  place.items_done = 0;
  place.value.clear();
  std::string_view rec;
  if (!next_record(rec)) {
    last_error = "end of file";
    return kReadEnd;
  }
  size_t c = 0;
  const ReadItem* it = items.begin();
  const ReadItem* end = items.end();
  // However the read ends, the place tells how many items got a value.
  struct ItemsDone {
    ReadPlace& place;
    const ReadItem*& it;
    const ReadItem* begin;
    // `it` is held by reference, so this sees where the read stopped. Items passed by a null value
    // count as done; the item that failed and those after a slash do not.
    ~ItemsDone() { place.items_done = static_cast<size_t>(it - begin); }
  } items_done{place, it, items.begin()};
  std::string quoted_value;
  while (it != end) {
    while (c < rec.size() && is_separator(rec[c])) ++c;
    if (c >= rec.size()) {
      // A read with items left goes on into the next record. next_record may move the buffer, so
      // no view into the old record may be used after it.
      if (!next_record(rec)) {
        last_error = "end of file";
        return kReadEnd;
      }
      c = 0;
      continue;
    }
    // The remaining items keep the values they had, and the read still succeeds.
    if (rec[c] == '/') return kReadOk;

    // A repeat count: digits followed by '*'.
    int64_t repeat = 1;
    {
      size_t d = c;
      int64_t r = 0;
      while (d < rec.size() && rec[d] >= '0' && rec[d] <= '9') {
        r = r * 10 + (rec[d] - '0');
        // The cap prevents overflow on a long run of digits.
        if (r > 1000000000) r = 1000000000;
        ++d;
      }
      // Without the star, c has not moved and the same digits are read below as an ordinary value.
      if (d > c && d < rec.size() && rec[d] == '*') {
        if (r == 0) {
          last_error = "zero repeat count in '" + shown_value(rec.substr(c, d + 1 - c)) + "'";
          return kReadError;
        }
        repeat = r;
        c = d + 1;
        // For three items, "2*,7" leaves the first two as they were and puts 7 in the third.
        if (c >= rec.size() || ends_unquoted(rec[c])) {
          // r null values: the items keep their values.
          for (int64_t k = 0; k < repeat && it != end; ++k) ++it;
          continue;
        }
      }
    }

    std::string_view value;
    bool quoted = false;
    const size_t token = c;
    if (rec[c] == '\'' || rec[c] == '"') {
      char q = rec[c++];
      quoted_value.clear();
      bool closed = false;
      while (c < rec.size()) {
        if (rec[c] == q) {
          // A doubled quote stands for one: 'it''s' gives it's.
          if (c + 1 < rec.size() && rec[c + 1] == q) {
            quoted_value.push_back(q);
            c += 2;
            continue;
          }
          ++c;
          closed = true;
          break;
        }
        quoted_value.push_back(rec[c++]);
      }
      // A quoted value cannot run on into the next record.
      if (!closed) {
        last_error = "quoted value without its closing quote";
        return kReadError;
      }
      value = quoted_value;
      quoted = true;
    } else {
      size_t b = c;
      while (c < rec.size() && !ends_unquoted(rec[c])) ++c;
      value = rec.substr(b, c - b);
    }
    // A repeat count larger than the number of items left is no error: "5*0" with two items left
    // sets both to 0.
    for (int64_t k = 0; k < repeat && it != end; ++k, ++it) {
      if (!assign(*it, value, quoted)) {
        // Shown as it stands in the record, quotes and all: "0" in quotes is
        // text, not the number 0.
        const std::string_view typed = quoted ? rec.substr(token, c - token) : value;
        // The place keeps the value's full bytes, while the message gets the escaped and shortened
        // form.
        place.value.assign(typed);
        last_error = "cannot convert '" + shown_value(typed) + "'";
        return kReadError;
      }
    }
  }
  // Whatever follows the last item in its record is dropped, because the next call starts with a
  // new record.
  return kReadOk;
}

}  // namespace nl
