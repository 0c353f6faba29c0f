// `namelinks init [FOLDER]`: a folder made ready for a run. The four letter
// tables come from the program's share files (installed, or beside the
// program in a build tree); the parameter file, a threshold file and a short
// text of the next steps are written in the language of the texts. A file
// that is there already is never replaced.
#pragma once

#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace nl {

struct InitResult {
  std::vector<std::string> written;  // file names, in the order written
  std::vector<std::string> kept;     // there already, left as they were
  std::string failure;               // why the folder could not be made ready; empty when it was
};

// Makes `folder` (created when missing) ready for a run.
InitResult init_folder(const std::string& folder);

// The name of the text of next steps in the current language.
std::string next_steps_file_name();

// Registers `namelinks init [FOLDER]` with the command line.
void add_init_command(CLI::App& app, int& status);

}  // namespace nl
