/*
 * Picks the most recently written pass image of a folder, settles which 21 thresholds belong to
 * it, reruns the computation from the present input files and compares the resulting link classes
 * with what the pass left on disk. Control runs from newest_pass to a PassFiles, which
 * pass_thresholds and recompute_pass take, and walk_checked then needs the results of both. The
 * pass's name ties the steps together: thresholds must rebuild it and the rerun must give its
 * first 27 characters. Failures reach the caller as FindingsError, and a mismatch that points to
 * changed inputs also carries kChangedHint.
 */
#include "io/texts.hpp"
#include "viewer/findings/findings_pass.hpp"

#include <algorithm>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

#include "io/console.hpp"
#include "io/record_io.hpp"
#include "matrix/links_table_reader.hpp"
#include "matrix/51_sviazi.hpp"
#include "viewer/pictures/png.hpp"
#include "viewer/run/input_file.hpp"
#include "viewer/run/run_folder.hpp"

namespace nl::view {
namespace {

namespace fs = std::filesystem;

// A pass reads only its thresholds anew: the lists, the alphabets and
// rv-param.txt were read once, at the start of the run that made it.
const char* const kChangedHint = N_(
    "Входные файлы (списки, алфавиты, rv-param.txt) или пороги изменены после этого прохода. Если изменены "
    "списки, алфавиты или rv-param.txt, нужен новый расчёт: запустите namelinks в этой папке заново (проход "
    "матрицы их не перечитывает, ответ 1 не поможет); если только пороги rv-porog.txt, повторите проход "
    "матрицы (ответ 1); или верните прежние файлы.");

// Tells whether a file name without its mark and extension is that of a pass. The length test
// comes first, so the fixed indexes below stay inside the string: 27 + 1 + 6 * 3 = 46.
bool pass_name_shape(const std::string& name) {
  // stem (27) "_" and six fields of three digits (or asterisks).
  if (name.size() != 46 || name[27] != '_') return false;
  for (size_t c = 28; c < 46; ++c) {
    if ((name[c] < '0' || name[c] > '9') && name[c] != '*') return false;
  }
  // newest_pass dereferences the parsed stem without testing it, so a name whose stem does not
  // parse has to be refused here.
  return parse_result_stem(std::string_view(name).substr(0, 27)).has_value();
}

// Failure is told through ok and not by the result, since a file that reads as empty gives the
// same empty string as one that cannot be read.
std::string slurp(const fs::path& p, bool& ok) {
  std::optional<std::string> bytes = read_input_file(p);
  ok = bytes.has_value();
  return bytes ? std::move(*bytes) : std::string();
}

// The thresholds give the pass's name, written as the matrix stage writes it.
bool agrees_with_name(const PassFiles& pass, const std::array<int32_t, 21>& t) {
  // The name is rebuilt and compared whole, so fields of asterisks need no case of their own. Only
  // six thresholds are in the name; a difference in the other fifteen goes unnoticed here.
  return result_file_stem_with_thresholds(pass.stem, t) == pass.name;
}

}  // namespace

// One scan keeps the best candidate so far and counts the images that have the shape of a pass.
std::optional<PassFiles> newest_pass(const fs::path& folder) {
  std::optional<PassFiles> best;
  fs::file_time_type best_time{};
  int32_t count = 0;
  std::error_code ec;
  // With an error code given, a folder that cannot be opened yields an empty range, and the result
  // is then nullopt as for a folder without passes.
  for (const auto& e : fs::directory_iterator(folder, ec)) {
    const std::string file = e.path().filename().string();
    // The mark, 46 characters of name and ".bmp" make 1 + 46 + 4 = 51, so the extension starts at
    // index 47.
    if (file.size() != 51 || file[0] != '#' || file.substr(47) != ".bmp") continue;
    const std::string name = file.substr(1, 46);
    if (!pass_name_shape(name)) continue;
    ++count;
    // When the time cannot be read the library returns the smallest file time, so such an image
    // loses to one whose time is known.
    const fs::file_time_type t = fs::last_write_time(e.path(), ec);
    // best is tested first, so the initial best_time is not compared with anything. On equal times
    // the smaller name is passed over, which makes the choice independent of the directory's
    // order.
    if (best && (t < best_time || (t == best_time && name < best->name))) continue;
    PassFiles p;
    p.folder = folder;
    p.name = name;
    p.stem = *parse_result_stem(std::string_view(name).substr(0, 27));
    p.bw_image = e.path();
    // The grey image and the report are only named here, not looked for; pass_thresholds copes
    // with a report that is not there.
    p.grey_image = folder / ("@" + name + ".bmp");
    p.report = folder / ("$" + name + ".txt");
    best = p;
    best_time = t;
  }
  // Set after the loop, because best is replaced as a whole whenever a newer image turns up.
  if (best) best->passes_in_folder = count;
  return best;
}

// Tries the report first and the folder's threshold file second; origin is written only when a
// source has been accepted.
std::array<int32_t, 21> pass_thresholds(const PassFiles& pass, std::string& origin) {
  bool ok = false;
  const std::string report = slurp(pass.report, ok);
  if (ok) {
    // A report that does not parse, or whose thresholds give another name, is treated like a
    // missing one: control falls through to rv-porog.txt.
    if (auto t = thresholds_of_report(report); t && agrees_with_name(pass, *t)) {
      origin = pass.report.filename().string();
      return *t;
    }
  }
  const fs::path porog = pass.folder / "rv-porog.txt";
  std::array<int32_t, 21> t{};
  try {
    // Read whole first: a FIFO or a device there is refused, not waited for.
    std::optional<std::string> bytes = read_input_file(porog);
    // Thrown only to reach the IoFailure handler below, so an unreadable file gets the same
    // message as one that fails to open.
    if (!bytes) throw IoFailure("open", porog.string(), "cannot be read");
    InFile in = InFile::memory(std::move(*bytes), porog.string());
    t = read_threshold_file(in).thresholds;
  } catch (const StopRun&) {
    throw FindingsError(words(nl::trf("{file}: файл порогов не читается, а отчёта прохода {report} нет или он повреждён.",
                                      {{"file", porog.string()}, {"report", pass.report.filename().string()}})));
  } catch (const IoFailure&) {
    throw FindingsError(words(nl::trf("{file}: нет файла порогов, а отчёта прохода {report} нет или он повреждён.",
                                      {{"file", porog.string()}, {"report", pass.report.filename().string()}})));
  }
  // The file belongs to the folder and not to one pass, so it may hold the thresholds of a later
  // pass or of an edit; there is no further source to fall back on.
  if (!agrees_with_name(pass, t)) {
    throw FindingsError(words(nl::trf("{file}: пороги в файле не те, что в имени прохода {pass}, а отчёта прохода нет "
                                      "или он повреждён.",
                                      {{"file", porog.string()}, {"pass", pass.name}})));
  }
  origin = "rv-porog.txt";
  return t;
}

Recomputation recompute_pass(const PassFiles& pass, bool keep_link_inputs) {
  try {
    Recomputation run = Recomputation::run(pass.folder.string(), pass.stem, keep_link_inputs);
    const std::string stem = run.stem();
    // The rerun takes its modes from the old stem but its data from the files as they are now, so
    // a stem that comes out different shows that the inputs no longer belong to this pass.
    if (stem != pass.name.substr(0, 27)) {
      throw FindingsError(words(nl::trf("{image}: по нынешним входным файлам результаты назывались бы {stem}, а не "
                                        "{name}.",
                                        {{"image", pass.bw_image.string()}, {"stem", stem}, {"name", pass.name.substr(0, 27)}}) +
                                "\n" + nl::tr(kChangedHint)));
    }
    return run;
  } catch (const RecomputeError& e) {
    throw FindingsError(words(nl::trf("не удалось пересчитать проход: {why}", {{"why", e.words.ru}})));
  }
}

// The image is loaded and its shape checked before the walk starts, so these errors come before
// on_row is called. Differences found during the walk are gathered and thrown at the end.
void walk_checked(const PassFiles& pass, const Recomputation& run,
                  const std::array<int32_t, 21>& thresholds,
                  const std::function<void(const StrongRow& row)>& on_row,
                  std::span<const std::array<int32_t, 21>> count_sets, PairClassCounts* counts) {
  const std::string bw_name = pass.bw_image.string();
  bool ok = false;
  const std::string bytes = slurp(pass.bw_image, ok);
  if (!ok) throw FindingsError(words(nl::trf("{file}: файл не читается.", {{"file", bw_name}})));
  IndexedImage bw;
  try {
    bw = read_bmp(bytes, bw_name);
  } catch (const ImageError& e) {
    throw FindingsError(words(e.words.ru + "\n" + nl::trf("{file}: изображение повреждено.", {{"file", bw_name}})));
  }
  const int32_t n = run.n();
  // The pixel arithmetic below relies on one bit per pixel and n rows of n columns, and the colour
  // test on a palette with an entry 0.
  if (bw.bits != 1 || bw.width != n || bw.height != n || bw.palette.size() < 2) {
    throw FindingsError(words(nl::trf("{file}: это не чёрно-белое изображение {n} x {n} точек, какое дал бы нынешний "
                                      "рабочий список.",
                                      {{"file", bw_name}, {"n", std::to_string(n)}}) +
                              "\n" + nl::tr(kChangedHint)));
  }
  // Either palette order is accepted: when entry 0 is black a 0 bit means black, otherwise a 1 bit
  // does.
  const bool zero_is_black = bw.palette[0] == std::array<uint8_t, 3>{0, 0, 0};
  const size_t stride = bw.bytes_per_row();
  // Rows and columns count from 1, and the leftmost pixel is the highest bit of its byte. Column
  // 10 is in byte 9 / 8 = 1 under shift 7 - 9 % 8 = 6, the second bit from the top.
  auto black = [&](int32_t p, int32_t q) {
    const uint8_t byte = bw.rows[size_t(p - 1) * stride + size_t(q - 1) / 8];
    const bool bit = (byte >> (7 - (q - 1) % 8)) & 1;
    return bit != zero_is_black;
  };

  // The links table, when a pass left it behind.
  const fs::path sviazi = pass.folder / "sviazi.txt";
  // Declared before the reader that is built on it, so that the reader is destroyed first.
  std::optional<IntegerRecordFile> table_file;
  std::unique_ptr<LinksTableReader> table;
  std::error_code ec;
  if (fs::exists(sviazi, ec)) {
    try {
      table_file.emplace(IntegerRecordFile::open_old(sviazi.string()));
      table = std::make_unique<LinksTableReader>(*table_file);
    } catch (const IoFailure& e) {
      throw FindingsError(words(nl::trf("{file}: файл не читается: {why}", {{"file", sviazi.string()}, {"why", e.what()}})));
    }
  }
  // One slot more than there are columns, so that column q is cells[q]; slot 0 is not used.
  std::vector<uint8_t> cells(size_t(n) + 1);

  int64_t differences = 0;
  Words first;
  // Only the first difference is put into words (the others are counted).
  auto differ = [&](auto&& what) {
    if (differences++ == 0) first = what();
  };
  const int32_t N = run.window_starts();
  int32_t rows = 0;
  // Reads the table's next row, whatever p says, so it has to be called exactly once for each row,
  // in order from 1 to n. Without a table it does nothing.
  auto check_table_row = [&](int32_t p, std::span<const uint8_t> row) {
    if (!table) return;
    try {
      table->next_cells(cells.data() + 1, n);
    } catch (const IoFailure& e) {
      throw FindingsError(words(nl::trf("{file}: файл повреждён: {why}", {{"file", sviazi.string()}, {"why", e.what()}})));
    } catch (const StopRun& e) {
      throw FindingsError(words(nl::trf("{file}: файл повреждён: {why}", {{"file", sviazi.string()}, {"why", e.message}})));
    }
    for (int32_t q = 1; q <= n; ++q) {
      // A row's classes start at the diagonal: for p = 5, column 7 is row[2]. Columns before p,
      // columns after N and rows given as an empty span are expected to hold 0.
      const int32_t expected = (q >= p && q <= N && !row.empty()) ? row[size_t(q - p)] : 0;
      if (cells[size_t(q)] != expected) {
        differ([&] {
          const std::string at = sviazi.filename().string() + ", ";
          return words(at + nl::trf("строка {row}, столбец {column}: класс {class}, пересчитан {expected}",
                                    {{"row", std::to_string(p)}, {"column", std::to_string(q)},
                                     {"class", std::to_string(cells[size_t(q)])}, {"expected", std::to_string(expected)}}));
        });
      }
    }
  };
  // A row's black pixels as the recomputed classes give them (made on the
  // walk's workers), compared with the image's row a byte at a time; only a
  // byte that differs is looked at pixel by pixel.
  const size_t row_bytes = (size_t(n) + 7) / 8;
  // Keeps only the real pixels of the last byte. For n = 10 a row takes 2 bytes and the mask is
  // 0xFF << 6 cut to 8 bits, 0xC0, the top two bits.
  const uint8_t last_mask = n % 8 == 0 ? uint8_t(0xFF) : uint8_t(0xFF << (8 - n % 8));
  run.walk_strong(thresholds, [&](const StrongRow& row) {
    const int32_t i = row.i;
    rows = i;
    const uint8_t* image_row = bw.rows.data() + size_t(i - 1) * stride;
    for (size_t b = 0; b < row_bytes && b < row.black_bits.size(); ++b) {
      // Brought to 1 for black, as in black_bits. Inverting also turns over the padding bits at
      // the row's end, which the mask on the next line removes.
      const uint8_t image_black = zero_is_black ? uint8_t(~image_row[b]) : image_row[b];
      uint8_t x = uint8_t((image_black ^ row.black_bits[b]) & (b + 1 == row_bytes ? last_mask : uint8_t(0xFF)));
      // Shifting left brings the pixels to the top bit in turn, and the loop stops once no
      // differing bit is left. Byte 1 with bit 1 is column 8 + 1 + 1 = 10.
      for (int bit = 0; x != 0; ++bit, x = uint8_t(x << 1)) {
        if (!(x & 0x80)) continue;
        const int32_t q = int32_t(b * 8) + bit + 1;
        const int32_t cls = q >= i && q <= N ? row.classes[size_t(q - i)] : 0;
        // This pixel is already known to differ, so a class that calls for black means the image
        // is white there, and the other way round.
        const bool want = cls >= 2;
        differ([&] {
          const std::string at = pass.bw_image.filename().string() + ", ";
          return words(at + nl::trf(want ? N_("строка {row}, столбец {column}: на рисунке белое, пересчитанный класс {class}")
                                         : N_("строка {row}, столбец {column}: на рисунке чёрное, пересчитанный класс {class}"),
                                    {{"row", std::to_string(i)}, {"column", std::to_string(q)}, {"class", std::to_string(cls)}}));
        });
      }
    }
    check_table_row(i, row.classes);
    // The row is handed on even when it differed, so a caller has received rows by the time the
    // exception comes and must not take them as confirmed before walk_checked returns.
    on_row(row);
  }, count_sets, counts);
  // Rows after the last one the walk delivered have no window pairs, so they must be white in the
  // image and zero in the table. If the walk delivered none, this starts at row 1.
  for (int32_t p = std::max(rows, 0) + 1; p <= n; ++p) {
    for (int32_t q = 1; q <= n; ++q) {
      if (black(p, q)) {
        differ([&] {
          const std::string at = pass.bw_image.filename().string() + ", ";
          return words(at + nl::trf("строка {row}, столбец {column}: на рисунке чёрное, а пары окон там нет",
                                    {{"row", std::to_string(p)}, {"column", std::to_string(q)}}));
        });
      }
    }
    check_table_row(p, {});
  }
  // Reached only after the remaining rows were compared too, so the number in the message covers
  // the whole image and, when present, the whole table.
  if (differences > 0) {
    const std::string folder = pass.folder.string(), image = pass.bw_image.filename().string();
    const std::string said =
        table ? nl::trnf("{folder}: пересчитанные классы связей не совпадают с изображением прохода {image} и "
                         "файлом sviazi.txt ({n} расхождение; первое: {first}).",
                         "{folder}: пересчитанные классы связей не совпадают с изображением прохода {image} и "
                         "файлом sviazi.txt ({n} расхождений; первое: {first}).",
                         differences, {{"folder", folder}, {"image", image}, {"first", first.ru}})
              : nl::trnf("{folder}: пересчитанные классы связей не совпадают с изображением прохода {image} ({n} "
                         "расхождение; первое: {first}).",
                         "{folder}: пересчитанные классы связей не совпадают с изображением прохода {image} ({n} "
                         "расхождений; первое: {first}).",
                         differences, {{"folder", folder}, {"image", image}, {"first", first.ru}});
    throw FindingsError(words(said + "\n" + nl::tr(kChangedHint)));
  }
}

}  // namespace nl::view
