#include "tools/display_text.hpp"

#include <cstdint>
#include <cstdio>

namespace nl {

namespace {

void put_utf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// The Russian letter a byte stands for in the code page, or 0.
uint32_t letter_of(unsigned char c, CodePage page) {
  if (page == CodePage::cp1251) {
    if (c >= 0xC0) return 0x410 + (c - 0xC0);
    if (c == 0xA8) return 0x401;
    if (c == 0xB8) return 0x451;
    return 0;
  }
  if (c >= 0x80 && c <= 0xAF) return 0x410 + (c - 0x80);
  if (c >= 0xE0 && c <= 0xEF) return 0x440 + (c - 0xE0);
  if (c == 0xF0) return 0x401;
  if (c == 0xF1) return 0x451;
  return 0;
}

// Length of the valid UTF-8 sequence at s[i], or 0.
size_t utf8_length(std::string_view s, size_t i) {
  const auto c = static_cast<unsigned char>(s[i]);
  size_t n = 0;
  if (c >= 0xC2 && c <= 0xDF) n = 2;
  else if (c >= 0xE0 && c <= 0xEF) n = 3;
  else if (c >= 0xF0 && c <= 0xF4) n = 4;
  else return 0;
  if (i + n > s.size()) return 0;
  for (size_t k = 1; k < n; ++k) {
    if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 0;
  }
  return n;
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
      if (cp != 0) put_utf8(out, cp);
      else put_hex(out, c);
      ++i;
    }
  }
  return out;
}

}  // namespace nl
