// The body of the namelinks program: the dialogue when it is started without
// arguments, the command line otherwise.
#pragma once

#include <span>

#include "driver/command_line.hpp"

namespace nl {

// Runs the program as `main` would and returns its exit status.
// `more_commands` are the subcommands of the floors above the driver, which
// the program entry links in.
int program_main(int argc, char** argv, std::span<const AddCommand> more_commands);

}  // namespace nl
