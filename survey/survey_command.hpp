// `namelinks survey`: init, run, run-one, jobs and report, registered on the
// program's command line by the program entry.
#pragma once

namespace CLI {
class App;
}

namespace nl {

// Adds the subcommand `survey` and its own subcommands to `app`; a command
// that runs sets `status` to its exit status.
void add_survey_command(CLI::App& app, int& status);

}  // namespace nl
