// The command line of namelinks. A bare `namelinks` runs the dialogue and
// never comes here; every argument goes through one parser, so that the
// usage text, the errors and their exit status come from one place.
#pragma once

namespace nl {

// Parses the arguments (argc > 1) and runs what they ask for: --help and
// --version print to standard output (status 0, or 1 when that output cannot
// be written); a subcommand runs and gives its own status; a wrong command
// line is explained on stderr with status 2.
int run_command_line(int argc, char** argv);

}  // namespace nl
