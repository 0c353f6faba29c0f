/*
 * Turns the text time matrix into an 8-bit grey BMP and writes beside it a report of the run's
 * lists, settings and edit weights. One stem names both outputs, and the two names are appended to
 * the kept scratch file before either output is opened. The report is written first, then the
 * image headers and palette. The whole matrix is then read into the grid in state.images, because
 * the text starts with the top row and a BMP with the bottom one.
 */
#include "matrix/55_grey.hpp"

#include <string>
#include <string_view>
#include <vector>

#include "distance/edit_weights.hpp"
#include "io/record_io.hpp"
#include "histogram/result_file_stem.hpp"
#include "matrix/bmp.hpp"

namespace nl {

namespace {

constexpr int32_t kSide = cap::kTimeSide;  // Long1
// BMP rows fill whole 4-byte words, so 622 rounds up to 4 * 156 = 624. A change of kSide needs
// this value and grey_layout() changed with it.
constexpr int32_t kRowBytes = 624;         // Lstr: 622 pixels and 2 padding bytes

// One line of the weights list: a heading (free-form record) or a weight
// label (the weight in front of it, fixed layout). Weights are taken in order.
struct ReportLine {
  bool heading;
  const char* utf8;
};

// The 26 labels follow the order of kEditWeights.in_order(): 4, 5, 5, 2, 9 and 1 under the six
// headings. Only position ties a label to its weight, so moving, adding or dropping one shifts
// every later pairing.
constexpr ReportLine kWeightLines[] = {
    {true, "---- Удаление (D) и Вставка (I) --------- "},
    {false, "  гласной"},
    {false, "  согласной"},
    {false, "  \"Х\"(легко пропадает)"},
    {false, "  \"Г\"(легко пропадает)"},
    {true, "---- Замена (C) ----------- "},
    {false, "  родственных гласных"},
    {false, "  неродственных гласных"},
    {false, "  гласной на согласную"},
    {false, "  родственных согласных"},
    {false, "  неродственных согласных"},
    {true, "---- Перестановка (T) ----- "},
    {false, "  родственных гласных"},
    {false, "  неродственных гласных"},
    {false, "  гласной на согласную"},
    {false, "  родственных согласных"},
    {false, "  неродственных согласных"},
    {true, "---- Склейка (G) и Раздвоение (P) ---------- "},
    {false, "  гласных"},
    {false, "  согласных"},
    {true, "---- Прыжок (J) ----------- "},
    {false, "  родственных гласных через согласную"},
    {false, "  неродственных гласных через согласную"},
    {false, "  гласной и согласной"},
    {false, "  родственных согласных через гласную"},
    {false, "  неродственных согласных через гласную"},
    {false, "  родственных гласных через гласную"},
    {false, "  неродственных гласных через гласную"},
    {false, "  родственных согласных через согласную"},
    {false, "  неродственных согласных через согласную"},
    {true, "---- Стоимость Обращения слова ----------- "},
    {false, "  Стоимость Обращения слова"},
};

// The length comes from the array, so no terminating zero is needed and any fill up to kTitleLen
// stays in the view. The view borrows the array and must not outlive it.
std::string_view title_view(const std::array<char, cap::kTitleLen>& t) {
  return std::string_view(t.data(), t.size());
}

// Records 3 and 5: one list with its number, title and years.
void write_list_line(OutFile& report, const char* label_utf8, int32_t number,
                     const std::string& title_cp1251, int32_t first_year, int32_t last_year) {
  // In CP1251 a Cyrillic letter is one byte, where UTF-8 takes two. The title arrives already
  // converted.
  const std::string label = cp1251(label_utf8);
  const std::string from = cp1251("От ");
  const std::string to = cp1251(" года до ");
  const std::string end = cp1251(" года.");
  report.fixed({field_text(label, 17), field_int(number, 3, 3), field_text("_"),
                field_text(title_cp1251, 30), field_text(from), field_int(first_year, 5),
                field_text(to), field_int(last_year, 5), field_text(end)});
}

void write_report(OutFile& report, const WorkingState& state, const Io& io,
                  const std::string& stem) {
  const ListTables& lists = state.lists;
  const MatrixTables& mx = state.matrix;
  const DistanceTables& dist = state.distance;

  report.rec({pad(stem, 64)});
  report.rec({" "});
  write_list_line(report, "Рабочий список: ", lists.list_number_1,
                  from_console_text(io.alphabets, title_view(lists.lnam1)), lists.first_year_1,
                  lists.last_year_1);
  report.rec({" "});
  write_list_line(report, "Связыв. список: ", lists.list_number_2,
                  from_console_text(io.alphabets, title_view(lists.lnam2)), lists.first_year_2,
                  lists.last_year_2);
  report.rec({" "});
  {
    const std::string a = cp1251("Радиус опр.окр.k= ");
    const std::string b = cp1251("; радиус связ.окр.np= ");
    const std::string c = cp1251("; способ упрощения -");
    const std::string d = cp1251(";способ расчёта близости имен-");
    report.fixed({field_text(a), field_int(mx.matrix_k, 3), field_text(b),
                  field_int(mx.matrix_np, 3), field_text(c), field_int(lists.simplification_mode, 2),
                  field_text(d), field_int(dist.weights_mode, 2)});
  }
  report.rec({" "});
  {
    const std::string a = cp1251("Порог обнуления близости имен: <");
    // The 0.6 is a literal of this line, while iepsd comes from the run's distance tables.
    report.fixed({field_text(a), field_real(0.6, 5, 3), field_text("; iepsd="),
                  field_int(dist.iepsd, 2)});
  }
  report.rec({" "});
  {
    const std::string label = cp1251("Пороги: ");
    std::string line;
    append_fixed(line, field_text(label, 9));
    // Each pass extends the same string by a field four wide, so the thresholds share one record
    // however many the table holds.
    for (int32_t t : mx.threshold_table) append_fixed(line, field_int(t, 4));
    report.line(line);
  }
  report.rec({" "});
  report.rec({cp1251("Веса замены букв:")});

  const std::array<float, 26> weights = kEditWeights.in_order();
  size_t w = 0;
  // w advances only on labels, so headings use up no weight: the first label takes weights[0], and
  // the first one under the second heading takes weights[4].
  for (const ReportLine& l : kWeightLines) {
    const std::string text = cp1251(l.utf8);
    if (l.heading) {
      report.rec({text});
    } else {
      report.fixed({field_real(weights[w++], 5, 2), field_text(text)});
    }
  }
}

}  // namespace

void unit_55_grey(WorkingState& state, Io& io) {
  const MatrixTables& mx = state.matrix;
  TimeGrid& pixels = state.images.grey_pixels;

  // Names: the stem record in the scratch file, read back, then the two
  // result names added to it (the file is kept).
  const StemFields fields = stem_fields(state, mx.matrix_k, mx.matrix_np);
  // The scratch file has to survive this call because the block below appends the two names to it.
  const std::string stem =
      stem_through_scratch(io.files, "temp55g.txt", result_file_stem_with_thresholds(fields, mx.threshold_table),
                           /*keep_scratch=*/true);
  const std::string trimmed(rtrim(stem));
  const std::string image_name = "@" + trimmed + ".bmp";
  const std::string report_name = "$" + trimmed + ".txt";
  {
    OutFile names = io.files.append_result("temp55g.txt");
    names.rec({pad(image_name, 64), ", ", pad(report_name, 64)});
    names.close_keep();
  }

  // The image and the report out, the time matrix in.
  io.files.check_can_replace({image_name, report_name});
  OutFile image = io.files.result(image_name);
  OutFile report = io.files.result(report_name);
  InFile m_vrem = io.files.open_written("m_vrem.txt");

  write_report(report, state, io, stem);

  const BmpLayout layout = grey_layout();
  io.out.rec({"row length= ", kRowBytes, "No of rows= ", kSide});
  io.out.rec({"file size= ", layout.file_size});

  // Headers and the linear grey palette; entries 1 to 254 are counted on
  // the console as they are written.
  std::vector<BmpColour> palette(256);
  // Entry i is the grey (i, i, i), so a pixel byte is its own brightness, from 0 for black to 255
  // for white.
  for (int32_t i = 0; i < 256; ++i) {
    const auto v = static_cast<uint8_t>(i);
    palette[static_cast<size_t>(i)] = {v, v, v};
  }
  const std::string headers = bmp_headers(layout, palette);
  image.bytes(headers.data(), headers.size());
  // The palette has already gone out in one piece with the headers; this loop only moves the
  // console counter.
  for (int32_t i = 1; i <= 254; ++i) io.out.progress({i}, 254);

  // The time matrix back from its text form.
  for (int32_t row = 1; row <= kSide; ++row) {
    // Values come one at a time, row by row, into a grid indexed from 1.
    for (int32_t col = 1; col <= kSide; ++col) m_vrem.read({pixels[row][col]});
  }

  // Pixels, bottom row first: time-matrix row 1 is the top of the picture.
  std::array<uint8_t, kRowBytes> bytes{};
  for (int32_t row = kSide; row >= 1; --row) {
    for (int32_t col = 1; col <= kSide; ++col) {
      // Column 1 lands in byte 0 and column 622 in byte 621; bytes 622 and 623 keep their initial
      // zero and pad each row. Only the low 8 bits of a cell are kept.
      bytes[static_cast<size_t>(col - 1)] = static_cast<uint8_t>(pixels[row][col] & 0xFF);
    }
    image.bytes(bytes.data(), bytes.size());
    io.out.progress({"i=", row}, kSide);
  }

  // The time matrix has had its last reader.
  m_vrem.close_delete();
  image.close_keep();
  report.close_keep();
}

}  // namespace nl
