// Agreement between the files of a run: the cross-file checks on the bundled
// example and on both reference inputs, and the black-and-white image
// against the links table it was drawn from, both decoded here.
#include <gtest/gtest.h>

#include <filesystem>

#include "e2e/cross_checks.hpp"
#include "e2e/whole_fixtures.hpp"
#include "matrix/51_sviazi.hpp"
#include "matrix/52_lg.hpp"
#include "matrix/53_m_vrem.hpp"
#include "matrix/54_bw.hpp"
#include "matrix/55_grey.hpp"
#include "reference/window_pairs.hpp"

namespace nl::test {
namespace {

Files inputs_named(const std::string& name) {
  if (name == "example") return example_run();
  return read_folder(fixture_path("golden/" + name + "/input"));
}

class CrossFiles : public ::testing::TestWithParam<std::string> {};

TEST_P(CrossFiles, HoldOnAWholeRun) {
  Files in = inputs_named(GetParam());
  const std::string answers = in.at("answers");
  RunResult run = run_namelinks(in, answers);
  expect_consistent_files(run, facts_of(in, answers));
}

INSTANTIATE_TEST_SUITE_P(Runs, CrossFiles, ::testing::Values("example", "sample-a", "sample-b"),
                         [](const auto& info) {
                           std::string n = info.param;
                           for (char& c : n)
                             if (c == '-') c = '_';
                           return n;
                         });

// ---------------------------------------------------------------------------
// The black-and-white image against the links table

// The links table is deleted by the image step, so the first step of the
// pass keeps a copy of it.
void sviazi_keeping_a_copy(WorkingState& state, Io& io) {
  unit_51_sviazi(state, io);
  std::filesystem::copy_file("sviazi.txt", "links-table-copy.txt",
                             std::filesystem::copy_options::overwrite_existing);
}

// The links table as n x n classes, row by row: one integer per record, a
// value v >= 0 one cell of class v, v < 0 that many cells of class 0.
std::vector<int> decode_links_table(const std::string& file, size_t n) {
  std::vector<int32_t> values;
  for (const std::string& rec : text_records(file)) values.push_back(std::stoi(rec));
  std::vector<int> cells = reference::links_table_cells(values);
  EXPECT_EQ(cells.size(), n * n) << "the links table should hold exactly n x n cells";
  cells.resize(n * n, 0);
  return cells;
}

// The 1-bit image as n x n flags, true for black, row 1 at the top: rows are
// stored bottom first, the first pixel of a byte in its highest bit, bit 0
// taking palette entry 0.
std::vector<bool> decode_black_pixels(const std::string& bmp, size_t n) {
  std::vector<bool> black(n * n, false);
  const size_t row_bytes = 4 * ((n + 31) / 32);
  EXPECT_EQ(bmp.substr(0, 2), "BM");
  EXPECT_EQ(le32(bmp, 10), 62u);
  EXPECT_EQ(le32(bmp, 18), n);
  EXPECT_EQ(le32(bmp, 22), n);
  EXPECT_EQ(le16(bmp, 28), 1u);
  EXPECT_EQ(bmp.substr(54, 8), std::string("\0\0\0\0\xff\xff\xff\0", 8)) << "black, then white";
  if (bmp.size() != 62 + row_bytes * n) {
    ADD_FAILURE() << "image size " << bmp.size();
    return black;
  }
  int black_padding = 0;
  for (size_t r = 0; r < n; ++r) {
    const char* row = bmp.data() + 62 + (n - 1 - r) * row_bytes;
    for (size_t c = 0; c < 8 * row_bytes; ++c) {
      bool bit = (static_cast<unsigned char>(row[c / 8]) >> (7 - c % 8)) & 1;
      if (c < n) black[r * n + c] = !bit;
      else black_padding += !bit;
    }
  }
  EXPECT_EQ(black_padding, 0) << "the padding bits of the rows should be white";
  return black;
}

struct ImageCase {
  std::string name;
  Files inputs;
  std::string answers;
  friend std::ostream& operator<<(std::ostream& os, const ImageCase& c) { return os << c.name; }
};

class ImageAndLinksTable : public ::testing::TestWithParam<ImageCase> {};

TEST_P(ImageAndLinksTable, IsBlackExactlyWhereTheLinksTableHasClass2Or3) {
  const ImageCase& c = GetParam();
  ScratchDir dir;
  InProcessRun run(c.inputs, c.answers);
  run.preparation();
  run.matrix_pass(MatrixSteps{sviazi_keeping_a_copy, unit_52_lg, unit_53_m_vrem, unit_54_bw, unit_55_grey});
  EXPECT_FALSE(file_exists("sviazi.txt"));

  const size_t n = static_cast<size_t>(run.state->walk.working_list_length);
  RunFacts facts = facts_of(c.inputs, c.answers);
  ASSERT_EQ(n, static_cast<size_t>(facts.kolnam1));
  std::vector<int> classes = decode_links_table(get_file("links-table-copy.txt"), n);
  std::vector<bool> black = decode_black_pixels(get_file("#" + stem_of(facts, facts.passes.at(0)) + ".bmp"), n);

  int seen[4] = {0, 0, 0, 0}, wrong = 0;
  std::string first_wrong;
  for (size_t r = 0; r < n; ++r)
    for (size_t q = 0; q < n; ++q) {
      int cls = classes[r * n + q];
      ASSERT_TRUE(cls >= 0 && cls <= 3) << cls;
      ++seen[cls];
      if (black[r * n + q] != (cls >= 2) && wrong++ == 0)
        first_wrong = "row " + std::to_string(r + 1) + ", column " + std::to_string(q + 1) + ", class " +
                      std::to_string(cls);
    }
  EXPECT_EQ(wrong, 0) << "first at " << first_wrong;
  // Each class occurs, so white is shown for 0 and 1 and black for 2 and 3.
  for (int cls = 0; cls <= 3; ++cls) EXPECT_GT(seen[cls], 0) << "class " << cls << " never occurs";
}

INSTANTIATE_TEST_SUITE_P(
    Runs, ImageAndLinksTable,
    ::testing::Values(ImageCase{"example", example_run(), example_run().at("answers")},
                      ImageCase{"small", small_run(one_threshold(57)), "1\n2\n1\n2\n"}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace nl::test
