/*
 * Prepares a run folder from two sources: letter tables copied from the program's share files, and
 * texts held here as constants. init_folder first makes sure of the folder, then looks for the
 * source tables, and only after that puts files in place one at a time. It reports through
 * InitResult, whose lists stay filled up to the point of a failure. add_init_command hooks this to
 * the command line: its callback runs after the parse, turns the result into one message and sets
 * the exit status.
 */
#include "tools/init_folder.hpp"

#include <CLI/CLI.hpp>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "io/terminal.hpp"
#include "io/texts.hpp"

namespace nl {

namespace fs = std::filesystem;

namespace {

// The letter tables of every run: the same in every folder.
constexpr const char* kLetterTables[] = {"azbuka-mal.TXT", "azbuka-bol.TXT", "azbuka_win.txt",
                                         "azbuka_dos.txt"};

// The parameter file: each value on the line after its '#' line, the lines
// between them comments (no quotes in them: the reader takes a quote as the
// start of a quoted value).
const char* const kParameters = N_(
    "Параметры расчёта. Каждое значение стоит в строке сразу после строки,\n"
    "которая начинается со знака #; остальные строки - пояснения.\n"
    "\n"
    "np - радиус соседства в связывающем списке: два имени, которые стоят в нём\n"
    "не дальше np позиций друг от друга внутри одного отрезка между\n"
    "разделителями, считаются просто связанными. Целое число не меньше 1,\n"
    "обычно от 1 до 5.\n"
    "# np\n"
    "1\n"
    "k - половина ширины окна: окно - это 2k+1 подряд идущих имён рабочего\n"
    "списка, и сравниваются все пары окон. Целое число от 1 до 200, обычно от 2\n"
    "до 10; окно должно помещаться в отрезки между разделителями.\n"
    "# k\n"
    "3\n"
    "AVL - среднее значение связи всех пар окон после нормировки. Гистограмма\n"
    "считает целые значения связи от 0 до 200, поэтому AVL больше 0 и не больше\n"
    "150, обычно от 20 до 100. Дробную часть отделяйте точкой.\n"
    "# AVL\n"
    "80.0\n"
    "istep - ширина полосы вокруг каждого порога в процентах от порога: пары окон\n"
    "в полосе получают класс связи 1 или 2, выше полосы - 3. Целое число от 0 до\n"
    "100, обычно от 5 до 20.\n"
    "# istep\n"
    "10\n");

// A threshold file that the matrix pass takes as it is: one threshold for
// every coincidence class, to be replaced by the thresholds read off the
// histogram.
const char* const kThresholds = N_(
    "Пороги классов совпадений для прохода матрицы связей. Одно число от 0 до 200\n"
    "после первой строки # - порог всех 21 класса. Число вне 0..200 (например -1)\n"
    "значит, что дальше идут три группы по семь порогов, каждая после своей\n"
    "строки # (классы 0-6, 7-13, 14-20). Пороги по гистограмме предлагает\n"
    "namelinks-view; namelinks-view --write-thresholds записывает их сюда.\n"
    "# один порог для всех классов\n"
    "45\n");

// Held untranslated and with bare \n, like the two texts above; init_folder passes it through tr
// and then crlf_lines. The file names and commands mentioned here have to stay in step with the
// names init_folder writes and with the program's subcommands.
const char* const kNextSteps = N_(
    "Папка готова к расчёту namelinks. Что делать дальше:\n"
    "\n"
    "1. Списки. Сохраните таблицу рабочего списка (имя, первый год, последний\n"
    "   год) как CSV или TSV в UTF-8 и выполните в этой папке\n"
    "     namelinks import ТАБЛИЦА.csv --number 1 --title \"Название\"\n"
    "   так же для связывающего списка с --number 2. Получатся rv-spsk-1.TXT\n"
    "   и rv-spsk-2.TXT.\n"
    "2. Параметры. Поправьте np, k, AVL и istep в rv-param.txt: что значит\n"
    "   каждый и какие значения обычны, сказано в самом файле.\n"
    "3. Проверка. Выполните namelinks check: он перечислит, что не так в\n"
    "   файлах, и скажет, как это исправить.\n"
    "4. Расчёт. Выполните namelinks и ответьте на вопросы: режим упрощения имён\n"
    "   (0, 1 или 2) и режим весов (1 или 2).\n"
    "5. Просмотр. Когда гистограмма готова, выполните во втором окне\n"
    "   namelinks-view и откройте страницу rvd.html; пороги запишет\n"
    "   namelinks-view --write-thresholds. Потом ответьте 1 в окне расчёта, а\n"
    "   после прохода матрицы снова выполните namelinks-view.\n"
    "\n"
    "Подробнее: namelinks --help, man namelinks, man namelinks-view.\n");

// Binary mode keeps the CR LF made by crlf_lines as it is on every platform. The stream is closed
// before its state is read because buffered bytes may reach the disk only then, so a full disk can
// first show up in close().
bool write_text(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  out.close();
  return !out.fail();
}

// Line ends of the written texts: CR LF, as every text file of a run.
std::string crlf_lines(const std::string& text) {
  // Expects bare \n in the input: "a\nb" becomes "a\r\nb", but a text that already had "\r\n"
  // would come out with "\r\r\n".
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

}  // namespace

// The name follows the language of the texts, so a later run in a language where it differs looks
// for another name and does not find the earlier file. init_folder and the closing message both
// take it from here, which keeps the message pointing at the file written.
std::string next_steps_file_name() { return tr("ПРОЧТИ.txt"); }

// Stops at the first failure without undoing anything. Files placed by then remain listed in
// written, and a repeated call finds them present, lists them under kept and goes on with the
// rest.
InitResult init_folder(const std::string& folder) {
  InitResult r;
  std::error_code ec;
  const fs::path dir(folder);
  // A missing folder is created together with its missing parents; an existing path has to be a
  // directory or a link to one, so an ordinary file of that name is refused.
  if (!fs::exists(dir, ec)) {
    fs::create_directories(dir, ec);
    if (ec) {
      r.failure = trf("папка {folder} не создаётся: {detail}",
                      {{"folder", folder}, {"detail", system_error_text(ec.value())}});
      return r;
    }
  } else if (!fs::is_directory(dir, ec)) {
    r.failure = trf("{folder}: это не папка", {{"folder", folder}});
    return r;
  }
  const std::string share = share_folder("namelinks");
  const fs::path tables = share.empty() ? fs::path() : fs::path(share) / "examples";
  // Looks for all four source tables before the first file is placed, so a missing one does not
  // leave a half-filled folder. The folder itself may already have been created by then. A table
  // is required here even when the target folder has its own copy.
  for (const char* name : kLetterTables) {
    if (!fs::is_regular_file(tables / name, ec)) {
      r.failure = trf("нет таблицы букв {file} среди файлов программы ({where}); установите "
                      "namelinks заново (cmake --install)",
                      {{"file", name}, {"where", tables.empty() ? tr("папка share не найдена")
                                                                : tables.string()}});
      return r;
    }
  }
  // Shared step for copied and generated files: make is called only when the name is free in the
  // folder. The result true means "go on", for a kept file as well as a written one; false means
  // r.failure is set and the caller must return r.
  auto place = [&](const std::string& name, const std::function<bool(const fs::path&)>& make) {
    const fs::path target = dir / name;
    // symlink_status looks at the link itself and does not follow it. A link whose target is gone
    // therefore still counts as present and is kept, where a plain exists(target) would report the
    // name as free.
    if (fs::exists(fs::symlink_status(target, ec))) {
      r.kept.push_back(name);
      return true;
    }
    if (!make(target)) {
      r.failure = trf("{file} не записывается", {{"file", target.string()}});
      return false;
    }
    r.written.push_back(name);
    return true;
  };
  for (const char* name : kLetterTables) {
    if (!place(name, [&](const fs::path& target) {
          // With copy_options::none an existing target is an error, so a file that appears after
          // the check in place is not overwritten either; copy_file then returns false and place
          // reports the failure.
          return fs::copy_file(tables / name, target, fs::copy_options::none, ec);
        }))
      return r;
  }
  const std::pair<std::string, const char*> texts[] = {
      {"rv-param.txt", kParameters},
      {"rv-porog.txt", kThresholds},
      {next_steps_file_name(), kNextSteps},
  };
  for (const auto& [name, text] : texts) {
    // Translation comes first, on the constant exactly as it is written above, and the line ends
    // are converted in its result.
    const std::string body = crlf_lines(tr(text));
    if (!place(name, [&](const fs::path& target) { return write_text(target, body); })) return r;
  }
  return r;
}

void add_init_command(CLI::App& app, int& status) {
  // Shared ownership keeps the string alive after this function returns: the option writes into it
  // during the parse and the callback reads it later. Without a FOLDER argument it stays ".".
  // status is captured by reference, so the caller's variable must outlive the parse.
  auto folder = std::make_shared<std::string>(".");
  CLI::App* cmd = app.add_subcommand(
      "init", tr("Подготовить папку к расчёту: таблицы букв, образцы rv-param.txt и rv-porog.txt, "
                 "текст о дальнейших шагах"));
  cmd->set_help_flag("-h,--help", tr("показать эту справку"));
  cmd->add_option("FOLDER", *folder, tr("папка расчёта, по умолчанию текущая; создаётся, если её нет"))
      ->type_name(tr("ПАПКА"));
  cmd->footer(tr("Уже существующие файлы не заменяются. Таблицы букв берутся из файлов\n"
                 "программы (PREFIX/share/namelinks/examples).\n"
                 "\n"
                 "Код завершения: 0 папка готова, 1 папку не удалось подготовить, 2 ошибка в\n"
                 "командной строке.\n"));
  cmd->callback([folder, &status] {
    const InitResult r = init_folder(*folder);
    std::string text;
    // Both lists hold bare file names, so the folder is put in front as the user typed it.
    for (const std::string& name : r.written)
      text += "namelinks init: " + trf("записан {file}", {{"file", (fs::path(*folder) / name).string()}}) + "\n";
    for (const std::string& name : r.kept)
      text += "namelinks init: " +
              trf("{file} уже есть, оставлен как был", {{"file", (fs::path(*folder) / name).string()}}) +
              "\n";
    // The lines collected so far are shown ahead of the reason, so the user sees which files a
    // failed run did place or keep.
    if (!r.failure.empty()) {
      say_to_person(text + "namelinks init: " + r.failure + "\n");
      status = 1;
      return;
    }
    // The folder by its absolute path: "." or "run" says little once the
    // terminal is in another folder.
    std::error_code ec;
    // Normalising drops "." and ".." parts: in /home/u, "." gives "/home/u/" and "../run" gives
    // "/home/run". If the absolute path cannot be found, the folder is shown as typed.
    fs::path ready = fs::absolute(fs::path(*folder), ec).lexically_normal();
    if (ec) ready = fs::path(*folder);
    // A path that ends in a slash has no filename, and its parent is the same path without the
    // slash: "/home/u/" becomes "/home/u". The root stays "/".
    if (!ready.has_filename() && ready.has_parent_path() && ready != ready.root_path()) ready = ready.parent_path();
    text += "namelinks init: " +
            trf("папка {folder} готова; дальнейшие шаги - в {steps}",
                {{"folder", ready.string()}, {"steps", (ready / next_steps_file_name()).string()}}) +
            "\n";
    say_to_person(text);
    status = 0;
  });
}

}  // namespace nl
