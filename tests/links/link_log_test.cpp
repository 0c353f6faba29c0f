#include "links/link_log.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <tuple>
#include <string>
#include <vector>

#include "io/record_io.hpp"

namespace nl {
namespace {

std::string general_field(float v) {
  std::string s;
  append_free_real32(s, v);
  return s;
}

std::string fast_field(float v) {
  char out[15];
  free_real32_field(v, out);
  return std::string(out, sizeof out);
}

// The fast layout against the record layer's, on a sample of every float:
// a stride through all bit patterns, random ones, and the values where the
// digits or the layout change (powers of ten and their neighbours, ties of
// the seventh digit, the ends of the range). `make bench` checks every
// positive finite float.
TEST(LinkLog, RealFieldMatchesTheRecordLayer) {
  std::vector<float> values = {0.0f,
                               -0.0f,
                               std::numeric_limits<float>::infinity(),
                               -std::numeric_limits<float>::infinity(),
                               std::numeric_limits<float>::quiet_NaN(),
                               std::numeric_limits<float>::denorm_min(),
                               std::numeric_limits<float>::min(),
                               std::numeric_limits<float>::max(),
                               -1.5f,
                               0.5f,
                               1234567.5f,  // a tie in the seventh digit, exactly
                               9999999.0f,
                               9999999.5f,
                               1e7f,
                               0.44325794f};
  for (int p = -45; p <= 38; ++p) {
    const float x = std::pow(10.0f, float(p));
    values.insert(values.end(), {x, std::nextafter(x, 0.0f), std::nextafter(x, std::numeric_limits<float>::infinity())});
    values.push_back(float(9.9999995 * std::pow(10.0, p)));
  }
  for (uint64_t bits = 0; bits <= 0xFFFFFFFFu; bits += 4099) {
    values.push_back(std::bit_cast<float>(uint32_t(bits)));
  }
  std::mt19937 rng(30);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  for (int n = 0; n < 200000; ++n) values.push_back(unit(rng) * std::pow(10.0f, float(n % 9 - 5)));
  for (const float v : values) {
    ASSERT_EQ(fast_field(v), general_field(v)) << "bits " << std::bit_cast<uint32_t>(v);
  }
}

// Whole records against OutFile::rec, across carries of the column number
// (into a fourth and a sixth digit)
// and with the values the link log holds (zero, small and large links).
TEST(LinkLog, RecordsMatchTheRecordLayer) {
  std::vector<float> pl(100013);
  std::mt19937 rng(31);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  for (size_t v = 0; v < pl.size(); ++v) pl[v] = v % 7 == 0 ? 0.0f : unit(rng) * float(v % 50);
  for (const auto& [u, first, last] : {std::tuple{1, 1, 1}, {7, 7, 1199}, {998, 998, 1003},
                                      {5, 9, 4}, {3, 99990, 100012}}) {
    OutFile want = OutFile::memory();
    for (int32_t v = first; v <= last; ++v) want.rec({"i= ", u, " j= ", v, " PL= ", pl[v]});
    std::string got = "kept";
    append_link_records(got, u, first, last, pl.data());
    EXPECT_EQ(got, "kept" + want.contents()) << "row " << u << " from " << first;
  }
}

}  // namespace
}  // namespace nl
