// The words of a command line for people, for namelinks and namelinks-view
// alike: the labels of the help (CLI11 writes "Usage", "Options", ... of its
// own) and the message about a wrong command line, in the language of the
// texts (io/texts.hpp).
#pragma once

#include <string>

namespace CLI {
class App;
class Error;
}  // namespace CLI

namespace nl {

// Puts the help labels of `app` into the language of the texts; the
// subcommands made later from `app` inherit them.
void put_help_into_words(CLI::App& app);

// The group of the subcommands of `app` in the help, once they are all added;
// the checks of the options of `app` and of its subcommands say nothing in
// the help (CLI11 would add its English "INT in [0 - 9999]" to a value's
// type; the option's own words say the range).
void name_the_commands(CLI::App& app);

// What is wrong with the command line, for a parse error of CLI11.
std::string command_line_error_text(const CLI::Error& error);

}  // namespace nl
