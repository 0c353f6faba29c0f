// The large tables of the time matrix and the two images: rebuilt on every
// matrix pass, never carried from one pass to the next.
#pragma once

#include <array>
#include <cstdint>

#include "state/capacities.hpp"

namespace nl {

// Bytes per packed row of the black-and-white image at full capacity:
// 7700 pixels rounded up to whole 4-byte words.
inline constexpr int32_t kBwRowBytes = 4 * ((cap::kWorkingEntries + 31) / 32);  // 964

// A 622 x 622 table of int32, rows and columns 1..622.
using TimeGrid = std::array<std::array<int32_t, cap::kTimeSide + 1>, cap::kTimeSide + 1>;

struct TimeMatrixTables {
  // Row = bucket of the first window, column = bucket of the second;
  // 255 white, 200, 100, 0 black.
  TimeGrid time_matrix;
  // 1 where a bucket pair holds a link of class 2 or more.
  TimeGrid strong_link_flags;

  // The bucket window: the links-table rows of the current bucket, held in a
  // ring of N_LG rows (row p in slot p mod N_LG), so that rows a bucket
  // shares with the previous one stay where they are instead of being
  // copied. Cells are classes clamped to 0..3 (only "1 or more", "2 or more"
  // and "3 or more" matter), columns 1..7699.
  std::array<std::array<uint8_t, cap::kWorkingEntries + 1>, cap::kBucketStarts> window_rows;
  // Per slot: the links-table row it holds (0: none) and the first and last
  // column holding a nonzero class (first > last: an all-zero row).
  std::array<int32_t, cap::kBucketStarts> window_row_of_slot;
  std::array<int32_t, cap::kBucketStarts> window_first_nonzero;
  std::array<int32_t, cap::kBucketStarts> window_last_nonzero;
  // Per column of the window: how many of the current bucket's rows hold a
  // class of at least 1, 2 and 3, in bits 0-15, 16-31 and 32-47 (a bucket
  // has at most 600 rows, so the fields never carry into each other).
  std::array<uint64_t, cap::kWorkingEntries + 1> window_column_counts;
  // Per column: the nearest column at or before it whose count of level c is
  // nonzero (0 when none); answers "any cell of class >= c in columns a..b"
  // for a whole bucket row at once.
  std::array<std::array<int32_t, cap::kWorkingEntries + 1>, 3> window_last_column;

  // Packed pixel rows of the black-and-white image in file order, rows
  // 1..n (bottom image row first), bytes 0..Lstr-1 of each.
  std::array<std::array<uint8_t, kBwRowBytes>, cap::kWorkingEntries + 1> image_row_buffer;

  // The time matrix read back for the grey image.
  TimeGrid grey_pixels;
};

}  // namespace nl
