// The writers of the findings tables, one per format, for any row through
// its field list (findings_table.hpp):
//
// - tsv: for scripts. A header row of the stable English column names,
//   cells separated by tabs, records ended by LF, numbers with a decimal
//   point, yes/no as 1/0, UTF-8 without a byte-order mark; a tab or line
//   end inside a text becomes a blank.
// - csv: for spreadsheets, in the language of the texts. UTF-8 with a
//   byte-order mark (so that a spreadsheet does not guess another
//   encoding), records ended by CR LF, cells quoted where they hold the
//   separator, a quote or a line end (a quote doubled). Russian: column
//   headers in Russian, ";" between cells, a decimal comma, да/нет; English:
//   the column names, "," and a decimal point, yes/no. A text that begins
//   with "=", "+", "-" or "@" is written after an apostrophe, so that a
//   spreadsheet shows it rather than taking it for a formula.
// - json: one object {"table": "stretches" | "repeats", "run": {...},
//   "columns": [...], "rows": [{column: value, ...}, ...]}, numbers as
//   numbers, yes/no as true/false, "run" the run's header (lists,
//   parameters, thresholds, the table's settings and what it left out).
#pragma once

#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "viewer/findings/findings_table.hpp"
#include "viewer/texts/texts.hpp"

namespace nl::view {

enum class TableFormat { tsv, csv, json };
// "tsv", "csv" or "json"; nullopt for anything else.
std::optional<TableFormat> parse_table_format(std::string_view text);

class TableWriter {
 public:
  // `table` names the table ("stretches", "repeats"); the texts give the CSV
  // its language and headers ("col-<name>", the name itself where a column
  // has no text).
  static std::unique_ptr<TableWriter> make(TableFormat format, std::ostream& out, const Texts& texts,
                                           std::string table);
  virtual ~TableWriter() = default;
  // The header row (or the run's header and the column names).
  virtual void begin(const nlohmann::ordered_json& run, const std::vector<std::string_view>& columns) = 0;
  virtual void row(const std::vector<Cell>& cells) = 0;
  virtual void end() = 0;
};

// A whole table through a writer.
template <class Row>
void write_table(TableWriter& w, const nlohmann::ordered_json& run, const std::vector<Field<Row>>& fields,
                 const std::vector<Row>& rows) {
  w.begin(run, keys_of(fields));
  for (const Row& r : rows) w.row(cells_of(fields, r));
  w.end();
}

// The text of one cell as the TSV writes it (also the pages' plain form).
std::string tsv_cell(const Cell& cell);

}  // namespace nl::view
