// An independent reader of the uncompressed BMP files the image steps
// write: it checks every header field against the rules of the format and
// gives back the picture top row first, as palette indexes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace nl::test {

// decode_bmp fills the fields in roughly file order and returns at the first broken rule, so after
// an error the later fields keep their defaults. Check error before reading palette or rows.
struct DecodedBmp {
  std::string error;  // empty when the file is a well-formed BMP
  uint32_t file_size = 0, pixel_offset = 0, image_size = 0;
  int32_t width = 0, height = 0;
  uint16_t bits = 0;
  int32_t x_ppm = 0, y_ppm = 0;
  uint32_t colours_used = 0, important = 0;
  std::vector<uint32_t> palette;        // 0x00RRGGBB
  std::vector<std::vector<int>> rows;   // top image row first
  bool padding_bits_set = true;         // 1-bit: every padding bit is 1
  bool padding_bytes_zero = true;       // 8-bit: every padding byte is 0
};

// Builds the value from the last byte down, since BMP stores the low byte first: 7E 36 11 00 gives
// 0x0011367E = 1128062. The cast stops bytes above 7F from being sign-extended. The caller keeps
// at + n within b and n at most 4.
inline uint32_t le(const std::string& b, size_t at, int n) {
  uint32_t v = 0;
  for (int i = n - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[at + static_cast<size_t>(i)]);
  return v;
}

inline DecodedBmp decode_bmp(const std::string& b) {
  DecodedBmp d;
  // The comma sets the error and then returns d. Testing the size first makes the fixed header
  // offsets, up to byte 53, readable.
  if (b.size() < 54) return d.error = "shorter than the two headers", d;
  if (b[0] != 'B' || b[1] != 'M') return d.error = "no BM signature", d;
  d.file_size = le(b, 2, 4);
  if (d.file_size != b.size()) return d.error = "file size field differs from the size", d;
  if (le(b, 6, 4) != 0) return d.error = "reserved field not 0", d;
  d.pixel_offset = le(b, 10, 4);
  if (le(b, 14, 4) != 40) return d.error = "information header not 40 bytes", d;
  d.width = static_cast<int32_t>(le(b, 18, 4));
  d.height = static_cast<int32_t>(le(b, 22, 4));
  // A negative height would mean rows stored top first, which the row flip below does not handle.
  if (d.width <= 0 || d.height <= 0) return d.error = "not a bottom-up picture", d;
  if (le(b, 26, 2) != 1) return d.error = "planes not 1", d;
  d.bits = static_cast<uint16_t>(le(b, 28, 2));
  if (d.bits != 1 && d.bits != 8) return d.error = "unexpected bit count", d;
  if (le(b, 30, 4) != 0) return d.error = "compressed", d;
  d.image_size = le(b, 34, 4);
  d.x_ppm = static_cast<int32_t>(le(b, 38, 4));
  d.y_ppm = static_cast<int32_t>(le(b, 42, 4));
  d.colours_used = le(b, 46, 4);
  d.important = le(b, 50, 4);
  // A zero colour count stands for the full palette: 2 entries at 1 bit, 256 at 8 bits.
  const uint32_t entries = d.colours_used != 0 ? d.colours_used : (1u << d.bits);
  if (d.colours_used > (1u << d.bits)) return d.error = "more colours than the bit count allows", d;
  if (d.important > entries) return d.error = "important colours above colours", d;
  if (d.pixel_offset != 54 + 4 * entries) return d.error = "pixel offset does not follow the palette", d;
  // Rows are rounded up to whole 32-bit words: 33 pixels at 1 bit take 8 bytes, 622 pixels at 8
  // bits take 624.
  const uint32_t stride = ((static_cast<uint32_t>(d.width) * d.bits + 31) / 32) * 4;
  if (d.image_size != stride * static_cast<uint32_t>(d.height)) return d.error = "image size field", d;
  // The parts must add up exactly, as 62 + 264 = 326 for a 33 by 33 picture at 1 bit, so trailing
  // bytes are refused.
  if (d.pixel_offset + d.image_size != d.file_size) return d.error = "pixel data does not end the file", d;
  for (uint32_t i = 0; i < entries; ++i) {
    const size_t at = 54 + 4 * i;
    if (b[at + 3] != 0) return d.error = "palette entry with a nonzero fourth byte", d;
    // The file holds blue, green, red, so a low-byte-first read of three bytes puts red on top.
    d.palette.push_back(le(b, at, 3));
  }
  d.rows.assign(static_cast<size_t>(d.height), std::vector<int>(static_cast<size_t>(d.width)));
  for (int32_t r = 0; r < d.height; ++r) {
    const size_t base = d.pixel_offset + stride * static_cast<uint32_t>(r);
    // File row 0 is the bottom of the picture and lands in the last element of rows.
    std::vector<int>& row = d.rows[static_cast<size_t>(d.height - 1 - r)];
    if (d.bits == 8) {
      for (int32_t x = 0; x < d.width; ++x) row[static_cast<size_t>(x)] = static_cast<unsigned char>(b[base + static_cast<size_t>(x)]);
      // Wrong padding only clears a flag and is no error; the tests decide whether it matters.
      for (uint32_t x = static_cast<uint32_t>(d.width); x < stride; ++x) {
        if (b[base + x] != 0) d.padding_bytes_zero = false;
      }
    } else {
      // Runs over the whole stride so that padding is seen too. The leftmost pixel is the top bit
      // of its byte, hence the shift 7 - x % 8.
      for (uint32_t x = 0; x < stride * 8; ++x) {
        const int bit = (static_cast<unsigned char>(b[base + x / 8]) >> (7 - x % 8)) & 1;
        if (x < static_cast<uint32_t>(d.width)) {
          row[x] = bit;
        } else if (bit == 0) {
          d.padding_bits_set = false;
        }
      }
    }
  }
  return d;
}

}  // namespace nl::test
