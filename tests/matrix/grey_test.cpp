/*
 * Runs the grey image step on a known 622 by 622 time matrix and checks the image, the console,
 * the names file and the Russian run report. run_55 writes the matrix to m_vrem.txt, calls
 * unit_55_grey and reads back what it wrote. The file names follow from the working state, so a
 * test that changes the state must pass the matching stem. The expected texts are compared whole,
 * so blanks, line ends and order count.
 */
#include "matrix/55_grey.hpp"

#include <gtest/gtest.h>

#include <cstring>

#include "bmp_reader.hpp"
#include "m_vrem_fixture.hpp"
#include "support/harness.hpp"

namespace nl::test {
namespace {

// The value changes by 3 per column and 7 per row, modulo 256, so a shifted, flipped or transposed
// picture gives different pixels: (1, 2) is 13 while (2, 1) is 17.
int pixel_of(int32_t row, int32_t col) { return (row * 7 + col * 3) % 256; }

// Titles have a fixed width and are filled up with blanks, without a closing zero byte. s must not
// be longer than cap::kTitleLen.
void set_title(std::array<char, cap::kTitleLen>& t, const std::string& s) {
  t.fill(' ');
  std::memcpy(t.data(), s.data(), s.size());
}

struct GreyRun {
  std::string bytes, console, report, names;
  bool m_vrem_left;
};

// stem has to agree with s, since the image and the report are looked up under it.
GreyRun run_55(WorkingState& s, const std::string& stem = matrix_state_stem(2)) {
  ScratchDir dir;
  OutFile m = OutFile::replace("m_vrem.txt");
  // One value per record, row by row from row 1, which makes 622 * 622 = 386884 records.
  for (int32_t r = 1; r <= 622; ++r) {
    for (int32_t c = 1; c <= 622; ++c) m.rec({pixel_of(r, c)});
  }
  // Closed before the step runs, so that the file is complete when it is read.
  m.close_keep();
  Io io = memory_console();
  unit_55_grey(s, io);
  GreyRun g;
  g.bytes = ScratchDir::read("@" + stem + ".bmp");
  g.report = ScratchDir::read("$" + stem + ".txt");
  g.names = ScratchDir::read("temp55g.txt");
  g.console = io.out.contents();
  g.m_vrem_left = ScratchDir::exists("m_vrem.txt");
  return g;
}

TEST(GreyImage, FileAndPixels) {
  // The size 30 given here does not affect the picture, which stays 622 by 622.
  WorkingStatePtr s = matrix_state(30, 2);
  const GreyRun g = run_55(*s);
  ASSERT_EQ(g.bytes.size(), 389206u);
  const DecodedBmp d = decode_bmp(g.bytes);
  ASSERT_EQ(d.error, "");
  EXPECT_EQ(d.width, 622);
  EXPECT_EQ(d.height, 622);
  EXPECT_EQ(d.bits, 8);
  EXPECT_EQ(d.pixel_offset, 1078u);
  EXPECT_EQ(d.x_ppm, 5905);
  EXPECT_EQ(d.y_ppm, 5905);
  EXPECT_EQ(d.colours_used, 256u);
  EXPECT_EQ(d.important, 0u);
  // Equal red, green and blue: entry 200 is 0xC8C8C8.
  for (uint32_t i = 0; i < 256; ++i) ASSERT_EQ(d.palette[i], i * 0x010101u);
  EXPECT_TRUE(d.padding_bytes_zero);
  int differ = 0;
  for (int32_t r = 1; r <= 622; ++r) {
    // The matrix counts from 1 and the decoded rows from 0, with matrix row 1 at the top.
    for (int32_t c = 1; c <= 622; ++c) differ += d.rows[r - 1][c - 1] != pixel_of(r, c);
  }
  EXPECT_EQ(differ, 0);
  // The first pixel row of the file is time-matrix row 622.
  EXPECT_EQ(static_cast<unsigned char>(g.bytes[1078]), pixel_of(622, 1));
  // The 622 pixels of a row are followed by two zero bytes to reach 624.
  EXPECT_EQ(g.bytes.substr(1078 + 622, 2), std::string(2, '\0'));
  EXPECT_FALSE(g.m_vrem_left);
}

TEST(GreyImage, Console) {
  WorkingStatePtr s = matrix_state(30, 2);
  const GreyRun g = run_55(*s);
  OutFile want = OutFile::memory();
  want.rec({"row length= ", int32_t{624}, "No of rows= ", int32_t{622}});
  want.rec({"file size= ", int32_t{389206}});
  for (int32_t i = 1; i <= 254; ++i) want.rec({i});
  // The rows are reported from 622 down to 1, the order in which they stand in the file.
  for (int32_t r = 622; r >= 1; --r) want.rec({"i=", r});
  EXPECT_EQ(g.console, want.contents());
}

TEST(GreyImage, NamesScratchFileHoldsTwoWrappedRecords) {
  WorkingStatePtr s = matrix_state(30, 2);
  const GreyRun g = run_55(*s);
  const std::string stem = matrix_state_stem(2);
  const std::string image = pad("@" + stem + ".bmp", 64);
  const std::string report = pad("$" + stem + ".txt", 64);
  // 64 + 2 characters leave 13 of the 79 for the report name.
  const std::string all = image + ", " + report;
  // The joined text has 64 + 2 + 64 = 130 characters, so the first record takes 79 and the second
  // the other 51. Each of the two starts with a blank.
  EXPECT_EQ(g.names, stem + "\r\n " + all.substr(0, 79) + "\r\n " + all.substr(79) + "\r\n");
}

TEST(GreyImage, RunReport) {
  WorkingStatePtr s = matrix_state(30, 2);
  s->lists.list_number_1 = 7;
  s->lists.list_number_2 = 345;
  // Longer than the 30 columns the report gives a title: it is cut after TH, and the next word
  // follows without a gap. The short title below shows the blank filling instead.
  set_title(s->lists.lnam1, "A_WORKING_LIST_TITLE_LONGER_THAN_THIRTY");
  set_title(s->lists.lnam2, "LINKS");
  s->lists.first_year_1 = 1000;
  s->lists.last_year_1 = 1263;
  s->lists.first_year_2 = -900;
  s->lists.last_year_2 = 1140;
  s->distance.weights_mode = 70;
  s->distance.iepsd = 6;
  // Gives fourteen values of 1 for indexes 0 to 13 and then 236 down to 230, so the report shows
  // that the 21 entries are printed in index order.
  for (int32_t c = 0; c <= 20; ++c) s->matrix.threshold_table[c] = c < 14 ? 1 : 250 - c;
  // List numbers 7 and 345 take four digits here but three in the report, 007 and 345. The 70 and
  // 06 are the weights mode and iepsd set above.
  const std::string stem = "0007_0345_L2_02-03-01-70-06_001001001001001001";
  const GreyRun g = run_55(*s, stem);
  const std::string blank = "  \r\n";
  std::string want = " " + pad(stem, 64) + "\r\n" + blank +
                     win(" Рабочий список: 007_A_WORKING_LIST_TITLE_LONGER_THОт  1000 года до  1263 года.\r\n") +
                     blank +
                     win(" Связыв. список: 345_LINKS                         От  -900 года до  1140 года.\r\n") +
                     blank +
                     win("Радиус опр.окр.k=   2; радиус связ.окр.np=   3; способ упрощения - 1;"
                         "способ расчёта близости имен-70\r\n") +
                     blank + win("Порог обнуления близости имен: < .600; iepsd= 6\r\n") + blank +
                     win(" Пороги: ") + "   1   1   1   1   1   1   1   1   1   1   1   1   1   1"
                     " 236 235 234 233 232 231 230\r\n" + blank + win(" Веса замены букв:\r\n");
  // The test sets none of these weights itself, so a changed default shows up here. Values below 1
  // are printed without a leading zero.
  const char* weights[] = {
      " ---- Удаление (D) и Вставка (I) --------- ",
      "  .20  гласной", " 1.00  согласной", "  .10  \"Х\"(легко пропадает)",
      "  .20  \"Г\"(легко пропадает)",
      " ---- Замена (C) ----------- ",
      "  .20  родственных гласных", "  .40  неродственных гласных", " 1.00  гласной на согласную",
      "  .30  родственных согласных", "  .90  неродственных согласных",
      " ---- Перестановка (T) ----- ",
      "  .10  родственных гласных", "  .20  неродственных гласных", "  .30  гласной на согласную",
      "  .20  родственных согласных", "  .20  неродственных согласных",
      " ---- Склейка (G) и Раздвоение (P) ---------- ",
      "  .05  гласных", "  .10  согласных",
      " ---- Прыжок (J) ----------- ",
      "  .30  родственных гласных через согласную", "  .40  неродственных гласных через согласную",
      " 1.00  гласной и согласной", "  .30  родственных согласных через гласную",
      "  .40  неродственных согласных через гласную", "  .10  родственных гласных через гласную",
      "  .20  неродственных гласных через гласную", "  .10  родственных согласных через согласную",
      "  .20  неродственных согласных через согласную",
      " ---- Стоимость Обращения слова ----------- ",
      " 1.00  Стоимость Обращения слова",
  };
  for (const char* w : weights) want += win(w) + "\r\n";
  EXPECT_EQ(g.report, want);
}

}  // namespace
}  // namespace nl::test
