// The words for people about every stop, every I/O failure and every
// finding of the check: one table, keyed by the finding's kind (and, for a
// stop without a finding, by its console line), and the renderings of it.
// All texts are UTF-8; the caller shows them in the console's encoding.
#pragma once

#include <string>

#include "io/finding.hpp"
#include "io/record_io.hpp"

namespace nl {

// The explanation of a stop on standard error, several lines each ending in
// a line feed; empty for the user's own end of the run.
std::string explain_stop(const StopRun& stop);

// The explanation of an unchecked I/O failure, after its report.
std::string explain_failure(const IoFailure& failure);

// One line of the check for a finding (no line end): where, error or
// warning, what was found, and what to do.
std::string finding_line(const Finding& f);

// True when the table holds an explanation for the kind.
bool has_explanation(const std::string& kind);

}  // namespace nl
