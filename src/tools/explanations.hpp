// The words for people about every stop, every I/O failure and every
// finding of the check: one table, keyed by the finding's kind (and, for a
// stop without a finding, by its console line), and the renderings of it.
// All texts are UTF-8, in the language of the texts (io/texts.hpp); the caller shows them in the console's encoding.
#pragma once

#include <string>
#include <string_view>

#include "io/finding.hpp"
#include "io/record_io.hpp"
#include "tools/import_source.hpp"

namespace nl {

// The explanation of a stop on standard error, several lines each ending in
// a line feed; empty for the user's own end of the run.
std::string explain_stop(const StopRun& stop);

// The explanation of an unchecked I/O failure, after its report.
std::string explain_failure(const IoFailure& failure);

// One line of the check for a finding (no line end): where, error or
// warning, what was found, and what to do; for an entry of an imported list
// also the table row it came from and the import that writes it again.
std::string finding_line(const Finding& f, const ImportOrigin& origin = {});

// The report of an unchecked I/O failure: what failed on which file, and why,
// in words for people (one line, no line end).
std::string failure_report(const IoFailure& failure);

// The detail of an I/O failure (the system's words for an error number, the
// free-form reader's words) in the language of the texts.
std::string people_detail(std::string_view detail);

// The folder of the bundled example files, ending in '/'.
std::string examples_folder();

// True when the table holds an explanation for the kind.
bool has_explanation(const std::string& kind);

}  // namespace nl
