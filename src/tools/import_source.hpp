// Where the entries of an imported list came from: `namelinks import` writes
// beside the list file a side file (the list's name and ".source") with the
// table, the command that makes the list again, and the table row of every
// entry, so that a finding on an entry can name the row to fix. The list
// itself never holds any of it. A side file whose list has changed since
// (edited by hand) is not used.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "io/finding.hpp"

namespace nl {

struct ImportSource {
  std::string table;              // the table as the import was given it
  std::string command;            // the import command that writes the list again (--force)
  std::vector<int64_t> rows;      // rows[i]: the table row of entry i + 1 (list line i + 2)
};

// "rv-spsk-1.TXT" -> "rv-spsk-1.TXT.source".
std::string import_source_name(const std::string& list_path);

// The side file's bytes for a list of `list_bytes`.
std::string format_import_source(const ImportSource& source, std::string_view list_bytes);

// The side file of the list at `list_path`, when there is one and the list
// still holds `list_bytes` as imported.
std::optional<ImportSource> read_import_source(const std::string& list_path,
                                               std::string_view list_bytes);

// Where a finding on an entry of an imported list came from: the table row
// and the command that imports the table again.
struct ImportOrigin {
  std::string table;
  int64_t row = 0;  // 0: not known
  std::string command;
};

// The origin of a finding on an entry of the list `source` is about; row 0
// when the finding is not on one of its entries.
ImportOrigin import_origin(const Finding& f, const ImportSource& source);

// The origin of a finding on a list file of the folder `folder`, read from
// the list's side file; row 0 when there is none.
ImportOrigin import_origin_in(const Finding& f, const std::string& folder);

}  // namespace nl
