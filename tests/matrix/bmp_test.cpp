/*
 * Compares the sizes and header bytes of the black-and-white and grey BMP layouts with worked
 * numbers. The layout functions give the sizes, bmp_headers turns a layout and a palette into
 * bytes, and hex4 shows four of them in file order, low byte first. The grey header is finally
 * joined to blank pixel rows and passed through decode_bmp, which checks the fields against each
 * other.
 */
#include "matrix/bmp.hpp"

#include <gtest/gtest.h>

#include "bmp_reader.hpp"

namespace nl::test {
namespace {

std::string hex4(const std::string& b, size_t at) {
  static const char* digits = "0123456789ABCDEF";
  std::string s;
  for (size_t i = at; i < at + 4; ++i) {
    // Unsigned, so that the shift below cannot give a negative index into digits.
    const auto c = static_cast<unsigned char>(b[i]);
    if (!s.empty()) s += ' ';
    s += digits[c >> 4];
    s += digits[c & 15];
  }
  return s;
}

TEST(BmpContainer, BlackAndWhiteGeometry) {
  struct Case {
    int32_t n, row_bytes, file_size;
  };
  // 32 pixels fill 4 bytes exactly, while 33 need a fifth and round up to 8. The file adds 54
  // header bytes and two palette entries of 4: 8 * 33 + 62 = 326.
  for (const Case& c : {Case{32, 4, 190}, Case{33, 8, 326}, Case{3000, 376, 376 * 3000 + 62}}) {
    EXPECT_EQ(bw_row_bytes(c.n), c.row_bytes) << c.n;
    const BmpLayout l = bw_layout(c.n);
    EXPECT_EQ(l.file_size, c.file_size) << c.n;
    EXPECT_EQ(l.pixel_data_size, c.n * c.row_bytes) << c.n;
  }
  const std::string h = bmp_headers(bw_layout(3000), {{0, 0, 0}, {255, 255, 255}});
  ASSERT_EQ(h.size(), 62u);
  EXPECT_EQ(hex4(h, 2), "7E 36 11 00");
  EXPECT_EQ(hex4(h, 10), "3E 00 00 00");
  EXPECT_EQ(hex4(h, 38), "C4 0E 00 00");  // 3780 pixels per metre
  EXPECT_EQ(hex4(h, 54), "00 00 00 00");
  EXPECT_EQ(hex4(h, 58), "FF FF FF 00");
}

TEST(BmpContainer, GreyHeaderBytes) {
  std::vector<BmpColour> palette;
  for (int i = 0; i < 256; ++i) palette.push_back({uint8_t(i), uint8_t(i), uint8_t(i)});
  const std::string h = bmp_headers(grey_layout(), palette);
  ASSERT_EQ(h.size(), 1078u);
  EXPECT_EQ(grey_layout().file_size, 389206);
  // 0x0005F056 = 389206, which is 1078 more than the 624 * 622 = 388128 pixel bytes checked next.
  EXPECT_EQ(hex4(h, 2), "56 F0 05 00");
  EXPECT_EQ(hex4(h, 34), "20 EC 05 00");
  EXPECT_EQ(hex4(h, 10), "36 04 00 00");  // 1078
  EXPECT_EQ(hex4(h, 46), "00 01 00 00");  // 256 colours
  EXPECT_EQ(hex4(h, 54 + 4 * 200), "C8 C8 C8 00");

  // With its pixel rows it is a well-formed file.
  const std::string file = h + std::string(622 * 624, '\0');
  const DecodedBmp d = decode_bmp(file);
  EXPECT_EQ(d.error, "");
  EXPECT_EQ(d.width, 622);
  EXPECT_EQ(d.height, 622);
  EXPECT_EQ(d.bits, 8);
  EXPECT_EQ(d.x_ppm, 5905);
  EXPECT_EQ(d.y_ppm, 5905);
}

}  // namespace
}  // namespace nl::test
