// The framed pictures of --png: frame, image, ticks and legend at the pixels
// the layout intends, read back with libpng's reader.
#include <gtest/gtest.h>

#include "viewer/pictures/picture.hpp"
#include "viewer/png_reader.hpp"

namespace nl::view {
namespace {

TEST(ViewerPicture, FrameTicksAndLegendWhereTheLayoutPutsThem) {
  // 10 x 10 one-bit image, white but for the pixel at column 3, row 2.
  IndexedImage img;
  img.width = img.height = 10;
  img.bits = 1;
  img.palette = {{0, 0, 0}, {255, 255, 255}};
  img.rows.assign(20, 0xFF);
  img.rows[2 * 2] = static_cast<uint8_t>(~(1u << (7 - 3)));
  FramedTexts texts{"title", "stem", "x", "y", "one", "two", {"black", "white"}, "", ""};
  const Picture p = framed_picture(img, 3, {{4, "5"}}, texts, {0, 255});
  const testing::DecodedPng png = testing::decode_png(encode_png(p.image()));

  // The image at (78, 98), 30 pixels a side; the frame one pixel outside.
  ASSERT_EQ(png.width, 620u);  // at least 620 wide
  ASSERT_EQ(png.height, 98u + 30 + 16 + 2 * 18 + 60);
  auto grey = [&](uint32_t x, uint32_t y) { return png.colour(x, y)[0]; };
  for (uint32_t y : {97u, 113u, 128u}) {
    EXPECT_EQ(grey(77, y), 0) << y;
    EXPECT_EQ(grey(108, y), 0) << y;
  }
  for (uint32_t x : {77u, 95u, 108u}) {
    EXPECT_EQ(grey(x, 97), 0) << x;
    EXPECT_EQ(grey(x, 128), 0) << x;
  }
  // Source pixel (3, 2): the 3 x 3 square from (87, 104); its neighbours white.
  for (uint32_t dy = 0; dy < 3; ++dy)
    for (uint32_t dx = 0; dx < 3; ++dx) EXPECT_EQ(grey(87 + dx, 104 + dy), 0);
  EXPECT_EQ(grey(90, 104), 255);
  EXPECT_EQ(grey(86, 104), 255);
  EXPECT_EQ(grey(87, 107), 255);
  // The tick of source position 4: the middle of its pixels, 78 + 4.5 x 3,
  // five pixels above the frame and five to its left.
  for (uint32_t y = 92; y <= 96; ++y) EXPECT_EQ(grey(91, y), 0) << y;
  for (uint32_t x = 72; x <= 76; ++x) EXPECT_EQ(grey(x, 111), 0) << x;
  EXPECT_EQ(grey(72, 112), 255);
  // The legend below the image: 12 x 12 swatches with a grey border, one to
  // a row from y = 144.
  EXPECT_EQ(grey(78, 144), 80);
  EXPECT_EQ(grey(84, 150), 0);
  EXPECT_EQ(grey(78, 162), 80);
  EXPECT_EQ(grey(84, 168), 255);
}

TEST(ViewerPicture, GreyShadesKeepTheirValues) {
  IndexedImage img;
  img.width = img.height = 4;
  img.bits = 8;
  for (int i = 0; i < 256; ++i) img.palette.push_back({uint8_t(i), uint8_t(i), uint8_t(i)});
  img.rows = {255, 200, 100, 0, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255};
  FramedTexts texts{"", "", "", "", "", "", {}, "", ""};
  const testing::DecodedPng png =
      testing::decode_png(encode_png(framed_picture(img, 1, {}, texts, {255, 200, 100, 0}).image()));
  // The first row of the image as it is, from (78, 98).
  for (uint32_t x = 0; x < 4; ++x) EXPECT_EQ(png.colour(78 + x, 98)[0], img.rows[x]);
  // Swatch interiors from y = 98 + 4 + 16, one every 18 rows.
  const uint8_t shades[] = {255, 200, 100, 0};
  for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(png.colour(84, 118 + 18 * i + 6)[0], shades[i]) << i;
}

}  // namespace
}  // namespace nl::view
