// `namelinks check [FOLDER]`: every input file of a run read with the
// stages' own readers, and what they found, one line per finding, in
// Russian: errors (the run would stop or fail) and warnings (the run goes
// on, but the result is likely not what was meant). Nothing is written into
// the folder.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "io/finding.hpp"
#include "tools/import_source.hpp"

namespace CLI {
class App;
}

namespace nl {

struct CheckResult {
  std::vector<Finding> findings;
  // For each finding, the table row of an imported list's entry (row 0: none).
  std::vector<ImportOrigin> origins;
  int errors() const;
  int warnings() const;
};

// Reads the input files of the folder; never writes, never stops the
// program, whatever the files hold.
CheckResult check_folder(const std::string& folder);

// The lines of the findings, each ending in a line feed (UTF-8).
std::string finding_lines(const CheckResult& r);

// The command on a folder: prints the findings and a summary on `out` in the
// console's shown encoding; returns 0 without errors, 1 with errors.
int check_command(const std::string& folder, std::FILE* out);

// Registers `namelinks check [FOLDER]` with the command line; a wrong
// command line (more than one folder, a folder that is not there) is status
// 2 there.
void add_check_command(CLI::App& app, int& status);

// "найдено 2 ошибки, 1 предупреждение": the counts of a check, in words.
std::string summary_line(const CheckResult& r);

// The check's findings in the working folder, for standard error before a
// run begins (UTF-8); empty when there is none.
std::string report_before_run();

}  // namespace nl
