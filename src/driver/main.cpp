// The program entry: loads the console alphabets, runs the four preparation
// stages once and then the matrix stage and the branch prompt until the user
// ends the run.
#include <cstdio>
#include <exception>
#include <string>

#include "driver/00_razvilka.hpp"
#include "io/console.hpp"
#include "io/console_screen.hpp"
#include "io/terminal.hpp"
#include "driver/stage_clock.hpp"
#include "driver/command_line.hpp"
#include "histogram/40_gistogram.hpp"
#include "links/30_ncros_r_d.hpp"
#include "lists/10_uprcod.hpp"
#include "distance/20_d_01_DL_F.hpp"
#include "matrix/50_matrica.hpp"
#include "state/working_state.hpp"
#include "tools/check.hpp"
#include "tools/explanations.hpp"

namespace {

// Words for people on standard error, after the prescribed console line or
// report.
void explain(const std::string& text) {
  if (!text.empty()) nl::say_to_person(text);
}

}  // namespace

int main(int argc, char** argv) {
  // How the console is shown (NAMELINKS_CONSOLE), decided before anything runs.
  if (int s = nl::set_up_console_from_environment(); s != 0) return s;
  if (argc > 1) return nl::run_command_line(argc, argv);

  // What the check finds in the input files, before the dialogue begins.
  try {
    explain(nl::report_before_run());
  } catch (const std::exception&) {
    // The run itself reports whatever it meets.
  }

  // The display outlives the console streams that write into it.
  nl::ConsoleScreen screen(nl::console_shown());
  nl::Io io(nl::OutFile::console(screen), nl::InFile::console(screen), nl::ConsoleAlphabets{});
  int status = 0;
  try {
    io.alphabets = nl::load_console_alphabets();
    nl::WorkingStatePtr state = nl::make_working_state();
    nl::StageClock clock;
    clock.run("10_uprcod", [&] { nl::unit_10_uprcod(*state, io); });
    clock.run("20_d_01_DL_F", [&] { nl::unit_20_d_01_DL_F(*state, io); });
    clock.run("30_ncros_r_d", [&] { nl::unit_30_ncros_r_d(*state, io); });
    clock.run("40_gistogram", [&] { nl::unit_40_gistogram(*state, io); });
    std::string answer = " ";
    for (;;) {
      clock.run("50_matrica", [&] { nl::unit_50_matrica(*state, io); });
      nl::unit_00_razvilka(io, answer);
    }
  } catch (const nl::StopRun& stop) {
    try {
      io.out.line(stop.has_text ? stop.message : std::string("Stop - Program terminated."));
      io.out.flush();
    } catch (...) {
      status = 1;
    }
    explain(nl::explain_stop(stop));
  } catch (const nl::IoFailure& failure) {
    try {
      io.out.flush();
    } catch (...) {
    }
    // The report may echo console bytes (an answer): shown as they were typed.
    nl::say_to_person("namelinks: run-time error: " + nl::console_text_as_utf8(failure.what()) +
                      "\n");
    explain(nl::explain_failure(failure));
    status = 1;
  } catch (const std::bad_alloc&) {
    nl::say_to_person("namelinks: run-time error: out of memory\n");
    status = 1;
  } catch (const std::exception& fault) {
    // An internal check that can only fail on a fault of the program itself.
    try {
      io.out.flush();
    } catch (...) {
    }
    nl::say_to_person(std::string("namelinks: internal error: ") + fault.what() + "\n");
    status = 1;
  }
  return status;
}
