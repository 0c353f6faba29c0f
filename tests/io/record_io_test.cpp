/*
 * Pins down, character by character, how values are laid out as text records and how such records
 * are read back. The output tests pass a value or a list of items through small helpers and
 * compare the returned string, blanks and line ends included. The input tests put their data in a
 * memory file, read typed items from it and check both the status and the values. Reads on one
 * memory file depend on their order, because each takes up where the last record used has ended.
 */
#include "io/record_io.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "support/expect_stop.hpp"

namespace nl {
namespace {

std::string real32(float v) {
  std::string s;
  append_free_real32(s, v);
  return s;
}
std::string real64(double v) {
  std::string s;
  append_free_real64(s, v);
  return s;
}
std::string fixed(const FixedField& f) {
  std::string s;
  append_fixed(s, f);
  return s;
}
// Gives the whole record, so the strings expected from it include the leading blank, the blanks
// between items and the closing CR LF, which the single-field helpers above do not produce.
std::string record(std::initializer_list<FreeItem> items) {
  OutFile f = OutFile::memory();
  f.rec(items);
  return f.contents();
}

// Values from 1 up to below 10000000 are written with six decimals, others, zero included, with an
// exponent; negative zero loses its sign. Seven significant digits are kept and the rest is filled
// with zeros: 123.456f is really 123.4560013, yet gives 123.456000 and not 123.456001.
TEST(FreeFormOutput, Real32Layouts) {
  struct Case {
    float v;
    const char* text;
  } cases[] = {
      {1.0f, "1.000000"},
      {123.456f, "123.456000"},
      {1234567.0f, "1234567.000000"},
      {0.5f, "5.000000E-01"},
      {0.0f, "0.000000E+00"},
      {-0.0f, "0.000000E+00"},
      {2.5e7f, "2.500000E+07"},
      {-2.5f, "-2.500000"},
      {9999999.5f, "1.000000E+07"},      // the float is 10000000
      {9999999.0f, "9999999.000000"},
      {0.99999997f, "9.999999E-01"},     // the float is 0.99999994
      {0.99999999f, "1.000000"},         // the float is 1
      {9.9999995f, "9.999999"},          // the float lies just below 9.9999995
      {0.6f, "6.000000E-01"},
      {18.18968f, "18.189680"},
  };
  for (const Case& c : cases) {
    std::string s = real32(c.v);
    // The size must be asserted first: the substr below throws if its start lies beyond the end of
    // a shorter string.
    ASSERT_EQ(s.size(), 15u) << c.text;
    EXPECT_EQ(s.substr(15 - std::string(c.text).size()), c.text);
    // Together with the check above, this proves that nothing but blanks stands before the number.
    EXPECT_EQ(s.find_first_not_of(' '), 15 - std::string(c.text).size()) << c.text;
  }
}

TEST(FreeFormOutput, CarryIntoNewDigit) {
  // 9.9999996 rounds to 7 digits as 10.00000: the carry makes a new digit.
  EXPECT_EQ(real32(9.9999996f), "      10.000000");
  // 0.99999997 as a float lies below 1: it keeps the exponent form.
  EXPECT_EQ(real32(0.99999997f), "   9.999999E-01");
}

// The 64-bit form is 24 wide, with 16 significant digits and a three-digit exponent.
TEST(FreeFormOutput, Real64Layouts) {
  EXPECT_EQ(real64(9.215904019028461), "       9.215904019028461");
  EXPECT_EQ(real64(1.0), "       1.000000000000000");
  EXPECT_EQ(real64(0.2270888984203339), "  2.270888984203339E-001");
  EXPECT_EQ(real64(0.0), "  0.000000000000000E+000");
  EXPECT_EQ(real64(-1e300), " -1.000000000000000E+300");
}

// An integer takes 11 columns, right-aligned, and a blank separates it from a number before it.
TEST(FreeFormOutput, Integers) {
  EXPECT_EQ(record({int32_t{5}}), " " + std::string(10, ' ') + "5\r\n");
  EXPECT_EQ(record({int32_t{5}, int32_t{7}}),
            " " + std::string(10, ' ') + "5 " + std::string(10, ' ') + "7\r\n");
  std::string s;
  // The longest 32-bit integer, sign included, has 11 characters and fills the field exactly.
  append_free_int(s, std::numeric_limits<int32_t>::min());
  EXPECT_EQ(s, "-2147483648");
}

// No separating blank is put between a text and the number after it: the ten blanks after "x=" are
// the padding of the 11-wide field.
TEST(FreeFormOutput, TextThenNumberAndLogical) {
  EXPECT_EQ(record({"abc"}), " abc\r\n");
  EXPECT_EQ(record({"x=", int32_t{3}, true}),
            " x=" + std::string(10, ' ') + "3 T\r\n");
}

TEST(FreeFormOutput, NumberThatDoesNotFitStartsANewRecord) {
  // 60 + 11 characters of text, then a real that does not fit the room left.
  std::string r = record({std::string(60, 'a'), std::string("  pkrat_1: "), 18.18968f});
  // A record holds 80 columns. The leading blank and 71 characters take 72, so the 15-wide real
  // cannot go into the 8 left. The number moved down starts in the first column, with no leading
  // blank added to its own padding.
  EXPECT_EQ(r, " " + std::string(60, 'a') + "  pkrat_1: \r\n      18.189680\r\n");
  // A width equal to the room left does not fit: 69 characters held, 11 left.
  std::string r2 = record({std::string(68, 'b'), int32_t{10}});
  EXPECT_EQ(r2, " " + std::string(68, 'b') + "\r\n         10\r\n");
}

TEST(FreeFormOutput, TextThatDoesNotFitIsSplit) {
  std::string r = record({std::string(64, 'x'), std::string(64, 'y')});
  // The leading blank and 64 x leave 15 columns for y; the other 49 go to a new record, which for
  // text does begin with a blank.
  EXPECT_EQ(r, " " + std::string(64, 'x') + std::string(15, 'y') + "\r\n " + std::string(49, 'y') +
                   "\r\n");
  // A text exactly as wide as the room: its empty tail makes a record of one blank.
  std::string r2 = record({std::string(79, 'z')});
  EXPECT_EQ(r2, " " + std::string(79, 'z') + "\r\n \r\n");
}

TEST(FixedLayout, Fields) {
  EXPECT_EQ(fixed(field_int(5, 4, 4)), "0005");
  EXPECT_EQ(fixed(field_int(-5, 4)), "  -5");
  EXPECT_EQ(fixed(field_int(150, 2, 2)), "**");
  // Four digits are demanded and the sign needs a fifth column, so a field of 4 is filled with
  // asterisks.
  EXPECT_EQ(fixed(field_int(-5, 4, 4)), "****");
  EXPECT_EQ(fixed(field_real(0.5, 5, 2)), "  .50");
  EXPECT_EQ(fixed(field_real(0.0, 5, 2)), "  .00");
  EXPECT_EQ(fixed(field_real(1.0, 5, 2)), " 1.00");
  // The zero before the point is dropped even where 0.600 would fit the width.
  EXPECT_EQ(fixed(field_real(0.6f, 5, 3)), " .600");
  // A negative value that rounds to zero is written without its sign.
  EXPECT_EQ(fixed(field_real(-0.001, 5, 2)), "  .00");
  EXPECT_EQ(fixed(field_real(-0.5, 5, 2)), " -.50");
  EXPECT_EQ(fixed(field_real(123.0, 5, 2)), "*****");
  EXPECT_EQ(fixed(field_real(0.125, 5, 2)), "  .12");  // ties to even on the exact value
  EXPECT_EQ(fixed(field_text("abcdef", 3)), "abc");
  // Short text is padded on the left, while text that is too long keeps its beginning.
  EXPECT_EQ(fixed(field_text("ab", 4)), "  ab");
  EXPECT_EQ(fixed(field_text("literal")), "literal");
}

TEST(FreeFormInput, NameAndTwoRealsOnOneOrTwoLines) {
  for (const char* data : {"ИВАН 1500 1510\r\n", "ИВАН\r\n1500\n 1510\r\n"}) {
    InFile f = InFile::memory(data);
    std::string name;
    float a = 0, b = 0;
    // A read goes on into further records until its items are filled, so both layouts give the
    // same values. The name comes back padded with blanks to 60, hence the rtrim below.
    ASSERT_EQ(f.read_status({text(name, 60), a, b}), kReadOk);
    EXPECT_EQ(rtrim(name), "ИВАН");
    EXPECT_EQ(name.size(), 60u);
    EXPECT_EQ(a, 1500.0f);
    EXPECT_EQ(b, 1510.0f);
  }
}

TEST(FreeFormInput, EachReadStartsOnTheNextRecord) {
  InFile f = InFile::memory(" x y z\n\n  7 8\n9\n");
  std::string c;
  ASSERT_EQ(f.read_status({text(c, 1)}), kReadOk);
  EXPECT_EQ(c, "x");
  int32_t n = 0;
  ASSERT_EQ(f.read_status({n}), kReadOk);  // blank record passed over
  EXPECT_EQ(n, 7);
  ASSERT_EQ(f.read_status({n}), kReadOk);
  EXPECT_EQ(n, 9);
  // The end of the input gives a negative status, a value that cannot be converted a positive one.
  EXPECT_LT(f.read_status({n}), 0);
}

TEST(FreeFormInput, SeparatorsRepeatsSlashAndQuotes) {
  InFile f = InFile::memory("1,2\t3*4 2* /\n'it''s, a' \"q\"\n");
  // The last two start at -1 so that an item left alone can be told from one set to 0. Here 3*4
  // fills v[2] to v[4] with 4, and 2* passes over v[5] and v[6].
  int32_t v[7] = {0, 0, 0, 0, 0, -1, -1};
  ASSERT_EQ(f.read_status({v[0], v[1], v[2], v[3], v[4], v[5], v[6]}), kReadOk);
  EXPECT_EQ(v[0], 1);
  EXPECT_EQ(v[1], 2);
  EXPECT_EQ(v[2], 4);
  EXPECT_EQ(v[3], 4);
  EXPECT_EQ(v[4], 4);
  EXPECT_EQ(v[5], -1);  // null values and the slash leave items unchanged
  EXPECT_EQ(v[6], -1);
  std::string a, b;
  // Inside quotes a comma does not separate and a doubled quote stands for one; the text is then
  // cut to 4 characters.
  ASSERT_EQ(f.read_status({text(a, 4), text(b, 3)}), kReadOk);
  EXPECT_EQ(a, "it's");
  EXPECT_EQ(b, "q  ");
}

// An integer item accepts just a sign and digits within the 32-bit range, so "1500." fails
// although its value is whole. A real item also takes a point and an exponent marked E or d, but
// fails on 1E39, which is beyond the largest float.
TEST(FreeFormInput, NumberForms) {
  struct Case {
    const char* text;
    int status_int;
    int32_t i;
    int status_real;
    float f;
  } cases[] = {
      {"1500", kReadOk, 1500, kReadOk, 1500.0f},
      {"-7", kReadOk, -7, kReadOk, -7.0f},
      {"+7", kReadOk, 7, kReadOk, 7.0f},
      {"1500.", kReadError, 0, kReadOk, 1500.0f},
      {"1.5E3", kReadError, 0, kReadOk, 1500.0f},
      {"1.5d3", kReadError, 0, kReadOk, 1500.0f},
      {".5", kReadError, 0, kReadOk, 0.5f},
      {"3000000000", kReadError, 0, kReadOk, 3e9f},
      {"-2147483648", kReadOk, INT32_MIN, kReadOk, -2147483648.0f},
      {"1E39", kReadError, 0, kReadError, 0},
      {"abc", kReadError, 0, kReadError, 0},
      {"1.5E", kReadError, 0, kReadError, 0},
      {".", kReadError, 0, kReadError, 0},
      {"0.1", kReadError, 0, kReadOk, 0.1f},
  };
  for (const Case& c : cases) {
    int32_t i = 0;
    float f = 0;
    InFile a = InFile::memory(std::string(c.text) + "\n");
    EXPECT_EQ(a.read_status({i}), c.status_int) << c.text;
    if (c.status_int == kReadOk) {
      EXPECT_EQ(i, c.i) << c.text;
    }
    // A second file is needed because the integer read has already consumed the record.
    InFile b = InFile::memory(std::string(c.text) + "\n");
    EXPECT_EQ(b.read_status({f}), c.status_real) << c.text;
    if (c.status_real == kReadOk) {
      EXPECT_EQ(f, c.f) << c.text;
    }
  }
}

TEST(FreeFormInput, RealsRoundOnceFromTheDecimalText) {
  // 1.00000005960464477539062500001 is just above the midpoint between 1 and
  // the next float: one correct rounding gives the upper float, while a
  // rounding through a 64-bit value would give 1.
  InFile f = InFile::memory("1.00000005960464477539062500001\n");
  float v = 0;
  ASSERT_EQ(f.read_status({v}), kReadOk);
  // A double would drop the final 1 and hold the exact midpoint, which then rounds to the even
  // neighbour, 1.
  EXPECT_EQ(v, std::nextafter(1.0f, 2.0f));
}

TEST(FreeFormInput, FailureWithoutStatusNamesTheReadAndTheFile) {
  InFile f = InFile::memory("abc\n", "console");
  int32_t v = 0;
  EXPECT_IO_FAILURE(f.read({v}), "read", "console");
}

TEST(FreeFormInput, AFailedReadHasConsumedItsRecord) {
  InFile f = InFile::memory("x 1\n2\n");
  int32_t v = 0;
  EXPECT_GT(f.read_status({v}), 0);
  // The 1 left behind the bad x is gone with its record, so this read gets 2.
  ASSERT_EQ(f.read_status({v}), kReadOk);
  EXPECT_EQ(v, 2);
}

TEST(FreeFormInput, RecordEnds) {
  // LF and CR LF end a record; a lone CR is an ordinary character.
  InFile f = InFile::memory("a\r\nb\rc\nd");
  std::string s;
  ASSERT_EQ(f.read_status({text(s, 3)}), kReadOk);
  EXPECT_EQ(s, "a  ");
  ASSERT_EQ(f.read_status({text(s, 3)}), kReadOk);
  // The lone CR does not separate values either: b, CR and c arrive as one text.
  EXPECT_EQ(s, "b\rc");
  ASSERT_EQ(f.read_status({text(s, 3)}), kReadOk);  // last record without its end
  EXPECT_EQ(s, "d  ");
}

}  // namespace
}  // namespace nl
