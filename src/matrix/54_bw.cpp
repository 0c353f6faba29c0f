#include "matrix/54_bw.hpp"

#include <string>
#include <vector>

#include "io/record_io.hpp"
#include "histogram/result_file_stem.hpp"
#include "matrix/bmp.hpp"
#include "matrix/cell_rows.hpp"
#include "matrix/links_table_reader.hpp"

namespace nl {

void unit_54_bw(WorkingState& state, Io& io) {
  const MatrixTables& mx = state.matrix;
  TimeMatrixTables& img = state.images;

  // The image name, from the stem with the first six thresholds.
  const StemFields fields = stem_fields(state, mx.matrix_k, mx.matrix_np);
  const std::string stem = stem_through_scratch(
      io.files, "temp54.txt", result_file_stem_with_thresholds(fields, mx.threshold_table));
  const std::string image_name = "#" + std::string(rtrim(stem)) + ".bmp";

  // The image and the log out, the links table in.
  io.files.check_can_replace({image_name}, {"temp-54b.txt"});
  OutFile image = io.files.result(image_name);
  IntegerRecordFile links = io.files.open_integers("sviazi.txt");
  OutFile log = io.files.log("temp-54b.txt");
  log.rec({"SUBROUTINE BW STARTED"});

  // Geometry. The working list never exceeds its capacity of 7699
  // entries, which keeps every row within the row buffer.
  const int32_t n = state.walk.working_list_length;
  const BmpLayout layout = bw_layout(n);
  const int32_t row_bytes = bw_row_bytes(n);
  echo(io.out, log, {"BW: length of a row in bytes = ", row_bytes});
  echo(io.out, log, {"Number of rows in the matrix = ", n});
  echo(io.out, log, {"Matrix file size= ", layout.file_size});

  // Headers: black is palette entry 0, white entry 1.
  const std::string headers = bmp_headers(layout, {{0, 0, 0}, {255, 255, 255}});
  image.bytes(headers.data(), headers.size());

  echo(io.out, log, {"STARTING TO PREPARE DATA FOR BW)"});

  // Pixels, links-table row by row; row p goes to buffer row n + 1 - p,
  // so the buffer is in file order (bottom image row first). The first pixel
  // of a byte is its most significant bit. Cells beyond column n stay 0, so
  // the padding bits come out white like class 0 and 1.
  LinksTableReader reader(links, log, io.out);
  std::vector<uint8_t> cells(static_cast<size_t>(row_bytes) * 8, 0);
  for (int32_t p = 1; p <= n; ++p) {
    reader.next_cells(cells.data(), n);
    uint8_t* packed = img.image_row_buffer[n + 1 - p].data();
    for (int32_t k = 0; k < row_bytes; ++k) packed[k] = pack_bw_byte(cells.data() + 8 * k);
    if (p % 10 == 0) io.out.progress({"line", p}, n);
  }

  // The rows, bottom image row first.
  echo(io.out, log, {"WRITING TO #<...>.BMP ..."});
  for (int32_t r = 1; r <= n; ++r) image.bytes(img.image_row_buffer[r].data(), row_bytes);

  // The links table has had its last reader.
  echo(io.out, log, {"BW subroutine finished"});
  log.close_keep();
  links.close_delete();
  image.close_keep();
}

}  // namespace nl
