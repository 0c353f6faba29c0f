// Conversion of the two images of a matrix pass (the 1-bit and the 8-bit
// palette BMP) to PNG: a BMP reader for uncompressed palette images, and the
// PNG written by libpng.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "viewer/texts/say.hpp"

namespace nl::view {

// An image that cannot be read or written; the message in both languages.
struct ImageError : TwoLanguageError {
  using TwoLanguageError::TwoLanguageError;
};

// A palette image: rows top row first, each packed as in both file formats
// (the first pixel in the most significant bits), bytes_per_row() bytes.
struct IndexedImage {
  int32_t width = 0;
  int32_t height = 0;
  int32_t bits = 1;  // 1, 4 or 8
  std::vector<std::array<uint8_t, 3>> palette;  // red, green, blue
  std::vector<uint8_t> rows;

  size_t bytes_per_row() const { return (static_cast<size_t>(width) * bits + 7) / 8; }
};

// Reads an uncompressed BMP with a palette of 1, 4 or 8 bits per pixel.
// `name` is used in the messages.
IndexedImage read_bmp(std::string_view bytes, std::string_view name);

// A PNG of colour type 3 (palette) with the image's bit depth. The palette
// is filled up to 2^bits entries so that every pixel value has a colour.
std::vector<uint8_t> encode_png(const IndexedImage& image);

// The images of matrix passes in a folder: "#...bmp" and "@...bmp", sorted
// by name.
std::vector<std::string> matrix_images_in(const std::string& dir);

}  // namespace nl::view
