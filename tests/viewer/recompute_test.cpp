// The recomputation of a run inside the viewer: on the two reference runs it
// gives the link classes that the run drew into its black-and-white image,
// and it leaves the folder and the working directory as they were.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "io/record_io.hpp"
#include "matrix/51_sviazi.hpp"
#include "viewer/pictures/png.hpp"
#include "viewer/run/recompute.hpp"

namespace nl::view {
namespace {

namespace fs = std::filesystem;

// Reads in binary mode, so the folder comparison and the BMP reader get the exact bytes, line ends
// included. A file that cannot be opened comes back as an empty string, not as an error.
std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Keyed by bare file name, so comparing two of these maps shows a file added, removed or changed
// in its bytes. Subfolders are not descended into.
std::map<std::string, std::string> folder_contents(const fs::path& dir) {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::directory_iterator(dir)) files[e.path().filename().string()] = slurp(e.path());
  return files;
}

TEST(ResultStem, FieldsReadBack) {
  const auto f = parse_result_stem("0012_0345_L2_05-03-01-70-08");
  ASSERT_TRUE(f.has_value());
  EXPECT_EQ(f->list_number_1, 12);
  EXPECT_EQ(f->list_number_2, 345);
  EXPECT_EQ(f->k, 5);
  EXPECT_EQ(f->np, 3);
  EXPECT_EQ(f->simplification_mode, 1);
  EXPECT_EQ(f->weights_mode, 70);
  EXPECT_EQ(f->iepsd, 8);
  EXPECT_EQ(result_file_stem(*f), "0012_0345_L2_05-03-01-70-08");
  // Stars are accepted for k and read back as -1. Writing k = 200, too wide for two digits, gives
  // the same stars, so the number cannot be recovered from the name. Stars in the third field are
  // refused below.
  const auto wide = parse_result_stem("0012_0345_L2_**-03-01-70-08");
  ASSERT_TRUE(wide.has_value());
  EXPECT_EQ(wide->k, -1);
  EXPECT_EQ(result_file_stem(StemFields{12, 345, 200, 3, 1, 70, 8}), "0012_0345_L2_**-03-01-70-08");
  for (const char* bad : {"0012_0345_L2_05-03-**-70-08", "0012_0345_L2_05-03-01-70", "",
                          "0012_0345_L3_05-03-01-70-08", "0012-0345_L2_05-03-01-70-08"}) {
    EXPECT_FALSE(parse_result_stem(bad).has_value()) << bad;
  }
}

class GoldenRecompute : public ::testing::TestWithParam<std::string> {};

TEST_P(GoldenRecompute, ClassesEqualTheBlackAndWhiteImage) {
  const fs::path golden = fs::path(NAMELINKS_FIXTURES) / "golden" / GetParam();
  const fs::path input = golden / "input";
  std::string bw_name;
  for (const auto& e : fs::directory_iterator(golden / "expected")) {
    if (e.path().filename().string()[0] == '#') bw_name = e.path().filename().string();
  }
  // Must stop here when no image was found: substr(1, 27) on an empty name would throw.
  ASSERT_FALSE(bw_name.empty());
  // Skips the '#' and takes the stem's fixed length: 13 characters up to and including "L2_", then
  // five two-digit fields with four dashes, 14 more.
  const auto stem = parse_result_stem(bw_name.substr(1, 27));
  ASSERT_TRUE(stem.has_value()) << bw_name;

  const auto before = folder_contents(input);
  const fs::path cwd = fs::current_path();
  const Recomputation run = Recomputation::run(input.string(), *stem);
  EXPECT_EQ(folder_contents(input), before);
  EXPECT_EQ(fs::current_path(), cwd);
  EXPECT_EQ(run.stem(), bw_name.substr(1, 27));

  InFile porog = InFile::open_old((input / "rv-porog.txt").string());
  const ThresholdFile thresholds = read_threshold_file(porog);
  const IndexedImage bw = read_bmp(slurp(golden / "expected" / bw_name), bw_name);
  // The pixel lookup below runs to n in both directions, so a smaller image would be read past its
  // rows.
  ASSERT_EQ(bw.width, run.n());
  ASSERT_EQ(bw.height, run.n());
  // Black (palette entry 0) exactly where the recomputed class is 2 or 3.
  auto black = [&](int32_t p, int32_t q) {
    // p and q count from 1 and the highest bit is the leftmost pixel: q = 10 is byte 1, shift 6.
    const uint8_t byte = bw.rows[size_t(p - 1) * bw.bytes_per_row() + size_t(q - 1) / 8];
    return ((byte >> (7 - (q - 1) % 8)) & 1) == 0;
  };
  // Index 0 stays unused. Cells the walk never reports remain false, so the image must be white
  // there.
  std::vector<std::vector<bool>> expected(run.n() + 1, std::vector<bool>(run.n() + 1, false));
  int32_t rows = 0, black_cells = 0;
  run.walk(thresholds.thresholds, [&](int32_t i, std::span<const PairValue> row) {
    // Rows must arrive in order from 1 without a gap.
    EXPECT_EQ(i, ++rows);
    for (const PairValue& v : row) {
      expected[i][v.pair.j] = v.link_class >= 2;
      black_cells += v.link_class >= 2;
    }
  });
  EXPECT_EQ(rows, run.window_starts());
  // Keeps an all-white image from matching a walk that found nothing.
  EXPECT_GT(black_cells, 0);
  for (int32_t p = 1; p <= run.n(); ++p) {
    for (int32_t q = 1; q <= run.n(); ++q) EXPECT_EQ(black(p, q), expected[p][q]) << p << "," << q;
  }
}

INSTANTIATE_TEST_SUITE_P(Golden, GoldenRecompute, ::testing::Values("sample-a", "sample-b"));

TEST(Recompute, MissingInputNamesTheFile) {
  const fs::path empty = fs::temp_directory_path() / "namelinks-recompute-empty";
  fs::create_directories(empty);
  try {
    // The stem is well formed and the folder exists, so the missing list is what fails.
    Recomputation::run(empty.string(), *parse_result_stem("0012_0345_L2_05-03-00-01-06"));
    ADD_FAILURE() << "no error";
  } catch (const RecomputeError& e) {
    EXPECT_NE(std::string(e.what()).find("rv-spsk-1.TXT"), std::string::npos) << e.what();
  }
  fs::remove_all(empty);
}

}  // namespace
}  // namespace nl::view
