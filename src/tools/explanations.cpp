/*
 * Turns a finding, a stop of the run or an input/output failure into Russian text for a person, or
 * its translation. The kind of a finding, or the console line of a stop that has no finding, is
 * the key into one constant table of message patterns; the row found is translated first and then
 * has its marks in braces filled from the finding. Stops and failures come out as a block of
 * several lines, findings of the check as one line each, and both share the helpers for places,
 * imported rows and mark filling. A key without a row gives an empty block, while a check line
 * falls back to the bare kind. A second path, used for plain failure reports, translates the
 * reader's and the system's own English words by matching their exact text. Nothing here keeps
 * state between calls.
 */
#include "tools/explanations.hpp"

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>

#include "io/terminal.hpp"
#include "io/texts.hpp"
#include "tools/display_text.hpp"
#include "tools/import_source.hpp"

namespace nl {

namespace {

// One explanation. `what` says what went wrong, `expected` what should be
// there (for the check: what to do), `example` a right record. Marks in
// braces are filled in: {file}, {record}, {value} (the value read), {1}, {2},
// ... (the finding's further values), {group} (a group of the threshold
// file, from {1}), {prompt} and {valid} (a console prompt, from {1}).
struct Explanation {
  // Compared whole and with case against a finding's kind, or against the console line of a stop.
  // Changing a key here without changing the code that sets the kind makes the explanation vanish,
  // since nothing checks the two against each other.
  std::string_view key;
  // The texts are handed to tr() through data(), which drops the length, so each must view a whole
  // string literal with its closing null and never a part of a longer string.
  std::string_view what;
  // The one-line form of the check prints this without testing whether it is there, so a new row
  // needs a remedy even where the block form could do without.
  std::string_view expected;
  // May be left empty: both output forms then drop the example altogether. It is a pattern like
  // the others, so it can hold marks, as the rows with {param_example} do.
  std::string_view example;
};

// N_ leaves the literals as they are, so that the table can be constant; the translation happens
// at output, through tr(). Besides the marks listed above, {share} gives the folder of the example
// files and {param_example} a right pair of lines for the parameter named in {1}. A row whose key
// ends in ".none" or ".first" is a variant picked by find() from the finding's values and is not a
// kind that findings need to carry. A row may use only marks that its findings fill: a missing
// value leaves a gap in the sentence.
constexpr Explanation kTable[] = {
    // --- Files that cannot be opened -------------------------------------
    {"file.missing", N_("нет файла {file} в папке расчёта"),
     N_("Положите файл {file} рядом с остальными входными файлами; имя пишется точно так, с теми "
        "же большими и малыми буквами (список составит из таблицы namelinks import, таблицы букв "
        "и образцы файлов пишет namelinks init ПАПКА)."),
     ""},

    // --- The lists: "ERROR IN RV-SPSK-n.TXT HEADER", "ERROR IN RV-SPSK-n.TXT" ---
    {"list.header", N_("первая строка (шапка) списка {1} не читается как номер и название"),
     N_("Напишите в первой строке номер списка (целое число), пробел и название списка в "
        "кавычках."),
     N_("1 \"Папы римские\"")},
    {"list.entry", N_("запись {1} списка {2} не читается: \"{value}\" не число"),
     N_("Напишите в записи имя, затем первый и последний год через пробел; пробел внутри имени "
        "пишется как \"_\"."),
     N_("Иоанн_Павел 1978 2005")},
    {"list.year_range", N_("запись {1} списка {2}: год вне допустимых пределов"),
     N_("Исправьте год: он должен быть по величине меньше 2147483648."), N_("Лин 67 76")},
    // The stop without text after the size message.
    {"list.size", N_("в списке {file} {1} записей, больше предельных {2}"),
     N_("Сократите список до {2} записей (имён и разделителей вместе)."), ""},
    // "koldif>LDIFTOTAL!(uprcod)", "koldif_1>LONGDIF!(uprcod)", "koldif_2>LDIFTOTAL!(uprcod)"
    {"list.distinct", N_("различных имён {1}, больше предельных {2} (файл {file})"),
     N_("Сократите список до {2} различных имён или выберите режим упрощения 1 или 2: они "
        "сливают похожие имена."),
     ""},
    // "List was not ordered. Program terminated."
    {"list.order",
     N_("позиция {1} рабочего списка: год {2} меньше -10000000, программа считает такой "
        "отрезок неупорядоченным"),
     N_("Исправьте год: годы должны быть не меньше -10000000."), N_("Лин 67 76")},
    // "LG: ERROR IN NSPSK-1: 2 separators together)"
    {"list.separators", N_("в рабочем списке два разделителя подряд (позиции {1} и следующая)"),
     N_("Удалите лишний разделитель: между двумя разделителями должно стоять хотя бы одно имя."),
     N_("- 308 308")},

    // --- Distances: "DamLevDist:too long name", "DamLevDist:wrong name size" ---
    {"distance.name_long", N_("имя \"{2}\" (код {1}) или сравниваемое с ним длиннее 60 букв"),
     N_("Сократите имя до 60 букв."), N_("Иоанн_Павел 1978 2005")},
    {"distance.name_size",
     N_("имя \"{2}\" (код {1}) или сравниваемое с ним начинается с пробела: в файле оно "
        "начинается с \"_\""),
     N_("Начните имя с буквы: \"_\" ставится только между словами имени."),
     N_("Иоанн_Павел 1978 2005")},

    // --- Link counting and normalisation ----------------------------------
    // "ncr >32760 (ncros)"
    {"links.ncr",
     N_("два имени связывающего списка встречаются рядом больше 32760 раз (np = {1})"),
     N_("Задайте в rv-param.txt меньший радиус np или возьмите более короткий связывающий "
        "список."),
     "1"},
    // "all links are zero !!! (1norm)"
    {"links.zero",
     N_("все связи окон равны нулю (в рабочем списке позиций: {1}, k = {2}): окна из 2k+1 "
        "позиций без разделителя не нашлось, или ни одно имя рабочего списка не похоже на "
        "имена связывающего (часто оба списка в разных кодировках), или np = 0"),
     N_("Запустите namelinks check: он покажет, что не так; нужны оба списка в CP1251, хотя бы "
        "одно окно из 2k+1 имён подряд без разделителя и np не меньше 1."),
     ""},

    // --- The parameter file rv-param.txt ----------------------------------
    {"param.missing",
     N_("после последней строки \"#\" (строка {2}) и её значения файл кончается: нет строки "
        "\"#\" для {1}, параметр {1} не задан"),
     N_("Допишите в конец строку \"#\" и под ней значение {1}: в файле четыре строки \"#\", и "
        "сразу после каждой - значение: np, k, AVL, istep по порядку."),
     "{param_example}"},
    // The same with no marker at all in the file.
    {"param.missing.none", N_("в файле нет ни одной строки, начинающейся с \"#\""),
     N_("Напишите четыре строки \"#\" и сразу после каждой значение: np, k, AVL, istep по "
        "порядку (namelinks init пишет образец rv-param.txt)."),
     "{param_example}"},
    {"param.unreadable", N_("строка не читается (незакрытая кавычка?) при поиске \"#\" для {1}"),
     N_("Закройте кавычку в этой строке или уберите её."), N_("# k: половина ширины окна")},
    {"param.value",
     N_("после строки \"#\" (строка {2}) для параметра {1} стоит \"{value}\", а не число"),
     N_("Напишите сразу после строки \"#\" строку, которая начинается со значения; пояснения "
        "пишите в самой строке \"#\"."),
     "5"},
    {"param.value_missing", N_("файл кончился сразу после строки \"#\" (строка {2}) для {1}"),
     N_("Допишите после строки \"#\" строку со значением {1}."), "5"},
    {"param.passed_over",
     N_("после строки \"#\" (строка {2}) для {1} стоит \"{value}\", а не число: подсчёт связей "
        "пропустит эту метку и возьмёт следующее значение, а нормировка остановится"),
     N_("Напишите сразу после строки \"#\" строку со значением; пояснения пишите в самой "
        "строке \"#\"."),
     "5"},
    // "k,np,AVL,istep <0 (norma)"
    {"param.negative", N_("параметр {1} = {value} меньше нуля"),
     N_("Исправьте значение: np не меньше 1, k от 1 до 200, AVL больше 0, istep от 0 до 100."),
     "5"},
    // "k > 200 is not supported (norma)"
    {"param.k_large", N_("k = {value} больше 200: окно шире 401 позиции"),
     N_("Задайте k от 1 до 200."), "5"},
    // "ERROR: k=0 ! (matr-grey)", "ERROR: k<=0 (lg)"
    {"param.k_zero", N_("k = 0: окно из одной позиции, матрица связей не строится"),
     N_("Задайте k от 1 до 200 в строке после \"# k\"."), "5"},
    // "ERROR: ismax,XNORMA =0 ! (matr-grey)"
    {"matrix.zero_norm", N_("множитель нормировки XNORMA равен нулю: в rv-param.txt AVL = 0"),
     N_("Задайте AVL больше нуля и намного меньше 200."), "20.0"},

    // --- The threshold file rv-porog.txt: "ERROR reading rv-porog.TXT (sviazi)" ---
    {"porog.marker_missing", N_("{group}: нет строки, начинающейся с \"#\""),
     N_("Напишите строку \"#\", затем число от 0 до 200 для всех классов, или число вне 0..200 "
        "и три группы по семь порогов, каждую после своей строки \"#\"."),
     N_("# пороги классов 0..6")},
    {"porog.unreadable", N_("{group}: строка не читается (незакрытая кавычка?)"),
     N_("Закройте кавычку в этой строке или уберите её."), N_("# пороги классов 0..6")},
    {"porog.value", N_("{group}, значение {2}: \"{value}\" не целое число"),
     N_("Напишите целое число от 0 до 200."), "60 55 50 50 45 45 40"},
    {"porog.value_missing", N_("{group}: файл кончился раньше значения {2} из 7"),
     N_("Допишите семь целых чисел после строки \"#\" группы."), "60 55 50 50 45 45 40"},
    // The same two for the first value, which is one number.
    {"porog.value.first", N_("{group}: \"{value}\" не целое число"),
     N_("Напишите одно целое число: от 0 до 200 - порог всех классов, другое (например -1) - за "
        "ним три группы по семь порогов."),
     N_("45 (или -1 для трёх групп)")},
    {"porog.value_missing.first", N_("{group}: файл кончился раньше этого числа"),
     N_("Допишите после первой строки \"#\" одно целое число: от 0 до 200 - порог всех классов, "
        "другое (например -1) - за ним три группы по семь порогов."),
     N_("45 (или -1 для трёх групп)")},

    // --- The matrix stage -------------------------------------------------
    {"matrix.time_axis",
     N_("ось времени не строится: годы рабочего списка идут назад через разделители"),
     N_("Расставьте отрезки рабочего списка так, чтобы годы возрастали от отрезка к отрезку."),
     ""},
    {"matrix.bucket",
     N_("в один из 620 интервалов времени попало {1} начал окон, больше 600"),
     N_("Проверьте годы: они должны распределяться по всему списку; сократите длинные участки "
        "с одинаковым годом."),
     ""},
    {"matrix.links_table", N_("таблица связей sviazi.txt повреждена"),
     N_("Не трогайте sviazi.txt во время расчёта и повторите проход матрицы."), ""},
    {"internal", N_("внутренняя ошибка программы (подробности в {file})"),
     N_("Сообщите об этом разработчикам, приложив входные файлы."), ""},
    // Stops that only a fault of the program itself can bring about, keyed
    // by their console lines.
    {"NEGATIVE COD (norma)", N_("внутренняя ошибка программы"),
     N_("Сообщите об этом разработчикам, приложив входные файлы."), ""},
    {"XNORMA out of range (norma)",
     N_("множитель нормировки XNORMA вышел за пределы чисел: AVL слишком велико или связи "
        "слишком малы"),
     N_("Задайте AVL от 1 до 100, например 20.0."), "20.0"},
    {"OTRICATELNAYA KRATNOST. STOP (ncros)", N_("внутренняя ошибка программы"),
     N_("Сообщите об этом разработчикам, приложив входные файлы."), ""},
    {"ERROR(invalid code) IN LOOP", N_("внутренняя ошибка программы"),
     N_("Сообщите об этом разработчикам, приложив входные файлы."), ""},
    {"dd_01 out of [0,1] range!!!", N_("внутренняя ошибка программы (расстояние имён вне 0..1)"),
     N_("Сообщите об этом разработчикам, приложив входные файлы."), ""},
    {"DamLevDist:too long name", N_("имя длиннее 60 букв"), N_("Сократите имя до 60 букв."), ""},
    {"DamLevDist:wrong name size",
     N_("имя начинается с пробела: в файле оно начинается с \"_\""),
     N_("Начните имя с буквы: \"_\" ставится только между словами имени."), ""},

    // --- Answers at the prompts -------------------------------------------
    {"console.answer", N_("ответ \"{value}\" на вопрос {prompt} не читается"),
     N_("Ответьте {valid}."), ""},
    {"console.end", N_("ввод кончился на вопросе {prompt}"),
     N_("Ответьте на каждый вопрос; в файле ответов напишите {valid}."), ""},

    // --- Other input and output failures -----------------------------------
    {"io.read", N_("не удалось прочитать {file}: {value}"),
     N_("Проверьте, что файл {file} есть и читается."), ""},
    {"io.write", N_("не удалось записать {file}: {value}"),
     N_("Освободите место на диске и проверьте право записи в папку расчёта; имя {file} не "
        "должно быть занято папкой."),
     ""},
    {"io.open", N_("не удалось открыть {file}: {value}"),
     N_("Проверьте право записи в папку расчёта; имя {file} не должно быть занято папкой."), ""},
    {"io.close", N_("не удалось закрыть {file}: {value}"), N_("Освободите место на диске."), ""},
    {"io.record_long",
     N_("строка {record} файла {file} длиннее 1048576 байт (1 МиБ), самой длинной строки "
        "входного файла"),
     N_("Дайте на этом месте текстовый файл с одной записью в строке (не устройство и не "
        "двоичный файл)."),
     ""},

    // --- Findings of the check ---------------------------------------------
    {"check.case", N_("файла {file} нет, но есть \"{1}\": имя отличается большими и малыми буквами"),
     N_("Переименуйте файл: mv {2} {3}"), ""},
    {"check.not_file", N_("{file} - не обычный файл (папка?), прочитать его нельзя"),
     N_("Переименуйте папку с этим именем и положите на её место обычный файл {file}."), ""},
    {"check.alphabet_missing",
     N_("нет файла {file}: русский текст диалога не будет перекодирован, а программа создаст "
        "пустой {file}"),
     N_("Скопируйте {file} из {share} рядом со списками (или создайте папку заново: namelinks "
        "init ПАПКА)."),
     ""},
    {"check.porog_missing",
     N_("нет файла порогов {file}: он нужен к ответу \"1\" после гистограммы"),
     N_("Запишите пороги в {file} до ответа \"1\" (namelinks-view --write-thresholds "
        "предлагает их)."),
     "45"},
    {"check.utf8", N_("{file} записан в UTF-8, а программа читает имена в CP1251"),
     N_("Перекодируйте файл: {1}"), ""},
    {"check.utf8_one",
     N_("{file} записан в UTF-8, а {2} - нет: ни одно имя одного списка не совпадёт с именами "
        "другого, и расчёт остановится на \"all links are zero\""),
     N_("Перекодируйте файл: {1}"), ""},
    {"check.cp866", N_("имена в {file} похожи на кодировку CP866, а программа читает CP1251"),
     N_("Перекодируйте файл: {1}"), ""},
    {"check.title_cp1251",
     N_("название списка похоже на CP1251, а оно выводится на консоль как текст CP866"),
     N_("Перекодируйте первую строку: {1}"), ""},
    {"check.letters_utf8", N_("таблица букв {file} записана в UTF-8"),
     N_("Перекодируйте файл: {1}"), ""},
    {"check.letters_code_page", N_("таблица букв {file} похожа на кодировку {1}, а нужна {2}"),
     N_("Перекодируйте файл: {3}"), ""},
    {"check.letters_short", N_("в {file} {1} записей из {2}: недостающие буквы будут чужими"),
     N_("Допишите буквы: по одной букве в строке, {2} строк."), ""},
    {"check.foreign", N_("в имени \"{value}\" (запись {1}) знаки вне таблиц букв: {2}"),
     N_("Исправьте имя (программа оставит эти знаки как есть) или таблицы букв."), ""},
    {"check.latin",
     N_("в имени \"{value}\" (запись {1}) {2}: в таблицах букв только русские буквы, при "
        "сравнении имён латинские ничего не дают"),
     N_("Замените латинскую букву русской того же вида; номер вроде I, II уберите из имени или "
        "напишите словом русскими буквами."),
     ""},
    {"check.more", N_("ещё {1} таких же находок"), N_("Исправьте их так же."), ""},
    {"check.name_cut", N_("имя длиннее 60 букв, будет обрезано до 60"),
     N_("Сократите имя до 60 букв."), ""},
    {"check.title_cut", N_("название списка длиннее 64 знаков, будет обрезано"),
     N_("Сократите название до 64 знаков."), N_("1 \"Папы римские\"")},
    {"check.years_reversed",
     N_("первый год {1} больше последнего {2}: либо годы стоят в обратном порядке (тогда {2} "
        "{1}), либо в одном из годов пропущена цифра"),
     N_("Поставьте сначала первый год, потом последний, и проверьте, что каждый написан "
        "полностью."),
     N_("Лин 67 76")},
    {"check.years_order",
     N_("первый год {1} меньше первого года предыдущей записи ({2}, строка {3}); программа "
        "переставляет записи по годам только внутри отрезка между разделителями"),
     N_("Расставьте записи по возрастанию годов или поставьте между ними разделитель."), ""},
    {"check.year_outlier",
     N_("год {1} далеко от соседей: {2} (строка {3}) и {4} (строка {5}); похоже на опечатку"),
     N_("Проверьте год по источнику."), ""},
    {"check.short_segment",
     N_("отрезок строк {1}-{2} между разделителями короче окна: имён {3}, а в окне 2k+1 = {4}; "
        "окна с этими именами не считаются"),
     N_("Соберите отрезки между разделителями не короче 2k+1 имён или задайте меньшее k."), ""},
    {"check.no_entries",
     N_("в списке {file} нет ни одной записи, только первая строка (шапка): расчёт остановится "
        "на \"all links are zero\""),
     N_("Допишите после шапки записи, по одной в строке: имя, первый и последний год "
        "(namelinks import составит список из таблицы)."),
     N_("Иоанн_Павел 1978 2005")},
    {"list.unfinished",
     N_("последняя запись списка {1} не закончена: файл кончается раньше её последнего года; "
        "расчёт молча оставит её без внимания и прочтёт только записи до неё ({3})"),
     N_("Допишите запись: имя, затем первый и последний год через пробел."), N_("Лин 67 76")},
    {"check.broken_link",
     N_("{file} - символическая ссылка на {1}, а такого файла нет (или ссылки замкнуты в круг): "
        "прочитать его нельзя"),
     N_("Удалите ссылку {file} или направьте её на существующий файл."), ""},
    {"check.no_window",
     N_("в рабочем списке нет отрезка из 2k+1 = {1} имён подряд без разделителя: все связи "
        "будут нулевые"),
     N_("Задайте меньшее k в rv-param.txt или соберите более длинные отрезки."), ""},
    {"check.distinct_mode", N_("различных имён {1} в режиме упрощения 0, больше {2}"),
     N_("Выберите при вопросе об упрощении режим {3}."), ""},
    {"check.decimal_comma",
     N_("\"{value}\": дробная часть отделена запятой, программа прочтёт {1}"),
     N_("Отделите дробную часть точкой."), "80.9"},
    {"check.np_zero", N_("np = 0: простых связей не будет, все связи окон нулевые"),
     N_("Задайте np не меньше 1."), "3"},
    {"check.avl_zero", N_("AVL = 0: проход матрицы остановится"),
     N_("Задайте AVL больше нуля и намного меньше 200."), "20.0"},
    {"check.avl_large",
     N_("AVL = {value} больше 150: связи окон нормируются к среднему AVL, а гистограмма считает "
        "значения связи только от 0 до 200, большие попадают в 200"),
     N_("Задайте AVL не больше 150, лучше намного меньше 200."), "20.0"},
    {"check.istep_large", N_("istep = {value} больше 100: полосы порогов шире самих порогов"),
     N_("Задайте istep от 0 до 100."), "10"},
    {"check.porog_comma",
     N_("\"{value}\": порог - целое число, а здесь дробная часть после запятой; программа "
        "прочтёт {1}"),
     N_("Напишите целое число без дробной части."), "{1}"},
    {"check.porog_range", N_("{group}, значение {2}: порог {value} вне 0..200"),
     N_("Задайте пороги групп от 0 до 200."), "60 55 50 50 45 45 40"},
    {"check.import_source",
     N_("эта запись пришла из таблицы {1}, строка {2}"),
     N_("Исправьте строку {2} таблицы {1} и импортируйте её снова: {3}"), ""},
};

// Walks the table from the top, so with two equal keys the later row would never be reached. The
// pointer returned goes into the constant table and stays valid for the whole run.
const Explanation* find(std::string_view key) {
  for (const Explanation& e : kTable) {
    // The whole key must match: "param.missing" does not stop at "param.missing.none", nor the
    // other way round.
    if (e.key == key) return &e;
  }
  // An unknown key is an ordinary result, not an error; each caller decides what to show instead.
  return nullptr;
}

// Declared ahead because the choice of a variant below reads the finding's values, while the body
// stands further down with the other helpers.
std::string_view arg(const Finding& f, size_t n);

// The explanation of a finding: some kinds have their own words for one
// case (the first value of the threshold file, a parameter file without any
// marker).
const Explanation* find(const Finding& f) {
  // Stays empty unless one of the two special cases applies. For example, kind "porog.value" with
  // first value "0" becomes "porog.value.first", whose words speak of one single number instead of
  // "value {2}" of a group of seven.
  std::string variant;
  if ((f.kind == "porog.value" || f.kind == "porog.value_missing") && arg(f, 1) == "0")
    variant = f.kind + ".first";
  if (f.kind == "param.missing" && arg(f, 2) == "0") variant = f.kind + ".none";
  if (!variant.empty()) {
    // A variant without a row of its own is no failure: the search goes on with the plain kind.
    if (const Explanation* e = find(std::string_view(variant))) return e;
  }
  // The explicit string_view picks the search by key; it keeps this call clearly apart from the
  // overload it stands in.
  return find(std::string_view(f.kind));
}

// Where the bundled example files are: the installed share folder (or the
// one beside the program in a build tree); "examples/" of the sources
// otherwise.
}  // namespace

// Stands outside the unnamed namespaces around it, so other sources can call it too. Both results
// end in a slash, so a file name can be appended directly.
std::string examples_folder() {
  // An empty result means that no share folder was found; the relative "examples/" then holds only
  // when read from the folder of the sources.
  const std::string share = share_folder("namelinks");
  return share.empty() ? std::string("examples/") : share + "/examples/";
}

namespace {

// A right value for a parameter of the parameter file, as the lines to write.
std::string param_example(std::string_view name) {
  // Any name other than np, k and AVL, an empty one included, falls to the value for istep. For
  // "k" the result tells the reader to write the line "# k" and under it the line "5".
  const std::string_view value = name == "np"    ? "3"
                                 : name == "k"   ? "5"
                                 : name == "AVL" ? "20.0"
                                                 : "10";
  // An empty name is replaced by "istep" here, in step with the value chosen above, so that the
  // shown marker line never lacks its parameter.
  return trf("строка \"# {name}\", под ней строка \"{value}\"",
             {{"name", std::string(name.empty() ? "istep" : name)}, {"value", std::string(value)}});
}

// Values are counted from 1, to agree with the marks {1}, {2} in the patterns. A number of 0 or
// one past the end gives an empty view instead of reading outside the vector, so callers may ask
// for a value that this kind does not carry. The view points into the finding and must not outlive
// it.
std::string_view arg(const Finding& f, size_t n) {
  return n >= 1 && n <= f.args.size() ? std::string_view(f.args[n - 1]) : std::string_view();
}

// Takes the group as the text digit the finding carries. Group "0" is not a group of thresholds
// but the single number read before them.
std::string group_name(std::string_view g) {
  if (g == "0") return tr("rv-porog.txt, первое число после первой строки \"#\"");
  if (g == "1") return tr("группа 1 (классы совпадений 0-6)");
  if (g == "2") return tr("группа 2 (классы совпадений 7-13)");
  if (g == "3") return tr("группа 3 (классы совпадений 14-20)");
  // Anything else is shown as it came, so an unexpected value stays visible in the message.
  return std::string(g);
}

// The words for one console question: `name` fits after "вопрос", "вопросе" in the patterns,
// `valid` after "Ответьте" and "напишите". A new wording has to keep to that grammar, since it is
// put into the middle of a sentence.
struct PromptWords {
  std::string_view key, name, valid;
};
// The keys are compared with the first value of a finding. Like the large table, the words are
// only marked with N_ and are translated when a mark is filled.
constexpr PromptWords kPrompts[] = {
    {"simplification_mode", N_("об упрощении имён"),
     N_("0 (без упрощения), 1 (гласные и согласные по группам) или 2 (остов согласных)")},
    {"weight_mode", N_("о весах замен"), N_("1 (каждая замена стоит 1) или 2 (фонетические веса)")},
    {"histogram_end", N_("после гистограммы"), N_("1 (проход матрицы связей) или 2 (выход)")},
    {"branch", N_("после прохода матрицы"), N_("1 (ещё один проход матрицы) или 2 (выход)")},
    {"size_notice", N_("после сообщения о размере списка"),
     N_("любой строкой: расчёт затем остановится")},
};
// Gives a null pointer for a key that is no prompt. That happens constantly, because filled() asks
// for every mark of every kind of finding, whatever its first value means.
const PromptWords* prompt_of(std::string_view key) {
  for (const PromptWords& p : kPrompts) {
    if (p.key == key) return &p;
  }
  return nullptr;
}

// Console answers and list headers (their titles) are console text; the
// rest of the input files are read as CP1251.
CodePage page_of(const Finding& f) {
  // The choice holds for the value, the further values and the record text of a finding alike. It
  // matters only for bytes that are not valid UTF-8: shown_text passes valid UTF-8 through
  // unchanged, so words already made in UTF-8 survive either page.
  return f.file == "console" || f.kind == "list.header" ? CodePage::cp866 : CodePage::cp1251;
}

// The values a finding carries are made by the program: shown whole. A
// value read is shown by its first 64 characters, like the error report.
constexpr size_t kWhole = static_cast<size_t>(-1);
// Counted in characters shown, not bytes: a Cyrillic letter in UTF-8 takes two bytes but counts
// once. Longer values end in "...".
constexpr size_t kValueShown = 64;

// Replaces the marks in one pass from left to right. Text put in for a mark is appended to the
// result and not looked at again, so a name or value from an input file that holds "{1}" is shown
// as it stands. The pattern must be translated before it comes here, because afterwards it no
// longer matches any text of the translations. With group "2" and second value "5", "{group}, ...
// {2}" yields the words for group 2, then 5.
std::string filled(std::string_view pattern, const Finding& f) {
  std::string out;
  for (size_t i = 0; i < pattern.size();) {
    if (pattern[i] != '{') {
      out.push_back(pattern[i++]);
      continue;
    }
    // Searched from the opening brace, so a stray closing brace earlier in the pattern is ordinary
    // text and was copied already.
    const size_t close = pattern.find('}', i);
    // A brace that is never closed is no mark: the rest of the pattern is kept literally and the
    // loop ends.
    if (close == std::string_view::npos) {
      out.append(pattern.substr(i));
      break;
    }
    // The name between the braces. With "{file}" at position 0 the closing brace is at 5, and 5 -
    // 0 - 1 gives the four characters of "file".
    const std::string_view mark = pattern.substr(i + 1, close - i - 1);
    // Moved on before the mark is filled, so that every branch below, the one for unknown marks
    // too, goes on behind the closing brace and the loop cannot stall.
    i = close + 1;
    // Null for findings that are not about a prompt. The branches for {prompt} and {valid} test
    // it: the first then shows the raw value, the second shows nothing.
    const PromptWords* p = prompt_of(arg(f, 1));
    // The order of the branches does not matter except for the last: a mark is a known word or one
    // digit from 1 to 9. Whatever fits neither, {0} and {10} included, is put back with its
    // braces, which makes a misspelt mark visible in the output. A tenth value of a finding
    // therefore cannot be shown.
    if (mark == "file") out += f.file;
    else if (mark == "share") out += examples_folder();
    else if (mark == "record") out += std::to_string(f.record);
    else if (mark == "value") out += shown_text(f.value, page_of(f), kValueShown);
    else if (mark == "group") out += group_name(arg(f, 1));
    else if (mark == "prompt") out += p ? tr(p->name.data()) : std::string(arg(f, 1));
    else if (mark == "valid") out += p ? tr(p->valid.data()) : "";
    else if (mark == "param_example") out += param_example(arg(f, 1));
    else if (mark.size() == 1 && mark[0] >= '1' && mark[0] <= '9')
      out += shown_text(arg(f, static_cast<size_t>(mark[0] - '0')), page_of(f), kWhole);
    else out += std::string("{") + std::string(mark) + "}";
  }
  return out;
}

// "rv-porog.txt, строка 4: \"60 55 O\"" or "rv-porog.txt".
std::string place_of(const Finding& f, bool with_text) {
  // Record 0 means that no line is known; the place is then just the file, or just the console.
  // Input typed at the console has no file name to show, so it gets words of its own.
  const std::string record = std::to_string(f.record);
  std::string where =
      f.file == "console"
          ? (f.record > 0 ? trf("ответ с консоли, строка ввода {n}", {{"n", record}})
                          : tr("ответ с консоли"))
          : (f.record > 0 ? trf("{file}, строка {n}", {{"file", f.file}, {"n", record}}) : f.file);
  // The line itself is cut at the default length of shown_text, longer than the limit for a value,
  // and control bytes come out as \xNN, so a damaged record cannot break up the report.
  if (f.record > 0 && with_text) where += ": \"" + shown_text(f.text, page_of(f)) + "\"";
  return where;
}

// Where an entry of an imported list came from, and how to make the list
// again from the corrected table.
std::string origin_words(const ImportOrigin& o) {
  // A fragment without a capital or a full stop, as both callers join it to the place or the
  // sentence before it with "; ".
  return trf("запись пришла из таблицы {table}, строка {row}",
             {{"table", o.table}, {"row", std::to_string(o.row)}});
}
std::string reimport_words(const ImportOrigin& o) {
  // Begins a sentence but carries no full stop: the block form puts it on a line of its own, and
  // the one-line form adds the stop itself. The row and table are named again because the remedy
  // is in the table: a change made only in the list is lost when the list is imported anew.
  return trf("Список составлен командой namelinks import: исправьте строку {row} таблицы {table} "
             "и запишите список заново: {command}",
             {{"table", o.table}, {"row", std::to_string(o.row)}, {"command", o.command}});
}

// Builds the block for a stop or a failure, each line ended by a line feed: what happened, where,
// how to import again, the remedy, an example. Lines without content are left out. The headline
// goes directly before the sentence, so it has to bring its own trailing space or be empty.
std::string lines_for(const std::string& headline, const Finding& f, const Explanation& e) {
  std::string out = "namelinks: " + headline + filled(tr(e.what.data()), f) + "\n";
  // Looked up in the working folder, where the run reads its lists; row 0 means that the finding
  // is not about an imported entry. The check goes another way and hands the origin to
  // finding_line.
  const ImportOrigin origin = import_origin_in(f, ".");
  // A stop known only by its console line comes with an empty finding, and so has no place to
  // name.
  if (!f.file.empty()) {
    out += "  " + trf("Где: {place}", {{"place", place_of(f, true)}});
    if (origin.row > 0) out += "; " + origin_words(origin);
    out += "\n";
  }
  if (origin.row > 0) out += "  " + reimport_words(origin) + "\n";
  // Translated first, filled second, as for the headline sentence; the finished remedy then goes
  // into the outer sentence as one value.
  if (!e.expected.empty())
    out += "  " + trf("Как исправить: {remedy}", {{"remedy", filled(tr(e.expected.data()), f)}}) +
           "\n";
  if (!e.example.empty())
    out += "  " +
           trf("Пример правильной записи: {example}",
               {{"example", filled(tr(e.example.data()), f)}}) +
           "\n";
  return out;
}

}  // namespace

// Asks by the plain key, so it does not choose variants: it answers for the kind as written, and
// also for a full variant key such as "param.missing.none".
bool has_explanation(const std::string& kind) { return find(kind) != nullptr; }

std::string explain_stop(const StopRun& stop) {
  // A stop without a finding is known by its console line.
  const Explanation* e = stop.why.empty() ? find(std::string_view(stop.message)) : find(stop.why);
  // Empty means "nothing to explain" and leaves the caller to report the stop in some other way.
  if (e == nullptr) return "";
  return lines_for(tr("расчёт остановлен: "), stop.why, *e);
}

std::string explain_failure(const IoFailure& failure) {
  // A copy, because the finding may have to be built here while the failure itself stays
  // unchanged.
  Finding f = failure.why;
  // Only a failure without a finding of its own is described from its operation, file and detail.
  // "write" becomes the kind "io.write"; an operation without such a row ends in an empty result
  // below.
  if (f.empty()) {
    f.kind = "io." + failure.operation;
    f.file = failure.file;
    // Already in the language of the texts and in UTF-8, so it passes through {value} unchanged,
    // apart from the cut to 64 characters.
    f.value = people_detail(failure.detail);
    // An input file that is not there.
    if (failure.operation == "open" && failure.detail == std::strerror(ENOENT)) {
      // Replaces the kind set just above, so that the reader is told to supply the file instead of
      // being told about access rights. Only "open" counts: the same detail on another operation
      // keeps its "io." kind. The comparison is by text, so it holds only for a detail worded
      // exactly as strerror words it now.
      f.kind = "file.missing";
    }
  }
  const Explanation* e = find(f);
  if (e == nullptr) return "";
  // No headline here: the sentence from the table stands alone after the program's name.
  return lines_for("", f, *e);
}

// One line without a line feed, in the order place, severity, what was found, the record, the
// table row, the remedy, the example, the new import. The severity comes from the finding and not
// from the table, so one kind can be an error in one case and a warning in another. The origin is
// given by the caller, with row 0 for none.
std::string finding_line(const Finding& f, const ImportOrigin& origin) {
  const Explanation* e = find(f);
  std::string out = place_of(f, false) + ": " + (f.error ? tr("ошибка: ") : tr("предупреждение: "));
  // A kind without a row still gives a usable line with its place and severity, followed by the
  // bare key, so no finding gets lost.
  if (e == nullptr) return out + f.kind;
  out += filled(tr(e->what.data()), f);
  // The record read, unless it is the value already shown.
  if (f.record > 0 && !f.text.empty() && rtrim(f.text) != f.value) {
    // Trailing blanks are taken off for the comparison only; the record is shown as it was read.
    out += trf("; строка: \"{text}\"", {{"text", shown_text(f.text, page_of(f))}});
  }
  if (origin.row > 0) out += "; " + origin_words(origin);
  out += ". " + trf("Как исправить: {remedy}", {{"remedy", filled(tr(e->expected.data()), f)}});
  if (!e->example.empty())
    out += " " + trf("Пример: {example}", {{"example", filled(tr(e->example.data()), f)}});
  // The examples in the table end without a full stop, so one is set before the next sentence;
  // straight after a remedy a space is enough.
  if (origin.row > 0) out += (e->example.empty() ? " " : ". ") + reimport_words(origin) + ".";
  return out;
}

// Only the text of a failure is at hand, not its number, so everything is recognised by its
// wording: system messages first, then the reader's fixed phrases, then those with a value inside.
// A phrase changed at its source is no longer recognised here and falls through to the last line
// untranslated.
std::string people_detail(std::string_view detail) {
  // The words of the system for an error number, as strerror gives them.
  for (int e = 1; e < 134; ++e) {
    // Compared at once, before the next call of strerror may overwrite its buffer. The first
    // number with this wording wins, and numbers beyond 133 are not tried.
    if (detail == std::strerror(e)) return system_error_text(e);
  }
  // The reader's own words.
  if (detail == "end of file") return tr("файл кончился");
  if (detail == "out of memory") return tr("не хватает памяти");
  if (detail == "file is not open") return tr("файл не открыт");
  if (detail == "quoted value without its closing quote") return tr("кавычка не закрыта");
  if (detail == "a FIFO (named pipe), not a regular file")
    return tr("это именованный канал (FIFO), а не обычный файл");
  // Reached only when strerror words this error differently, for example in another locale; the
  // fixed English text is then still understood.
  if (detail == "No such file or directory") return system_error_text(ENOENT);
  // Gives the text between a fixed beginning, which itself ends in an opening quote, and the
  // closing quote at the very end. "cannot convert '12x'" has 20 characters and the beginning 16,
  // so 20 - 16 - 1 = 3 are taken: 12x.
  auto quoted = [&](std::string_view head) -> std::optional<std::string> {
    // The length test demands one character beyond the beginning. Without it, a detail that is
    // just the beginning would have its opening quote taken for the closing one, and the length
    // computed below would go under zero.
    if (detail.substr(0, head.size()) != head || detail.size() < head.size() + 1 ||
        detail.back() != '\'')
      return std::nullopt;
    return std::string(detail.substr(head.size(), detail.size() - head.size() - 1));
  };
  // A value cut short ends in "... (N bytes in all)".
  auto value_shown = [](std::string v) {
    // The last occurrence, because the value itself may contain the same characters further to the
    // front.
    const size_t cut = v.rfind("... (");
    const std::string tail = " bytes in all)";
    // Both ends must fit, otherwise the text is an ordinary value and is shown whole. The ending
    // holds no opening bracket, so the match found above lies entirely before it and the
    // subtraction below cannot go under zero.
    if (cut != std::string::npos && v.size() > tail.size() &&
        v.compare(v.size() - tail.size(), tail.size(), tail) == 0) {
      // What stands between "... (" and the ending. For "abc... (900 bytes in all)" the cut is 3
      // and the length 25, so 25 - 14 - 3 - 5 = 3 characters from position 8 are taken: 900.
      const std::string bytes = v.substr(cut + 5, v.size() - tail.size() - cut - 5);
      // Only the value goes through the conversion; the count is set anew in the language of the
      // texts, passed as a number so that the word after it can agree with it.
      v = console_text_as_utf8(v.substr(0, cut)) + "... (" +
          trnf("всего {n} байт", "всего {n} байт", std::atoll(bytes.c_str()), {}) + ")";
      return v;
    }
    return console_text_as_utf8(v);
  };
  if (auto v = quoted("cannot convert '"))
    return trf("\"{value}\" не число", {{"value", value_shown(*v)}});
  if (auto v = quoted("zero repeat count in '"))
    return trf("нулевой счёт повторов в \"{value}\"", {{"value", value_shown(*v)}});
  if (detail.substr(0, 7) == "record " && detail.find(" is longer than ") != std::string_view::npos) {
    // The digits from position 7 to the next space: in "record 12 is longer than ..." that space
    // is at 9, which leaves 12.
    const std::string record(detail.substr(7, detail.find(' ', 7) - 7));
    // The limit is taken from the program's own constant and not read back from the message.
    return trf("строка {n} длиннее {limit} байт, самой длинной строки входного файла",
               {{"n", record}, {"limit", std::to_string(kMaxRecordBytes)}});
  }
  // Unknown words stay in their own language and are only brought into UTF-8, so no detail is
  // dropped.
  return console_text_as_utf8(detail);
}

// A single sentence for any failure, without remedy or table, so unlike explain_failure it always
// has something to say. It carries no line feed.
std::string failure_report(const IoFailure& failure) {
  const std::string detail = people_detail(failure.detail);
  const std::string file =
      failure.file == "console" ? tr("консоль") : console_text_as_utf8(failure.file);
  // The patterns are only marked here and are translated by trf below, once the choice is made. An
  // operation not in the chain gets the general wording.
  const char* text = failure.operation == "open"    ? N_("не открывается {file}: {detail}")
                     : failure.operation == "read"  ? N_("не читается {file}: {detail}")
                     : failure.operation == "write" ? N_("не записывается {file}: {detail}")
                     : failure.operation == "close" ? N_("не закрывается {file}: {detail}")
                                                    : N_("ошибка {file}: {detail}");
  // The inner sentence is finished first and goes into the outer one as a plain value.
  return trf("ошибка при выполнении: {what}",
             {{"what", trf(text, {{"file", file}, {"detail", detail}})}});
}

}  // namespace nl
