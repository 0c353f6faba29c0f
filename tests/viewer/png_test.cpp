// The PNG conversion of the viewer: BMP to PNG on hand-built images, the PNG
// read back by libpng's reader.
#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/in_language.hpp"
#include "viewer/pictures/picture.hpp"
#include "viewer/pictures/png.hpp"
#include "viewer/png_reader.hpp"

namespace nl::view {
namespace {

using Bytes = std::vector<uint8_t>;

// Characters from 0x80 up become the bytes 128 to 255 whether char is signed or not, so the result
// compares directly with pixel rows.
Bytes bytes_of(const std::string& s) { return Bytes(s.begin(), s.end()); }

// --- A BMP writer for the fixtures ----------------------------------------

void le(std::string& s, uint32_t v, int n) {
  // Appends the low n bytes of v, lowest first, as BMP headers store numbers; n may be at most 4,
  // the width of v.
  for (int i = 0; i < n; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// rows_in_file: the pixel rows as stored, each padded to 4 bytes.
std::string bmp(int32_t width, int32_t height, int bits, const std::vector<uint32_t>& palette_rgb,
                const std::string& rows_in_file) {
  std::string s = "BM";
  // The pixels follow the 14-byte file header, the 40-byte info header and four bytes per colour:
  // 62 for two colours, 1078 for 256.
  const uint32_t offset = 54 + 4 * static_cast<uint32_t>(palette_rgb.size());
  le(s, offset + static_cast<uint32_t>(rows_in_file.size()), 4);
  le(s, 0, 4);
  le(s, offset, 4);
  le(s, 40, 4);
  le(s, static_cast<uint32_t>(width), 4);
  // A negative height keeps its two's complement bits in the cast; in a BMP it means that the top
  // row is stored first.
  le(s, static_cast<uint32_t>(height), 4);
  le(s, 1, 2);
  le(s, static_cast<uint32_t>(bits), 2);
  le(s, 0, 4);
  le(s, static_cast<uint32_t>(rows_in_file.size()), 4);
  le(s, 3780, 4);
  le(s, 3780, 4);
  // The number of colours used, at byte 46. Zero stands for the full palette of the bit depth, so
  // a shorter palette needs this field set.
  le(s, 0, 4);
  le(s, 0, 4);
  for (uint32_t p : palette_rgb) le(s, p, 4);  // stored blue, green, red, 0
  return s + rows_in_file;
}

// --- Tests -----------------------------------------------------------------

TEST(ViewerPng, OneBitImageKeepsItsPixelsTopRowFirst) {
  // 10 x 3, rows of 2 bytes padded to 4; the file holds the bottom row first.
  const std::string top = "\xF0\x3F", middle = "\x0F\xC0", bottom = "\xAA\x80";
  // Filled with ones instead of zeros, so padding that slipped into the pixel rows would show.
  const std::string pad = std::string("\xFF\xFF", 2);
  const std::string file = bmp(10, 3, 1, {0x000000, 0xFFFFFF}, bottom + pad + middle + pad + top + pad);
  const IndexedImage img = read_bmp(file, "#x.bmp");
  EXPECT_EQ(img.width, 10);
  EXPECT_EQ(img.height, 3);
  EXPECT_EQ(img.bits, 1);
  EXPECT_EQ(img.rows, bytes_of(top + middle + bottom));

  const testing::DecodedPng png = testing::decode_png(encode_png(img));
  EXPECT_EQ(png.width, 10u);
  EXPECT_EQ(png.height, 3u);
  EXPECT_EQ(png.bit_depth, 1);
  EXPECT_EQ(png.colour_type, PNG_COLOR_TYPE_PALETTE);
  EXPECT_EQ(png.palette, (std::vector<std::array<uint8_t, 3>>{{0, 0, 0}, {255, 255, 255}}));
  // Top row F0 3F: 1111 0000 00 (the first ten bits).
  const std::string expected = "1111000000" "0000111111" "1010101010";
  // Only the top two bits of the second byte of a row are pixels: 3F adds 00, C0 adds 11 and 80
  // adds 10.
  std::string got;
  for (uint32_t y = 0; y < 3; ++y)
    for (uint32_t x = 0; x < 10; ++x) got += static_cast<char>('0' + png.at(x, y));
  EXPECT_EQ(got, expected);
}

TEST(ViewerPng, EightBitImageWithGreyRampAndTopDownRows) {
  std::vector<uint32_t> ramp;
  // The same value in red, green and blue makes each palette index equal to its shade.
  for (uint32_t i = 0; i < 256; ++i) ramp.push_back(i << 16 | i << 8 | i);
  // Height -2: rows stored top row first. Rows of 3 bytes padded to 4.
  const std::string file = bmp(3, -2, 8, ramp, std::string("\x00\xC8\xFF\x00\x64\x00\xFF\x00", 8));
  const IndexedImage img = read_bmp(file, "@x.bmp");
  EXPECT_EQ(img.height, 2);
  // The fourth byte of each stored row is gone and the order is unchanged, as the rows were
  // already top first.
  EXPECT_EQ(img.rows, (Bytes{0x00, 0xC8, 0xFF, 0x64, 0x00, 0xFF}));
  const testing::DecodedPng png = testing::decode_png(encode_png(img));
  EXPECT_EQ(png.bit_depth, 8);
  ASSERT_EQ(png.palette.size(), 256u);
  EXPECT_EQ(png.palette[200], (std::array<uint8_t, 3>{200, 200, 200}));
  EXPECT_EQ(png.index, (Bytes{0x00, 0xC8, 0xFF, 0x64, 0x00, 0xFF}));
}

TEST(ViewerPng, PaletteIsFilledUpToTheBitDepth) {
  // An 8-bit image that declares only two colours.
  std::string file = bmp(1, 1, 8, {0xFF0000, 0x00FF00}, std::string("\x01\x00\x00\x00", 4));
  // Without this the field would be zero and announce 256 colours, of which the file holds only
  // two.
  file[46] = 2;  // colours used
  const testing::DecodedPng png = testing::decode_png(encode_png(read_bmp(file, "@x.bmp")));
  ASSERT_EQ(png.palette.size(), 256u);
  EXPECT_EQ(png.palette[0], (std::array<uint8_t, 3>{255, 0, 0}));
  EXPECT_EQ(png.palette[1], (std::array<uint8_t, 3>{0, 255, 0}));
  // The entries not declared are black, so that every value an 8-bit pixel can take has a colour.
  EXPECT_EQ(png.palette[2], (std::array<uint8_t, 3>{0, 0, 0}));
}

// A palette shorter than the pixels can address ("colours used" below 2^bits)
// gives every pixel a colour in the framed picture too: a grey image that
// names 200 colours and holds the shade 255, a 1-bit image that names one.
TEST(ViewerPng, AShortPaletteIsFramedLikeAFullOne) {
  std::vector<uint32_t> ramp;
  for (uint32_t i = 0; i < 200; ++i) ramp.push_back(i << 16 | i << 8 | i);
  std::string grey = bmp(2, 1, 8, ramp, std::string("\xFF\x10\x00\x00", 4));
  grey[46] = static_cast<char>(200);
  std::string bw = bmp(8, 1, 1, {0x000000}, std::string("\xF0\x00\x00\x00", 4));
  bw[46] = 1;
  for (const std::string& file : {grey, bw}) {
    const IndexedImage img = read_bmp(file, "x.bmp");
    EXPECT_EQ(img.palette.size(), size_t{1} << img.bits);
    EXPECT_NO_THROW(framed_picture(img, 1, {}, {}, {0, 255}));
  }
}

TEST(ViewerPng, UnsupportedOrDamagedImagesAreNamed) {
  const std::string good = bmp(8, 1, 1, {0, 0xFFFFFF}, std::string("\x00\x00\x00\x00", 4));
  std::string wide = good;
  wide[28] = 24;
  std::string packed = good;
  packed[30] = 1;
  const std::pair<std::string, std::string> cases[] = {
      {"PK" + good.substr(2), "#x.bmp: not a BMP image"},
      {wide, "#x.bmp: 24 bits per pixel"},
      {packed, "#x.bmp: compressed BMP images are not converted"},
      {good.substr(0, good.size() - 1), "#x.bmp: the file is shorter than its pixel rows need"},
  };
  // The messages in English here (the Russian ones come from the same catalogue).
  const nl::test::InLanguage english(nl::Language::en);
  for (const auto& [file, message] : cases) {
    try {
      read_bmp(file, "#x.bmp");
      ADD_FAILURE() << "no error for " << message;
    } catch (const ImageError& e) {
      EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace nl::view
