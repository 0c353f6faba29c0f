// The modes of namelinks-view. Each mode is selected by a flag of its own
// ("--png", ...; the page needs none), declares its options on a CLI::App of
// its own and runs once the command line has been parsed. The command line
// itself (which mode, usage text, errors and exit status 2) is handled in one
// place, run_cli in cli.cpp; a new mode is a file with a class like the ones
// below and one line in all_modes().
#pragma once

#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace nl::view {

struct ModeContext {
  std::ostream& out;
  std::ostream& err;
};

class Mode {
 public:
  virtual ~Mode() = default;
  // The flag that selects the mode, e.g. "--png"; empty for the default mode.
  virtual std::string flag() const = 0;
  // One line for the list of modes in the general help.
  virtual std::string summary() const = 0;
  // What the mode does, at the top of its own help.
  virtual std::string description() const = 0;
  // Declares the mode's options and positionals on `app`; the values are kept
  // in the mode object until run().
  virtual void add_options(CLI::App& app) = 0;
  // Runs the mode after a successful parse; returns the exit status (0 done,
  // 1 an input that cannot be used).
  virtual int run(ModeContext& ctx) = 0;
};

// The default mode first, then the others in the order the help lists them.
std::vector<std::unique_ptr<Mode>> all_modes();

std::unique_ptr<Mode> make_page_mode();
std::unique_ptr<Mode> make_png_mode();
std::unique_ptr<Mode> make_thresholds_mode();
std::unique_ptr<Mode> make_stretches_mode();
std::unique_ptr<Mode> make_repeats_mode();
std::unique_ptr<Mode> make_compare_mode();

}  // namespace nl::view
