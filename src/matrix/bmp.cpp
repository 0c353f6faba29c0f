/*
 * Turns a layout and a palette into the leading bytes of a BMP image. Integers are split by
 * shifting, so the result does not depend on the byte order of the machine. The sizes in a layout
 * also count the pixel rows, which the returned string does not contain.
 */
#include "matrix/bmp.hpp"

namespace nl {

namespace {

void put16(std::string& s, int16_t v) {
  const auto u = static_cast<uint16_t>(v);
  s += static_cast<char>(u & 0xFF);
  s += static_cast<char>(u >> 8);
}

void put32(std::string& s, int32_t v) {
  const auto u = static_cast<uint32_t>(v);
  for (int shift = 0; shift < 32; shift += 8) s += static_cast<char>((u >> shift) & 0xFF);
}

}  // namespace

std::string bmp_headers(const BmpLayout& l, const std::vector<BmpColour>& palette) {
  std::string s;
  s.reserve(54 + 4 * palette.size());
  // File header.
  s += "BM";
  put32(s, l.file_size);
  put32(s, 0);  // reserved
  // Must equal 54 + 4 * palette.size(), which is not checked here: 62 fits two entries, 1078 fits
  // 256.
  put32(s, l.pixel_offset);
  // Information header.
  put32(s, 40);
  put32(s, l.width);
  put32(s, l.height);  // positive: bottom row first
  put16(s, 1);         // colour planes
  put16(s, l.bits_per_pixel);
  put32(s, 0);  // no compression
  put32(s, l.pixel_data_size);
  put32(s, l.pixels_per_metre);
  put32(s, l.pixels_per_metre);
  put32(s, l.colours_used);
  put32(s, l.important_colours);
  for (const BmpColour& c : palette) {
    s += static_cast<char>(c.blue);
    s += static_cast<char>(c.green);
    s += static_cast<char>(c.red);
    s += '\0';
  }
  return s;
}

BmpLayout bw_layout(int32_t n) {
  // For n = 622 a row takes 80 bytes, so the pixel data is 49760 bytes and the file 49822.
  const int32_t row = bw_row_bytes(n);
  return BmpLayout{row * n + 62, 62, n, n, 1, n * row, 3780, 0, 0};
}

BmpLayout grey_layout() {
  // Rows are padded to a multiple of 4 bytes, so 622 one-byte pixels take 624.
  constexpr int32_t kSide = 622, kRow = 624;
  return BmpLayout{1078 + kSide * kRow, 1078, kSide, kSide, 8, kSide * kRow, 5905, 256, 0};
}

}  // namespace nl
