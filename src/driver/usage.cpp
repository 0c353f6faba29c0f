/*
 * Answers a command line that has arguments: help or version goes to standard output with status
 * 0, and everything else gets a short usage message on stderr with status 2. The decision rests
 * only on the argument count and the first argument; no state is kept.
 */
#include "driver/usage.hpp"

#include <cstdio>
#include <cstring>

namespace nl {

namespace {

// The text is plain ASCII, so its bytes are the same in CP866 and UTF-8 and it can be printed
// without recoding; a letter outside ASCII would break that. Its numbers depend on one another:
// thresholds 0..200 give 201 rows, classes 0-20 give 21 columns, and three groups of seven
// thresholds cover those 21 classes. Change them together.
const char* const kHelp =
    "namelinks - how strongly the stretches of a chronological list of names are\n"
    "linked with one another through their names.\n"
    "\n"
    "Usage: namelinks            (run in the folder that holds the input files)\n"
    "       namelinks --help | --version\n"
    "\n"
    "The run takes no arguments: every file has a fixed name in the working\n"
    "directory, and the dialogue (in Russian) is on the console.\n"
    "\n"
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
    "Exit status: 0 after a normal end or a stop with message, 1 after an input\n"
    "or output failure (reported on stderr), 2 for a wrong command line or a\n"
    "NAMELINKS_CONSOLE value that is not accepted.\n";

}  // namespace

// Needs argc > 1, since the last branch prints argv[1]. The result is the exit status for the
// caller to return; nothing here ends the process.
int handle_arguments(int argc, char** argv) {
  // Help counts only when it stands alone: with `--help x` argc is 3, so both matches are skipped
  // and the message below names '--help'.
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    // Written as it stands, not as a format string, so a percent sign added to the help would need
    // no escaping.
    std::fputs(kHelp, stdout);
    return 0;
  }
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::printf("namelinks %s\n", NAMELINKS_VERSION);
    return 0;
  }
  // Only the first argument is named, however many were given.
  std::fprintf(stderr,
               "namelinks: unexpected argument '%s'\n"
               "usage: namelinks   (no arguments; run it in the folder of the input files)\n"
               "       namelinks --help | --version\n",
               argv[1]);
  return 2;
}

}  // namespace nl
