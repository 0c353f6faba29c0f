// The program entry: loads the console alphabets, runs the four preparation
// stages once and then the matrix stage and the branch prompt until the user
// ends the run.
#include <cstdio>
#include <exception>
#include <cstring>
#include <string>

#include "driver/00_razvilka.hpp"
#include "io/console.hpp"
#include "driver/stage_clock.hpp"
#include "driver/usage.hpp"
#include "histogram/40_gistogram.hpp"
#include "links/30_ncros_r_d.hpp"
#include "lists/10_uprcod.hpp"
#include "distance/20_d_01_DL_F.hpp"
#include "matrix/50_matrica.hpp"
#include "parallel/heap.hpp"
#include "state/working_state.hpp"

int main(int argc, char** argv) {
  if (argc > 1) return nl::handle_arguments(argc, argv);
  nl::keep_large_blocks_out_of_the_heap();

  nl::Io io(nl::OutFile::console(), nl::InFile::console(), nl::ConsoleAlphabets{});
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
  } catch (const nl::IoFailure& failure) {
    try {
      io.out.flush();
    } catch (...) {
    }
    std::fprintf(stderr, "namelinks: run-time error: %s\n", failure.what());
    status = 1;
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "namelinks: run-time error: out of memory\n");
    status = 1;
  } catch (const std::exception& fault) {
    // An internal check that can only fail on a fault of the program itself.
    try {
      io.out.flush();
    } catch (...) {
    }
    std::fprintf(stderr, "namelinks: internal error: %s\n", fault.what());
    status = 1;
  }
  return status;
}
