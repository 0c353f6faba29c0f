// PNG files read back with libpng's own reader, independently of the
// viewer's drawing and writing code: the size, the bit depth, the palette and
// one palette index per pixel.
#pragma once

#include <png.h>

#include <array>
#include <csetjmp>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace nl::view::testing {

struct DecodedPng {
  uint32_t width = 0, height = 0;
  int bit_depth = 0, colour_type = -1;
  std::vector<std::array<uint8_t, 3>> palette;
  std::vector<uint8_t> index;  // one palette index per pixel, rows top first

  uint8_t at(uint32_t x, uint32_t y) const { return index.at(static_cast<size_t>(y) * width + x); }
  std::array<uint8_t, 3> colour(uint32_t x, uint32_t y) const { return palette.at(at(x, y)); }
};

namespace detail {
struct Source {
  const std::vector<uint8_t>* bytes;
  size_t at;
};
inline void read_from(png_structp png, png_bytep data, png_size_t n) {
  auto* src = static_cast<Source*>(png_get_io_ptr(png));
  if (src->at + n > src->bytes->size()) png_error(png, "the data ends early");
  std::copy(src->bytes->begin() + static_cast<std::ptrdiff_t>(src->at),
            src->bytes->begin() + static_cast<std::ptrdiff_t>(src->at + n), data);
  src->at += n;
}
// Plain data only between setjmp and the reads.
inline bool decode_into(const std::vector<uint8_t>& bytes, DecodedPng& d, std::vector<uint8_t>& rows,
                        std::vector<png_bytep>& row_ptrs) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  Source src{&bytes, 0};
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_set_read_fn(png, &src, read_from);
  png_read_info(png, info);
  d.width = png_get_image_width(png, info);
  d.height = png_get_image_height(png, info);
  d.bit_depth = png_get_bit_depth(png, info);
  d.colour_type = png_get_color_type(png, info);
  png_colorp plte = nullptr;
  int entries = 0;
  if (png_get_PLTE(png, info, &plte, &entries) != 0)
    for (int i = 0; i < entries; ++i) d.palette.push_back({plte[i].red, plte[i].green, plte[i].blue});
  png_set_packing(png);  // one byte per pixel below 8 bits
  png_read_update_info(png, info);
  rows.assign(static_cast<size_t>(d.width) * d.height, 0);
  row_ptrs.resize(d.height);
  for (uint32_t y = 0; y < d.height; ++y) row_ptrs[y] = rows.data() + static_cast<size_t>(y) * d.width;
  png_read_image(png, row_ptrs.data());
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}
}  // namespace detail

// Throws when libpng refuses the data. Meant for palette images.
inline DecodedPng decode_png(const std::vector<uint8_t>& bytes) {
  DecodedPng d;
  std::vector<uint8_t> rows;
  std::vector<png_bytep> ptrs;
  if (!detail::decode_into(bytes, d, rows, ptrs)) throw std::runtime_error("libpng cannot read the PNG");
  d.index = std::move(rows);
  return d;
}

}  // namespace nl::view::testing
