// The command line of namelinks. A bare `namelinks` runs the dialogue and
// never comes here; every argument goes through one parser, so that the
// usage text, the errors and their exit status come from one place.
#pragma once

#include <span>

namespace CLI {
class App;
}

namespace nl {

// A subcommand registers itself with one of these: it adds its subcommand,
// options and help to the application, and a callback that runs the command
// after a successful parse and sets `status` to its exit status. A wrong
// command line is a CLI::ParseError (thrown by the parser, or by the callback
// as CLI::ValidationError): it ends with the usage message, status 2.
using AddCommand = void (*)(CLI::App& app, int& status);

// Parses the arguments (argc > 1) and runs what they ask for: --help and
// --version print to standard output (status 0, or 1 when that output cannot
// be written); a subcommand runs and gives its own status; a wrong command
// line is explained on stderr with status 2. `more_commands` are the commands
// of the floors above the driver (the program entry passes them), listed
// after the driver's own.
int run_command_line(int argc, char** argv, std::span<const AddCommand> more_commands = {});

}  // namespace nl
