// Word-at-a-time forms of two loops over a row of link classes (one byte a
// cell): finding its first and last nonzero cell, and packing eight cells
// into one byte of the black-and-white image. Each gives exactly what the
// byte-at-a-time loop gives; eight cells are read as one 64-bit word.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

namespace nl {

namespace cell_rows_detail {

inline uint64_t load8(const uint8_t* p) {
  uint64_t w;
  std::memcpy(&w, p, sizeof w);
  return w;
}

// The offset of the first (lowest-addressed) nonzero byte of a nonzero word.
inline int32_t first_byte(uint64_t w) {
  if constexpr (std::endian::native == std::endian::little) {
    return std::countr_zero(w) >> 3;
  } else {
    return std::countl_zero(w) >> 3;
  }
}

// The offset of the last (highest-addressed) nonzero byte of a nonzero word.
inline int32_t last_byte(uint64_t w) {
  if constexpr (std::endian::native == std::endian::little) {
    return 7 - (std::countl_zero(w) >> 3);
  } else {
    return 7 - (std::countr_zero(w) >> 3);
  }
}

}  // namespace cell_rows_detail

// The first p in from..to with cells[p] != 0; to + 1 if there is none.
inline int32_t first_nonzero_cell(const uint8_t* cells, int32_t from, int32_t to) {
  int32_t p = from;
  for (; p + 7 <= to; p += 8) {
    const uint64_t w = cell_rows_detail::load8(cells + p);
    if (w != 0) return p + cell_rows_detail::first_byte(w);
  }
  for (; p <= to; ++p) {
    if (cells[p] != 0) return p;
  }
  return to + 1;
}

// The last p in from..to with cells[p] != 0; from - 1 if there is none.
inline int32_t last_nonzero_cell(const uint8_t* cells, int32_t from, int32_t to) {
  int32_t p = to;
  for (; p - 7 >= from; p -= 8) {
    const uint64_t w = cell_rows_detail::load8(cells + p - 7);
    if (w != 0) return p - 7 + cell_rows_detail::last_byte(w);
  }
  for (; p >= from; --p) {
    if (cells[p] != 0) return p;
  }
  return from - 1;
}

// One byte of the black-and-white image from cells c[0..7]: bit 7 - m is 1
// when c[m] < 2 (the first cell is the most significant bit).
inline uint8_t pack_bw_byte(const uint8_t* c) {
  constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7FULL;
  constexpr uint64_t kHigh = 0x8080808080808080ULL;
  uint64_t w = 0;
  if constexpr (std::endian::native == std::endian::little) {
    w = cell_rows_detail::load8(c);
  } else {
    for (int m = 0; m < 8; ++m) w |= uint64_t{c[m]} << (8 * m);
  }
  // Byte m of w is now c[m]; a cell is below 2 when its bits 1..7 are all 0.
  const uint64_t z = w & 0xFEFEFEFEFEFEFEFEULL;
  // The high bit of each byte set when that byte of z is nonzero (no carry
  // crosses a byte: each byte's sum is at most 0x7F + 0x7F).
  const uint64_t nonzero = (((z & kLow7) + kLow7) | z) & kHigh;
  // 1 in byte m when c[m] < 2; the multiply moves byte m's bit to bit
  // 63 - m, and no two partial products meet in bits 56..63 or carry there.
  const uint64_t below_two = (~nonzero & kHigh) >> 7;
  return static_cast<uint8_t>((below_two * 0x8040201008040201ULL) >> 56);
}

}  // namespace nl
