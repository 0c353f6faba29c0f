// `namelinks import`: a list file ("rv-spsk-1.TXT", "rv-spsk-2.TXT") made
// from a UTF-8 table that a spreadsheet saves (TSV or CSV). The list file
// gets exactly the form the list reader takes: the header `number "title"`
// with the title in CP866 (console text), then one `name year_from year_to`
// per entry with the name in CP1251, CR LF at every line end. A table that
// cannot become such a file is refused with every reason found and nothing
// is written.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace CLI {
class App;
}

namespace nl {

// The greatest year the import writes, either sign: a whole year the lists'
// 32-bit real holds exactly and the later stages take without a stop.
constexpr int32_t kImportYearLimit = 9999999;
// The largest table read; far above any list the program can take.
constexpr size_t kImportTableLimit = 64u << 20;

// What a table is turned into.
struct ImportSettings {
  int32_t number = 1;    // the list number of the header
  std::string title;     // UTF-8; written in CP866
  int32_t capacity = 0;  // most entries (names and separators) the list may hold
  bool yo_to_e = false;  // names: ё and Ё written as е and Е
  std::string table_name = "TABLE";  // the table's file, for the commands the messages give
};

// One reason a table is refused: its line in the table (0 when it concerns
// the whole file, kTitleLine for the title) and what is wrong, in the
// language of the texts (io/texts.hpp).
constexpr int64_t kTitleLine = -1;
struct ImportProblem {
  int64_t line = 0;
  std::string text;
};

struct ImportResult {
  std::string list;                     // the list file; empty when refused
  std::vector<ImportProblem> problems;  // the first kShownProblems found
  int64_t problem_count = 0;            // all that were found
  // What is written but likely not meant (a name of Latin letters only):
  // the first kShownProblems, and how many there are.
  std::vector<ImportProblem> warnings;
  int64_t warning_count = 0;
  int32_t names = 0;
  int32_t separators = 0;
  // The table line of every entry written, in the list's order.
  std::vector<int64_t> entry_rows;
  static constexpr size_t kShownProblems = 20;
};

// Converts the bytes of a table. Never throws on any bytes (only on a
// failure to obtain memory).
ImportResult convert_table(std::string_view table, const ImportSettings& settings);

// The command as the user gives it.
struct ImportOptions {
  std::string table;
  int32_t number = 0;
  std::string title;
  std::string output;  // empty: rv-spsk-N.TXT for list number N of 1 or 2
  bool force = false;
  bool yo_to_e = false;
};

// Reads the table, converts it and writes the list file, saying on stderr
// what was written or why nothing was. Status 0 written, 1 refused.
int run_import(const ImportOptions& options);

namespace testing {
// Called once the temporary file beside the output is written, before it
// takes the output's name (nullptr: nothing).
void on_import_temp_written(void (*hook)());
}  // namespace testing

// Adds the subcommand `import` to the command line; after the parse its
// callback runs the import and sets `status`.
void add_import_command(CLI::App& app, int& status);

}  // namespace nl
