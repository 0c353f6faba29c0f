/*
 * Builds one CLI11 application from the driver's own command table and the commands its caller
 * passes in, parses the arguments and turns the outcome into an exit status. CLI11 reports help,
 * version and errors by throwing, so much of the work sits in the catches: help and version go
 * through print_to_stdout, errors go to stderr with the lines from usage. A subcommand runs inside
 * the parse and leaves its result in a shared status variable. Standard output is flushed and
 * checked before success is returned.
 */
#include "driver/command_line.hpp"

#include <CLI/CLI.hpp>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "io/terminal.hpp"
#include "io/texts.hpp"
#include "tools/command_texts.hpp"
#include "tools/check.hpp"
#include "tools/import_table.hpp"
#include "tools/init_folder.hpp"

namespace nl {

namespace {

// The driver's subcommands, in the order the help lists them. A new command
// of the driver's floor or below is one line here (and the include of the
// header that declares it); a command of a floor above (survey) is passed in
// by the program entry.
const std::vector<AddCommand> kCommands = {
    add_init_command,
    add_import_command,
    add_check_command,
};

// Stays the Russian source text here: N_ only marks it for translation, and run_command_line
// passes it through tr when it builds the application.
const char* const kDescription = N_(
    "namelinks - насколько тесно связаны между собой участки хронологического\n"
    "списка имён через сами имена.\n"
    "\n"
    "Запускается без аргументов в папке с входными файлами: у каждого файла\n"
    "постоянное имя в рабочей папке, диалог идёт на консоли по-русски.\n"
    "Команды (init, import, check, survey) - со своей справкой --help.\n");

// The last paragraph restates exit statuses that the code returns, for instance 2 after a parse
// error in run_command_line, 1 from print_to_stdout and 3 for a strict stop in program_main, so a
// status changed there has to be changed here too.
const char* const kFooter = N_(
    "Консоль:\n"
    "  На терминале UTF-8 просто запустите namelinks: диалог показывается в UTF-8,\n"
    "  ответы читаются в UTF-8. В канал или файл консоль пишется в CP866; расчёт\n"
    "  с файлом ответов читается так: namelinks < answers | iconv -f CP866 -t UTF-8\n"
    "  (iconv ничего не показывает до конца ввода: не для расчёта с вопросами).\n"
    "  NAMELINKS_CONSOLE=auto (по умолчанию) | cp866 | utf-8 выбирает, как\n"
    "  показывать консоль; auto - это utf-8 на терминале с локалью UTF-8 и cp866\n"
    "  в остальных случаях. Тексты для людей (stderr, справка, находки check)\n"
    "  следуют локали и в канале, и в файле.\n"
    "  Лист \"Barplot.rvd\", о котором говорит консоль, - внешняя таблица, не часть\n"
    "  namelinks: вместо неё запустите в папке namelinks-view и откройте rvd.html.\n"
    "  Имена результатов берите в кавычки: '#0001_...bmp', '$rvd0001_...txt'.\n"
    "\n"
    "Читает:\n"
    "  rv-spsk-1.TXT     рабочий список (список 1): шапка `номер \"название\"`, затем\n"
    "                    по строке `имя первый_год последний_год`; имя, которое\n"
    "                    начинается с '-', - разделитель; '_' значит пробел\n"
    "                    (namelinks import делает список из таблицы)\n"
    "  rv-spsk-2.TXT     связывающий список (список 2), в том же виде\n"
    "  azbuka-mal.TXT    33 малые буквы, по одной в строке (CP1251)\n"
    "  azbuka-bol.TXT    33 большие буквы, по одной в строке (CP1251)\n"
    "  azbuka_win.txt    66 букв в CP1251, azbuka_dos.txt - те же в CP866\n"
    "                    (перекодировка консоли; создаются пустыми, если их нет)\n"
    "  rv-param.txt      np, k, AVL, istep, каждое в строке после строки '#'\n"
    "  rv-porog.txt      пороги: после строки '#' одно значение 0..200 для всех\n"
    "                    классов совпадений, или значение вне 0..200 и затем три\n"
    "                    группы '#' по семь порогов (классы 0-6, 7-13, 14-20)\n"
    "  namelinks init ПАПКА готовит папку: таблицы букв и образцы файлов.\n"
    "\n"
    "Спрашивает:\n"
    "  режим упрощения имён (0 без упрощения, 1 гласные и согласные по группам,\n"
    "  2 остов согласных), режим весов (1 каждая замена стоит 1, 2 фонетические\n"
    "  веса), 1 - проход матрицы связей или 2 - конец (после гистограммы и после\n"
    "  каждого прохода; rv-porog.txt правьте, пока вопрос ждёт ответа).\n"
    "\n"
    "Пишет:\n"
    "  rvd.txt, $rvd<основа>.txt    сглаженная гистограмма (201 x 21 чисел)\n"
    "  #<основа>_<пороги>.bmp       чёрно-белый рисунок всех пар окон\n"
    "  @<основа>_<пороги>.bmp       серый рисунок по 620 интервалам времени\n"
    "  $<основа>_<пороги>.txt       отчёт прохода (списки, параметры, веса)\n"
    "  gist_m_y.txt, $gist_m_y<основа>_<пороги>.txt  сильные связи по расстоянию\n"
    "  temp*.txt / temp*.TXT        журналы этапов\n"
    "\n"
    "Переменные окружения:\n"
    "  NAMELINKS_THREADS=n   число рабочих потоков, целое 1..1024 (по умолчанию\n"
    "                        столько, сколько процессоров доступно расчёту по его\n"
    "                        привязке и квоте cgroup; больше сокращается до них)\n"
    "  NAMELINKS_KERNELS=auto (по умолчанию) | scalar | avx2 | avx2-fma  задаёт\n"
    "                        набор команд ядер (результаты на каждом одни и те же)\n"
    "  NAMELINKS_STRICT=1    код 3 для остановки на ошибке (не для ответа 2)\n"
    "  LANG, LC_MESSAGES, LC_ALL  язык текстов: ru (по умолчанию) или en\n"
    "\n"
    "Код завершения: 0 после обычного конца или остановки с сообщением (3 при\n"
    "NAMELINKS_STRICT=1, если ответ был не 2), 1 после ошибки ввода или вывода\n"
    "(о ней сказано в stderr) или когда папку занял другой расчёт, 2 при ошибке в\n"
    "командной строке или недопустимом значении NAMELINKS_CONSOLE,\n"
    "NAMELINKS_THREADS, NAMELINKS_KERNELS или NAMELINKS_STRICT, 130/143/129/141\n"
    "после SIGINT, SIGTERM, SIGHUP или SIGPIPE (закрыт канал консоли).\n"
    "У каждой команды своя справка --help; подробнее: man namelinks.\n");

// Writes a UTF-8 text for the user to standard output, in the console's
// shown encoding; a failed write (a full device, a closed pipe) is said on
// stderr and gives status 1.
int print_to_stdout(const std::string& utf8_text) {
  // Asks text_shown, not the console_shown that program_main gives to the dialogue's screen: as
  // the footer tells the user, help follows the locale even in a pipe or file, while the dialogue
  // does not.
  const std::string text =
      text_shown() == ConsoleShown::utf8 ? utf8_text : utf8_to_cp866(utf8_text);
  // Cleared so that a failure below is not blamed on an error left by an earlier call; a value
  // still 0 afterwards selects the message without a detail.
  errno = 0;
  // An empty text counts as written without fwrite, so such a call only flushes stdout and reports
  // failures of earlier output.
  const bool written = text.empty() || std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
  // fwrite may only fill the buffer, so a full device can first show up in fflush; ferror stays
  // set after an earlier failed write and catches that too.
  if (written && std::fflush(stdout) == 0 && !std::ferror(stdout)) return 0;
  // Saved at once, since building and printing the message can change errno.
  const int error = errno;
  say_to_person("namelinks: " +
                (error ? trf("не записывается стандартный вывод: {detail}",
                             {{"detail", system_error_text(error)}})
                       : tr("не записывается стандартный вывод")) +
                "\n");
  return 1;
}

// The usage lines of the application and of each of its subcommands.
std::string usage(const CLI::App& app) {
  std::string text = tr("вызов: namelinks            (диалог, в папке входных файлов)") + "\n" +
                     "       namelinks --help | --version\n";
  // The empty filter makes CLI11 return all registered subcommands; without an argument it would
  // give only the parsed ones. For init the line ends in "namelinks init ...   (namelinks init
  // --help)".
  for (const CLI::App* sub : app.get_subcommands({})) {
    text += "       namelinks " + sub->get_name() + " ...   (namelinks " + sub->get_name() +
            " --help)\n";
  }
  return text;
}

}  // namespace

int run_command_line(int argc, char** argv, std::span<const AddCommand> more_commands) {
  CLI::App app(tr(kDescription), "namelinks");
  put_help_into_words(app);
  app.footer(tr(kFooter));
  // CLI11 copies the help flag and the footer into a subcommand when it is created, so both are
  // set before the loops below add commands.
  app.set_help_flag("-h,--help", tr("показать эту справку"));
  app.set_version_flag("--version", std::string("namelinks ") + NAMELINKS_VERSION,
                       tr("показать номер версии"));
  app.require_subcommand(0, 1);
  // The commands get this by reference and set it during app.parse; it stays 0 if none does.
  int status = 0;
  for (AddCommand add : kCommands) add(app, status);
  for (AddCommand add : more_commands) add(app, status);
  // Comes after both loops, so that the caller's commands are there as well as the driver's own.
  name_the_commands(app);
  try {
    // The CallFor exceptions derive from CLI::ParseError, so their catches have to stand before
    // that one; otherwise --help would end as an error with status 2.
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    // Once a subcommand is parsed, help() gives that subcommand's text, so this line serves
    // "namelinks init --help" too.
    return print_to_stdout(app.help());
  } catch (const CLI::CallForAllHelp&) {
    return print_to_stdout(app.help("", CLI::AppFormatMode::All));
  } catch (const CLI::CallForVersion& version) {
    return print_to_stdout(std::string(version.what()) + "\n");
  } catch (const CLI::ParseError& error) {
    say_to_person("namelinks: " +
                  trf("ошибка в командной строке: {what}",
                      {{"what", command_line_error_text(error)}}) +
                  "\n" + usage(app));
    return 2;
  }
  // Whatever a command wrote to standard output has to have reached it.
  if (status == 0 && (std::fflush(stdout) != 0 || std::ferror(stdout))) return print_to_stdout("");
  // A command that failed keeps its own status even if stdout failed as well, because the check
  // above applies only to status 0.
  return status;
}

}  // namespace nl
