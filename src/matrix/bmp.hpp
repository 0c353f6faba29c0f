// The container of both images: a Windows BMP file header (14 bytes), an
// information header (40 bytes) and a palette of 4-byte entries (blue,
// green, red, 0), all integers least significant byte first; the pixel rows
// follow, bottom image row first.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace nl {

struct BmpLayout {
  int32_t file_size;
  int32_t pixel_offset;
  int32_t width, height;
  int16_t bits_per_pixel;
  int32_t pixel_data_size;
  int32_t pixels_per_metre;  // horizontal and vertical alike
  int32_t colours_used;
  int32_t important_colours;
};

struct BmpColour {
  uint8_t blue, green, red;
};

// The two headers and the palette, as bytes.
std::string bmp_headers(const BmpLayout& layout, const std::vector<BmpColour>& palette);

// Bytes per pixel row of a 1-bit image n pixels wide: n bits rounded up to
// whole 4-byte words.
inline int32_t bw_row_bytes(int32_t n) { return 4 * ((n + 31) / 32); }

// The layout of the black-and-white image of n x n pixels (palette black,
// white) and of the 622 x 622 grey image (palette the 256 grey levels).
BmpLayout bw_layout(int32_t n);
BmpLayout grey_layout();

}  // namespace nl
