// The command line of namelinks-view (kept out of main so that it can be
// run in-process by the tests).
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace nl::view {

// args without the program name. Returns the exit status: 0 done, 1 an
// input that cannot be used (message on err), 2 a wrong command line (the
// message and the usage of the mode on err).
int run_cli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace nl::view
