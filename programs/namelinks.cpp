// The entry of the namelinks program. The driver holds the dialogue and its
// own commands; the commands of the floors above it (the survey, which builds
// on the viewer) are linked in here, so that no floor includes one above it.
#include "driver/program.hpp"
#include "survey/survey_command.hpp"

int main(int argc, char** argv) {
  static const nl::AddCommand kMoreCommands[] = {nl::add_survey_command};
  return nl::program_main(argc, argv, kMoreCommands);
}
