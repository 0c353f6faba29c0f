// The UTF-8 codec and the code page tables beside it.
#include <gtest/gtest.h>

#include <iconv.h>

#include <string>

#include "io/utf8.hpp"

namespace nl {
namespace {

// Checks a UTF-8 decoder, validator and encoder on single sequences, and two code page tables
// against the system's iconv. In the first test a well-formed sequence is also encoded again and
// must give back its bytes. In the second each byte value goes through iconv and through the
// table, and the two UTF-8 results must agree.
struct DecodeCase {
  const char* name;
  std::string bytes;
  char32_t code_point;  // checked when well formed
  // Bytes taken, also for an ill-formed sequence: 3 for the overlong E0 80 AF, but 1 for C1 81, as
  // no well-formed sequence starts with C1.
  size_t length;
  bool well_formed;
};

TEST(Utf8Codec, DecodesOneCodePointWithItsLengthAndForm) {
  const DecodeCase cases[] = {
      {"ascii", "A", U'A', 1, true},
      {"two bytes", "\xD0\x96", U'Ж', 2, true},
      {"three bytes", "\xE2\x84\x96", U'№', 3, true},
      {"four bytes", "\xF0\x9F\x98\x80", 0x1F600, 4, true},
      {"last code point", "\xF4\x8F\xBF\xBF", 0x10FFFF, 4, true},
      {"overlong two", "\xC1\x81", 0, 1, false},
      {"overlong three", "\xE0\x80\xAF", 0, 3, false},
      {"overlong four", "\xF0\x8F\xBF\xBF", 0, 4, false},
      {"surrogate", "\xED\xA0\x80", 0, 3, false},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", 0, 4, false},
      {"lead F5", "\xF5\x80\x80\x80", 0, 1, false},
      {"lone continuation", "\x80", 0, 1, false},
      {"cut at the end", "\xE2\x84", 0, 2, false},
      {"cut by ASCII", "\xD0" "A", 0, 1, false},
  };
  for (const DecodeCase& c : cases) {
    const Utf8Char got = decode_utf8(c.bytes, 0);
    EXPECT_EQ(got.well_formed, c.well_formed) << c.name;
    EXPECT_EQ(got.length, c.length) << c.name;
    EXPECT_EQ(well_formed_utf8(c.bytes), c.well_formed) << c.name;
    if (c.well_formed) {
      EXPECT_EQ(got.code_point, c.code_point) << c.name;
      std::string back;
      append_utf8(back, got.code_point);
      EXPECT_EQ(back, c.bytes) << c.name;
    }
  }
}

// Every byte of both tables against glibc's own, and back through byte_of.
TEST(Utf8Codec, CodePageTablesMatchTheSystemTables) {
  const struct {
    const char* name;
    const char32_t (&table)[128];
  } pages[] = {{"CP1251", kCp1251UpperHalf}, {"CP866", kCp866UpperHalf}};
  for (const auto& page : pages) {
    iconv_t cd = iconv_open("UTF-8", page.name);
    // The skip leaves the whole test, so the check of '?' at the end does not run either.
    if (cd == reinterpret_cast<iconv_t>(-1)) GTEST_SKIP() << "no " << page.name << " converter";
    for (int b = 0; b < 256; ++b) {
      char in = static_cast<char>(b);
      char out[8] = {};
      char* ip = &in;
      char* op = out;
      // iconv counts both down, so they are set again for each byte; a two-byte character leaves
      // ol at 6, and 8 - 6 is its length.
      size_t il = 1, ol = sizeof out;
      // Puts the descriptor back in its initial state, so that a failed byte cannot affect the
      // next.
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
      const bool has = iconv(cd, &ip, &il, &op, &ol) != static_cast<size_t>(-1);
      const char32_t cp = code_point_of(page.table, static_cast<unsigned char>(b));
      // Byte 0 does convert, so its code point 0 is compared below as a one-byte string.
      if (!has) {
        EXPECT_EQ(cp, 0u) << page.name << " " << b;
        continue;
      }
      std::string mine;
      append_utf8(mine, cp);
      EXPECT_EQ(mine, std::string(out, sizeof out - ol)) << page.name << " " << b;
      EXPECT_EQ(byte_of(page.table, cp), b) << page.name << " " << b;
    }
    iconv_close(cd);
  }
  // A byte the code page has no character for is shown as '?'.
  EXPECT_EQ(code_page_to_utf8(kCp1251UpperHalf, std::string("\xC6\x98" "A\0", 4)),
            std::string("\xD0\x96?A\0", 5));
}

}  // namespace
}  // namespace nl
