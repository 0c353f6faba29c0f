#include "matrix/cell_rows.hpp"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace nl {
namespace {

// The byte-at-a-time loops the word-at-a-time forms replace.
int32_t first_nonzero_plain(const uint8_t* cells, int32_t from, int32_t to) {
  int32_t p = from;
  while (p <= to && cells[p] == 0) ++p;
  return p;
}

int32_t last_nonzero_plain(const uint8_t* cells, int32_t from, int32_t to) {
  int32_t p = to;
  while (p >= from && cells[p] == 0) --p;
  return p;
}

uint8_t pack_bw_plain(const uint8_t* c) {
  unsigned byte = 0;
  for (int m = 0; m < 8; ++m) byte = (byte << 1) | (c[m] < 2 ? 1u : 0u);
  return static_cast<uint8_t>(byte);
}

// Every eight cells of classes 0..3, and every single byte value in every
// position among cells of each class.
TEST(CellRows, PackedByteEqualsTheLoop) {
  uint8_t c[8];
  for (uint32_t code = 0; code < (1u << 16); ++code) {
    for (int m = 0; m < 8; ++m) c[m] = static_cast<uint8_t>((code >> (2 * m)) & 3);
    ASSERT_EQ(pack_bw_byte(c), pack_bw_plain(c)) << code;
  }
  for (int fill = 0; fill < 4; ++fill) {
    for (int m = 0; m < 8; ++m) {
      for (int v = 0; v < 256; ++v) {
        for (auto& x : c) x = static_cast<uint8_t>(fill);
        c[m] = static_cast<uint8_t>(v);
        ASSERT_EQ(pack_bw_byte(c), pack_bw_plain(c)) << fill << " " << m << " " << v;
      }
    }
  }
}

// Rows of every length up to 40 with at most two nonzero cells anywhere, and
// random sparse rows, over every range of the short rows.
TEST(CellRows, FirstAndLastNonzeroEqualTheLoops) {
  auto check = [](const std::vector<uint8_t>& row, int32_t from, int32_t to) {
    ASSERT_EQ(first_nonzero_cell(row.data(), from, to), first_nonzero_plain(row.data(), from, to))
        << from << ".." << to;
    ASSERT_EQ(last_nonzero_cell(row.data(), from, to), last_nonzero_plain(row.data(), from, to))
        << from << ".." << to;
  };
  for (int32_t len = 1; len <= 40; ++len) {
    for (int32_t a = -1; a < len; ++a) {
      for (int32_t b = a; b < len; ++b) {
        std::vector<uint8_t> row(static_cast<size_t>(len), 0);
        if (a >= 0) row[static_cast<size_t>(a)] = 1;
        if (b >= 0) row[static_cast<size_t>(b)] = 3;
        for (int32_t from = 0; from <= len; ++from) {
          for (int32_t to = from - 1; to < len; ++to) check(row, from, to);
        }
      }
    }
  }
  std::mt19937 gen(19);
  for (int trial = 0; trial < 2000; ++trial) {
    const auto len = static_cast<int32_t>(gen() % 3000) + 1;
    std::vector<uint8_t> row(static_cast<size_t>(len), 0);
    const uint32_t density = gen() % 200 + 1;
    for (auto& x : row) x = gen() % 1000 < density ? static_cast<uint8_t>(gen() % 3 + 1) : 0;
    const auto from = static_cast<int32_t>(gen() % static_cast<uint32_t>(len));
    check(row, from, len - 1);
    check(row, 0, static_cast<int32_t>(gen() % static_cast<uint32_t>(len)));
  }
}

}  // namespace
}  // namespace nl
