#pragma once

namespace nl {

// Handles the command-line arguments (the run itself takes none): --help and
// --version print and return 0; anything else is refused with status 2.
int handle_arguments(int argc, char** argv);

}  // namespace nl
