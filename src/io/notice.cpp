#include "io/notice.hpp"

#include <langinfo.h>
#include <locale.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace nl {

namespace {

bool stderr_is_utf8() {
  static const bool utf8 = [] {
    if (const char* mode = std::getenv("NAMELINKS_CONSOLE")) {
      if (std::strcmp(mode, "utf-8") == 0) return true;
      if (std::strcmp(mode, "cp866") == 0) return false;
    }
    // The locale of the environment, asked without changing the program's.
    locale_t loc = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
    if (loc == static_cast<locale_t>(0)) return false;
    const char* codeset = nl_langinfo_l(CODESET, loc);
    const bool yes = codeset != nullptr && (std::strcmp(codeset, "UTF-8") == 0 ||
                                            std::strcmp(codeset, "utf8") == 0);
    freelocale(loc);
    return yes;
  }();
  return utf8;
}

// One UTF-8 character -> CP866 (Cyrillic letters, Ё, ё; '?' for the rest).
char cp866_of(unsigned cp) {
  if (cp >= 0x410 && cp <= 0x43F) return static_cast<char>(0x80 + (cp - 0x410));
  if (cp >= 0x440 && cp <= 0x44F) return static_cast<char>(0xE0 + (cp - 0x440));
  if (cp == 0x401) return static_cast<char>(0xF0);
  if (cp == 0x451) return static_cast<char>(0xF1);
  if (cp == 0x2014 || cp == 0x2013) return '-';
  if (cp == 0xAB || cp == 0xBB) return '"';
  return '?';
}

}  // namespace

std::string for_stderr(std::string_view s) {
  if (stderr_is_utf8()) return std::string(s);
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
      ++i;
      continue;
    }
    size_t len = (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 1;
    if (i + len > s.size()) len = s.size() - i;
    unsigned cp = len == 2 ? (c & 0x1Fu) : len == 3 ? (c & 0x0Fu) : (c & 0x07u);
    for (size_t k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3Fu);
    out.push_back(cp866_of(cp));
    i += len;
  }
  return out;
}

void notice(std::string_view program, std::string_view russian_utf8, std::string_view english) {
  std::string line(program);
  line += ": ";
  line += for_stderr(russian_utf8);
  line += " (";
  line += english;
  line += ")\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

}  // namespace nl
