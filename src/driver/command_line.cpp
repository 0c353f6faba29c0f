#include "driver/command_line.hpp"

#include <CLI/CLI.hpp>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "io/terminal.hpp"
#include "tools/check.hpp"
#include "tools/import_table.hpp"

namespace nl {

// `namelinks survey`, defined on the floor above the viewer (survey/), whose
// objects the program links.
void add_survey_command(CLI::App& app, int& status);

namespace {

// Every subcommand registers itself with one of these: it adds its
// subcommand, options and help to the application, and a callback that runs
// the command after a successful parse and sets `status` to its exit status.
// A wrong command line is a CLI::ParseError (thrown by the parser, or by the
// callback as CLI::ValidationError): it ends with the usage message, status 2.
using AddCommand = void (*)(CLI::App& app, int& status);

// The subcommands, in the order the help lists them. A new command is one
// line here (and the include of the header that declares it).
const std::vector<AddCommand> kCommands = {
    add_import_command,
    add_check_command,
    add_survey_command,
};

const char* const kDescription =
    "namelinks - насколько тесно связаны между собой отрезки хронологического\n"
    "списка имён. Запускается без аргументов в папке с входными файлами; диалог\n"
    "идёт на консоли. Команды (import, check, survey) - со своей справкой --help.\n"
    "\n"
    "namelinks - how strongly the stretches of a chronological list of names are\n"
    "linked with one another through their names.\n"
    "\n"
    "Run without arguments in the folder that holds the input files: every file\n"
    "has a fixed name in the working directory, and the dialogue (in Russian) is\n"
    "on the console.\n";

const char* const kFooter =
    "Console:\n"
    "  On a UTF-8 terminal just run namelinks: the dialogue is shown in UTF-8 and\n"
    "  typed answers are read in UTF-8. Into a pipe or a file it writes CP866; read\n"
    "  a run from an answers file with: namelinks < answers | iconv -f CP866 -t UTF-8\n"
    "  (iconv shows nothing before its input ends: not for interactive runs).\n"
    "  NAMELINKS_CONSOLE=auto (default) | cp866 | utf-8 chooses how the console is\n"
    "  shown; auto is utf-8 on a terminal of a UTF-8 locale and cp866 elsewhere.\n"
    "  The console's \"Barplot.rvd\" is an external worksheet, not part of namelinks:\n"
    "  run namelinks-view in the folder instead and open the rvd.html it writes.\n"
    "  Quote result names in the shell: '#0001_...bmp', '$rvd0001_...txt'.\n"
    "\n"
    "Reads:\n"
    "  rv-spsk-1.TXT     the working list (list 1): header `number \"title\"`, then\n"
    "                    one `name year_from year_to` per line; a name beginning\n"
    "                    with '-' is a separator; '_' stands for a blank\n"
    "                    (namelinks import makes it from a spreadsheet table)\n"
    "  rv-spsk-2.TXT     the linking list (list 2), same format\n"
    "  azbuka-mal.TXT    the 33 small letters, one per line (CP1251)\n"
    "  azbuka-bol.TXT    the 33 capital letters, one per line (CP1251)\n"
    "  azbuka_win.txt    the 66 letters in CP1251, azbuka_dos.txt the same in CP866\n"
    "                    (console recoding; created empty when absent)\n"
    "  rv-param.txt      np, k, AVL, istep, each on the line after a '#' line\n"
    "  rv-porog.txt      thresholds: after a '#' line one value 0..200 for every\n"
    "                    class, or a value outside 0..200 and then three '#'\n"
    "                    groups of seven thresholds (classes 0-6, 7-13, 14-20)\n"
    "\n"
    "Asks for:\n"
    "  the simplification mode (0 none, 1 vowels and consonants, 2 consonants),\n"
    "  the weight mode (1 unit costs, 2 phonetic weights),\n"
    "  1 to compute the links matrix or 2 to end (after the histogram and after\n"
    "  every matrix pass; edit rv-porog.txt while the prompt waits).\n"
    "\n"
    "Writes:\n"
    "  rvd.txt, $rvd<stem>.txt      the smoothed histogram (201 x 21 counts)\n"
    "  #<stem>_<thresholds>.bmp     black-and-white image of all window pairs\n"
    "  @<stem>_<thresholds>.bmp     grey image on the 620-bucket time grid\n"
    "  $<stem>_<thresholds>.txt     the run report (lists, parameters, weights)\n"
    "  gist_m_y.txt, $gist_m_y<stem>_<thresholds>.txt  strong links by distance\n"
    "  temp*.txt / temp*.TXT        the logs of each stage\n"
    "\n"
    "Environment:\n"
    "  NAMELINKS_THREADS=n   worker threads, a whole number 1..1024 (default: the\n"
    "                        CPUs the run may use, by its affinity and cgroup\n"
    "                        quota; more than those is cut to them)\n"
    "  NAMELINKS_KERNELS=auto (default) | scalar | avx2 | avx2-fma  forces the\n"
    "                        kernels' instruction set (the same results on each)\n"
    "  NAMELINKS_STRICT=1    status 3 for a stop on a failure (not for the answer 2)\n"
    "\n"
    "Exit status: 0 after a normal end or a stop with message (3 with\n"
    "NAMELINKS_STRICT=1 unless the answer was 2), 1 after an input or output\n"
    "failure (reported on stderr) or when another run holds the folder, 2 for a\n"
    "wrong command line or a NAMELINKS_CONSOLE, NAMELINKS_THREADS,\n"
    "NAMELINKS_KERNELS or NAMELINKS_STRICT value that is not accepted,\n"
    "130/143/129/141 after SIGINT, SIGTERM, SIGHUP or SIGPIPE (the console's\n"
    "pipe closed).\n"
    "Each command has its own --help.\n";

// Writes a UTF-8 text for the user to standard output, in the console's
// shown encoding; a failed write (a full device, a closed pipe) is said on
// stderr and gives status 1.
int print_to_stdout(const std::string& utf8_text) {
  const std::string text =
      text_shown() == ConsoleShown::utf8 ? utf8_text : utf8_to_cp866(utf8_text);
  errno = 0;
  const bool written = text.empty() || std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
  if (written && std::fflush(stdout) == 0 && !std::ferror(stdout)) return 0;
  const int error = errno;
  say_to_person(
      std::string("namelinks: не записывается стандартный вывод (cannot write to standard "
                  "output)") +
      (error ? std::string(": ") + std::strerror(error) : std::string()) + "\n");
  return 1;
}

// The usage lines of the application and of each of its subcommands.
std::string usage(const CLI::App& app) {
  std::string text =
      "usage: namelinks            (the dialogue, in the folder of the input files)\n"
      "       namelinks --help | --version\n";
  for (const CLI::App* sub : app.get_subcommands({})) {
    text += "       namelinks " + sub->get_name() + " ...   (namelinks " + sub->get_name() +
            " --help)\n";
  }
  return text;
}

}  // namespace

int run_command_line(int argc, char** argv) {
  CLI::App app(kDescription, "namelinks");
  app.footer(kFooter);
  app.set_help_flag("-h,--help", "эта справка (print this help)");
  app.set_version_flag("--version", std::string("namelinks ") + NAMELINKS_VERSION,
                       "номер версии (print the version)");
  app.require_subcommand(0, 1);
  int status = 0;
  for (AddCommand add : kCommands) add(app, status);
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    return print_to_stdout(app.help());
  } catch (const CLI::CallForAllHelp&) {
    return print_to_stdout(app.help("", CLI::AppFormatMode::All));
  } catch (const CLI::CallForVersion& version) {
    return print_to_stdout(std::string(version.what()) + "\n");
  } catch (const CLI::ParseError& error) {
    say_to_person(std::string("namelinks: ошибка в командной строке (wrong command line): ") +
                  error.what() + "\n" + usage(app));
    return 2;
  }
  // Whatever a command wrote to standard output has to have reached it.
  if (status == 0 && (std::fflush(stdout) != 0 || std::ferror(stdout))) return print_to_stdout("");
  return status;
}

}  // namespace nl
