/*
 * Hands the arguments after the program name to run_cli and returns its status.
 */
#include <iostream>
#include <string>
#include <vector>

#include "viewer/cli.hpp"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return nl::view::run_cli(args, std::cout, std::cerr);
}
