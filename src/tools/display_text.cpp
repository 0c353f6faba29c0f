#include "tools/display_text.hpp"

#include <cstdint>
#include <cstdio>

#include "io/utf8.hpp"

namespace nl {

namespace {

// The Russian letter a byte stands for in the code page, or 0.
uint32_t letter_of(unsigned char c, CodePage page) {
  const char32_t cp =
      code_point_of(page == CodePage::cp1251 ? kCp1251UpperHalf : kCp866UpperHalf, c);
  return c >= 0x80 && is_russian_letter(cp) ? cp : 0;
}

// Length of the sequence at s[i] when all its bytes are there, or 0. Overlong
// forms, surrogates and code points beyond U+10FFFF pass: the bytes are only
// shown as they stand.
size_t utf8_length(std::string_view s, size_t i) {
  const size_t n = utf8_sequence_length(static_cast<unsigned char>(s[i]));
  if (n < 2) return 0;
  return decode_utf8(s, i).length == n ? n : 0;
}

bool valid_utf8(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    if (static_cast<unsigned char>(s[i]) < 0x80) {
      ++i;
      continue;
    }
    const size_t n = utf8_length(s, i);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

void put_hex(std::string& out, unsigned char c) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "\\x%02X", c);
  out += buf;
}

}  // namespace

bool looks_utf8_cyrillic(std::string_view bytes) {
  bool cyrillic = false;
  for (size_t i = 0; i + 1 < bytes.size(); ++i) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    if ((c == 0xD0 || c == 0xD1) && utf8_length(bytes, i) == 2) {
      cyrillic = true;
      break;
    }
  }
  return cyrillic && valid_utf8(bytes);
}

std::string shown_text(std::string_view bytes, CodePage page, size_t limit) {
  const bool utf8 = valid_utf8(bytes);
  std::string out;
  size_t shown = 0;
  for (size_t i = 0; i < bytes.size(); ++shown) {
    if (shown == limit) {
      out += "...";
      break;
    }
    const auto c = static_cast<unsigned char>(bytes[i]);
    if (c < 0x20 || c == 0x7F) {
      put_hex(out, c);
      ++i;
    } else if (c < 0x80) {
      out.push_back(static_cast<char>(c));
      ++i;
    } else if (utf8) {
      const size_t n = utf8_length(bytes, i);
      out.append(bytes.substr(i, n));
      i += n;
    } else {
      const uint32_t cp = letter_of(c, page);
      if (cp != 0) append_utf8(out, cp);
      else put_hex(out, c);
      ++i;
    }
  }
  return out;
}

}  // namespace nl
