#include "tools/explanations.hpp"

#include <array>
#include <string_view>

#include "tools/display_text.hpp"

namespace nl {

namespace {

// One explanation. `what` says what went wrong, `expected` what should be
// there (for the check: what to do), `example` a right record. Marks in
// braces are filled in: {file}, {record}, {value} (the value read), {1}, {2},
// ... (the finding's further values), {group} (a group of the threshold
// file, from {1}), {prompt} and {valid} (a console prompt, from {1}).
struct Explanation {
  std::string_view key;
  std::string_view what;
  std::string_view expected;
  std::string_view example;
};

constexpr Explanation kTable[] = {
    // --- Files that cannot be opened -------------------------------------
    {"file.missing", "нет файла {file} в папке запуска",
     "файл {file} рядом с остальными входными файлами; имя пишется точно так, с теми же "
     "большими и малыми буквами",
     ""},

    // --- The lists: "ERROR IN RV-SPSK-n.TXT HEADER", "ERROR IN RV-SPSK-n.TXT" ---
    {"list.header", "первая строка (шапка) списка {1} не читается как номер и название",
     "номер списка (целое число), пробел и название списка в кавычках", "1 \"Папы римские\""},
    {"list.entry", "запись {1} списка {2} не читается: \"{value}\" не число",
     "имя, затем первый и последний год через пробел; пробел внутри имени пишется как \"_\"",
     "Иоанн_Павел 1978 2005"},
    {"list.year_range", "запись {1} списка {2}: год вне допустимых пределов",
     "годы - числа меньше 2147483648 по величине", "Лин 67 76"},
    // The stop without text after the size message.
    {"list.size", "в списке {file} {1} записей, больше предельных {2}",
     "не больше {2} записей (имён и разделителей) в файле", ""},
    // "koldif>LDIFTOTAL!(uprcod)", "koldif_1>LONGDIF!(uprcod)", "koldif_2>LDIFTOTAL!(uprcod)"
    {"list.distinct", "различных имён {1}, больше предельных {2} (файл {file})",
     "не больше {2} различных имён; режимы упрощения 1 и 2 сливают похожие имена и "
     "уменьшают их число",
     ""},
    // "List was not ordered. Program terminated."
    {"list.order",
     "позиция {1} рабочего списка: год {2} меньше -10000000, программа считает такой "
     "отрезок неупорядоченным",
     "годы не меньше -10000000", "Лин 67 76"},
    // "LG: ERROR IN NSPSK-1: 2 separators together)"
    {"list.separators", "в рабочем списке два разделителя подряд (позиции {1} и следующая)",
     "между двумя разделителями хотя бы одно имя; лишний разделитель удалите", "- 308 308"},

    // --- Distances: "DamLevDist:too long name", "DamLevDist:wrong name size" ---
    {"distance.name_long", "имя \"{2}\" (код {1}) или сравниваемое с ним длиннее 60 букв",
     "имена не длиннее 60 букв", "Иоанн_Павел 1978 2005"},
    {"distance.name_size",
     "имя \"{2}\" (код {1}) или сравниваемое с ним начинается с пробела: в файле оно "
     "начинается с \"_\"",
     "имя начинается с буквы; \"_\" ставится только между словами имени",
     "Иоанн_Павел 1978 2005"},

    // --- Link counting and normalisation ----------------------------------
    // "ncr >32760 (ncros)"
    {"links.ncr",
     "два имени связывающего списка встречаются рядом больше 32760 раз (np = {1})",
     "меньший радиус np в rv-param.txt или более короткий связывающий список", "1"},
    // "all links are zero !!! (1norm)"
    {"links.zero",
     "все связи окон равны нулю (в рабочем списке {1} позиций, k = {2}): окна из 2k+1 "
     "позиций без разделителя не нашлось, или ни одно имя рабочего списка не похоже на "
     "имена связывающего (часто оба списка в разных кодировках), или np = 0",
     "оба списка в CP1251, хотя бы одно окно из 2k+1 имён подряд без разделителя, np не "
     "меньше 1; namelinks check показывает, что не так",
     ""},

    // --- The parameter file rv-param.txt ----------------------------------
    {"param.missing",
     "после последней строки \"#\" (строка {2}) и её значения файл кончается: нет строки "
     "\"#\" для {1}, параметр {1} не задан",
     "четыре строки \"#\", и сразу после каждой - значение: np, k, AVL, istep по порядку; "
     "допишите в конец строку \"#\" и под ней значение {1}",
     "{param_example}"},
    // The same with no marker at all in the file.
    {"param.missing.none", "в файле нет ни одной строки, начинающейся с \"#\"",
     "четыре строки \"#\", и сразу после каждой - значение: np, k, AVL, istep по порядку",
     "{param_example}"},
    {"param.unreadable", "строка не читается (незакрытая кавычка?) при поиске \"#\" для {1}",
     "строки без незакрытых кавычек", "# k: половина ширины окна"},
    {"param.value",
     "после строки \"#\" (строка {2}) для параметра {1} стоит \"{value}\", а не число",
     "сразу после строки \"#\" - строка, которая начинается со значения; пояснения пишите в "
     "самой строке \"#\"",
     "5"},
    {"param.value_missing", "файл кончился сразу после строки \"#\" (строка {2}) для {1}",
     "после строки \"#\" - строка со значением {1}", "5"},
    {"param.passed_over",
     "после строки \"#\" (строка {2}) для {1} стоит \"{value}\", а не число: счёт связей "
     "пропустит эту метку и возьмёт следующее значение, а нормировка остановится",
     "сразу после строки \"#\" - строка со значением; пояснения пишите в самой строке \"#\"",
     "5"},
    // "k,np,AVL,istep <0 (norma)"
    {"param.negative", "параметр {1} = {value} меньше нуля",
     "np не меньше 1, k от 1 до 200, AVL больше 0, istep от 0 до 100", "5"},
    // "k > 200 is not supported (norma)"
    {"param.k_large", "k = {value} больше 200: окно шире 401 позиции",
     "k от 1 до 200", "5"},
    // "ERROR: k=0 ! (matr-grey)", "ERROR: k<=0 (lg)"
    {"param.k_zero", "k = 0: окно из одной позиции, матрица связей не строится",
     "k от 1 до 200 в строке после \"# k\"", "5"},
    // "ERROR: ismax,XNORMA =0 ! (matr-grey)"
    {"matrix.zero_norm", "множитель нормировки XNORMA равен нулю: в rv-param.txt AVL = 0",
     "AVL больше нуля, намного меньше 200", "20.0"},

    // --- The threshold file rv-porog.txt: "ERROR reading rv-porog.TXT (sviazi)" ---
    {"porog.marker_missing", "{group}: нет строки, начинающейся с \"#\"",
     "строка \"#\", затем число от 0 до 200 для всех классов, или число вне 0..200 и три "
     "группы по семь порогов, каждая после своей строки \"#\"",
     "# пороги классов 0..6"},
    {"porog.unreadable", "{group}: строка не читается (незакрытая кавычка?)",
     "строки без незакрытых кавычек", "# пороги классов 0..6"},
    {"porog.value", "{group}, значение {2}: \"{value}\" не целое число",
     "ожидалось число от 0 до 200, целое", "60 55 50 50 45 45 40"},
    {"porog.value_missing", "{group}: файл кончился раньше значения {2} из 7",
     "семь целых чисел после строки \"#\" группы", "60 55 50 50 45 45 40"},
    // The same two for the first value, which is one number.
    {"porog.value.first", "{group}: \"{value}\" не целое число",
     "одно целое число: от 0 до 200 - порог всех классов, другое (например -1) - за ним три "
     "группы по семь порогов",
     "45 (или -1 для трёх групп)"},
    {"porog.value_missing.first", "{group}: файл кончился раньше этого числа",
     "одно целое число после первой строки \"#\": от 0 до 200 - порог всех классов, другое "
     "(например -1) - за ним три группы по семь порогов",
     "45 (или -1 для трёх групп)"},

    // --- The matrix stage -------------------------------------------------
    {"matrix.time_axis",
     "ось времени не строится: годы рабочего списка идут назад через разделители",
     "годы рабочего списка, возрастающие от отрезка к отрезку", ""},
    {"matrix.bucket",
     "в один из 620 отрезков времени попало {1} начал окон, больше 600",
     "годы, распределённые по всему списку; список короче или без длинных отрезков с "
     "одинаковым годом",
     ""},
    {"matrix.links_table", "таблица связей sviazi.txt повреждена",
     "не трогайте sviazi.txt во время расчёта; повторите расчёт матрицы", ""},
    {"internal", "внутренняя ошибка программы (подробности в {file})",
     "сообщите разработчикам, приложив входные файлы", ""},
    // Stops that only a fault of the program itself can bring about, keyed
    // by their console lines.
    {"NEGATIVE COD (norma)", "внутренняя ошибка программы",
     "сообщите разработчикам, приложив входные файлы", ""},
    {"XNORMA out of range (norma)",
     "множитель нормировки XNORMA вышел за пределы чисел: AVL слишком велико или связи "
     "слишком малы",
     "AVL от 1 до 100, например 20.0", "20.0"},
    {"OTRICATELNAYA KRATNOST. STOP (ncros)", "внутренняя ошибка программы",
     "сообщите разработчикам, приложив входные файлы", ""},
    {"ERROR(invalid code) IN LOOP", "внутренняя ошибка программы",
     "сообщите разработчикам, приложив входные файлы", ""},
    {"dd_01 out of [0,1] range!!!", "внутренняя ошибка программы (расстояние имён вне 0..1)",
     "сообщите разработчикам, приложив входные файлы", ""},
    {"DamLevDist:too long name", "имя длиннее 60 букв", "имена не длиннее 60 букв", ""},
    {"DamLevDist:wrong name size",
     "имя начинается с пробела: в файле оно начинается с \"_\"",
     "имя начинается с буквы; \"_\" ставится только между словами имени", ""},

    // --- Answers at the prompts -------------------------------------------
    {"console.answer", "ответ \"{value}\" на вопрос {prompt} не читается", "{valid}", ""},
    {"console.end", "ввод кончился на вопросе {prompt}",
     "ответ на каждый вопрос; в файле ответов - {valid}", ""},

    // --- Other input and output failures -----------------------------------
    {"io.read", "не удалось прочитать {file}: {value}", "читаемый файл {file}", ""},
    {"io.write", "не удалось записать {file}: {value}",
     "свободное место на диске и право записи в папку запуска; имя {file} не занято "
     "папкой",
     ""},
    {"io.open", "не удалось открыть {file}: {value}",
     "право записи в папку запуска; имя {file} не занято папкой", ""},
    {"io.close", "не удалось закрыть {file}: {value}", "свободное место на диске", ""},
    {"io.record_long",
     "строка {record} файла {file} длиннее 1048576 байт (1 МиБ), самой длинной строки входного "
     "файла",
     "текстовый файл с одной записью в строке (не устройство и не двоичный файл)", ""},

    // --- Findings of the check ---------------------------------------------
    {"check.case", "файла {file} нет, но есть \"{1}\": имя отличается большими и малыми буквами",
     "переименуйте: mv {2} {3}", ""},
    {"check.not_file", "{file} - не обычный файл (папка?), прочитать его нельзя",
     "обычный файл {file}; папку с этим именем переименуйте", ""},
    {"check.alphabet_missing",
     "нет файла {file}: русский текст диалога не будет перекодирован, а программа создаст "
     "пустой {file}",
     "скопируйте {file} из examples/ рядом со списками", ""},
    {"check.porog_missing",
     "нет файла порогов {file}: он нужен к ответу \"1\" после гистограммы",
     "запишите пороги в {file} до ответа \"1\"", "45"},
    {"check.utf8", "{file} записан в UTF-8, а программа читает имена в CP1251",
     "перекодируйте: {1}", ""},
    {"check.utf8_one",
     "{file} записан в UTF-8, а {2} - нет: ни одно имя одного списка не совпадёт с именами "
     "другого, и расчёт остановится на \"all links are zero\"",
     "перекодируйте: {1}", ""},
    {"check.cp866", "имена в {file} похожи на кодировку CP866, а программа читает CP1251",
     "перекодируйте: {1}", ""},
    {"check.title_cp1251",
     "название списка похоже на CP1251, а оно выводится на консоль как текст CP866",
     "перекодируйте первую строку: {1}", ""},
    {"check.letters_utf8", "таблица букв {file} записана в UTF-8",
     "перекодируйте: {1}", ""},
    {"check.letters_code_page", "таблица букв {file} похожа на кодировку {1}, а нужна {2}",
     "перекодируйте: {3}", ""},
    {"check.letters_short", "в {file} {1} записей из {2}: недостающие буквы будут чужими",
     "по одной букве в строке, {2} строк", ""},
    {"check.foreign", "в имени \"{value}\" (запись {1}) знаки вне таблиц букв: {2}",
     "исправьте имя (программа оставит эти знаки как есть) или таблицы букв", ""},
    {"check.latin",
     "в имени \"{value}\" (запись {1}) {2}: в таблицах букв только русские буквы, при "
     "сравнении имён латинские ничего не дают",
     "замените латинскую букву русской того же вида; номер вроде I, II уберите из имени или "
     "напишите словом русскими буквами",
     ""},
    {"check.more", "ещё {1} таких же находок", "исправьте их так же", ""},
    {"check.name_cut", "имя длиннее 60 букв, будет обрезано до 60",
     "имена не длиннее 60 букв", ""},
    {"check.title_cut", "название списка длиннее 64 знаков, будет обрезано",
     "название не длиннее 64 знаков", "1 \"Папы римские\""},
    {"check.years_reversed",
     "первый год {1} больше последнего {2}: либо годы стоят в обратном порядке (тогда {2} "
     "{1}), либо в годе потеряна цифра",
     "сначала первый год, потом последний, каждый полностью", "Лин 67 76"},
    {"check.years_order",
     "первый год {1} меньше первого года предыдущей записи ({2}, строка {3}); программа "
     "переставляет записи по годам только внутри отрезка между разделителями",
     "записи по возрастанию годов", ""},
    {"check.year_outlier",
     "год {1} далеко от соседей: {2} (строка {3}) и {4} (строка {5}); похоже на опечатку",
     "проверьте год", ""},
    {"check.short_segment",
     "отрезок строк {1}-{2} между разделителями короче окна: имён {3}, а в окне 2k+1 = {4}; "
     "окна с этими именами не считаются",
     "отрезки между разделителями не короче 2k+1 имён, или меньшее k", ""},
    {"check.no_entries",
     "в списке {file} нет ни одной записи, только первая строка (шапка): расчёт остановится "
     "на \"all links are zero\"",
     "после шапки по записи в строке: имя, первый и последний год; namelinks import составит "
     "список из таблицы",
     "Иоанн_Павел 1978 2005"},
    {"list.unfinished",
     "последняя запись списка {1} не закончена: файл кончается раньше её последнего года; "
     "расчёт молча оставит её без внимания и прочтёт только записи до неё ({3})",
     "имя, затем первый и последний год через пробел", "Лин 67 76"},
    {"check.broken_link",
     "{file} - символическая ссылка на {1}, а такого файла нет (или ссылки замкнуты в круг): "
     "прочитать его нельзя",
     "удалите ссылку {file} или направьте её на существующий файл", ""},
    {"check.no_window",
     "в рабочем списке нет отрезка из 2k+1 = {1} имён подряд без разделителя: все связи "
     "будут нулевые",
     "меньшее k в rv-param.txt или более длинные отрезки", ""},
    {"check.distinct_mode", "различных имён {1} в режиме упрощения 0, больше {2}",
     "при вопросе об упрощении выберите режим {3}", ""},
    {"check.decimal_comma",
     "\"{value}\": дробная часть отделена запятой, программа прочтёт {1}",
     "точку в дробных числах", "80.9"},
    {"check.np_zero", "np = 0: простых связей не будет, все связи окон нулевые",
     "np не меньше 1", "3"},
    {"check.avl_zero", "AVL = 0: расчёт матрицы остановится",
     "AVL больше нуля, намного меньше 200", "20.0"},
    {"check.avl_large",
     "AVL = {value} больше 150: связи окон нормируются к среднему AVL, а гистограмма считает "
     "значения связей только от 0 до 200, большие попадают в 200",
     "AVL не больше 150, намного меньше 200", "20.0"},
    {"check.istep_large", "istep = {value} больше 100: полосы порогов шире самих порогов",
     "istep от 0 до 100", "10"},
    {"check.porog_comma",
     "\"{value}\": порог - целое число, а здесь дробная часть после запятой; программа "
     "прочтёт {1}",
     "целое число без дробной части", "{1}"},
    {"check.porog_range", "{group}, значение {2}: порог {value} вне 0..200",
     "пороги групп от 0 до 200", "60 55 50 50 45 45 40"},
};

const Explanation* find(std::string_view key) {
  for (const Explanation& e : kTable) {
    if (e.key == key) return &e;
  }
  return nullptr;
}

std::string_view arg(const Finding& f, size_t n);

// The explanation of a finding: some kinds have their own words for one
// case (the first value of the threshold file, a parameter file without any
// marker).
const Explanation* find(const Finding& f) {
  std::string variant;
  if ((f.kind == "porog.value" || f.kind == "porog.value_missing") && arg(f, 1) == "0")
    variant = f.kind + ".first";
  if (f.kind == "param.missing" && arg(f, 2) == "0") variant = f.kind + ".none";
  if (!variant.empty()) {
    if (const Explanation* e = find(std::string_view(variant))) return e;
  }
  return find(std::string_view(f.kind));
}

// A right value for a parameter of the parameter file, as the lines to write.
std::string param_example(std::string_view name) {
  const std::string_view value = name == "np"    ? "3"
                                 : name == "k"   ? "5"
                                 : name == "AVL" ? "20.0"
                                                 : "10";
  return "строка \"# " + std::string(name.empty() ? "istep" : name) + "\", под ней строка \"" +
         std::string(value) + "\"";
}

std::string_view arg(const Finding& f, size_t n) {
  return n >= 1 && n <= f.args.size() ? std::string_view(f.args[n - 1]) : std::string_view();
}

std::string group_name(std::string_view g) {
  if (g == "0") return "rv-porog.txt, первое число после первой строки \"#\"";
  if (g == "1") return "группа 1 (классы 0-6)";
  if (g == "2") return "группа 2 (классы 7-13)";
  if (g == "3") return "группа 3 (классы 14-20)";
  return std::string(g);
}

struct PromptWords {
  std::string_view key, name, valid;
};
constexpr PromptWords kPrompts[] = {
    {"simplification_mode", "об упрощении имён",
     "0 (без упрощения), 1 (гласные и согласные по группам) или 2 (остов согласных)"},
    {"weight_mode", "о весах замен", "1 (каждая замена стоит 1) или 2 (фонетические веса)"},
    {"histogram_end", "после гистограммы", "1 (рассчитать матрицу связей) или 2 (выход)"},
    {"branch", "после расчёта матрицы", "1 (рассчитать матрицу снова) или 2 (выход)"},
    {"size_notice", "после сообщения о размере списка", "любая строка: расчёт затем остановится"},
};
const PromptWords* prompt_of(std::string_view key) {
  for (const PromptWords& p : kPrompts) {
    if (p.key == key) return &p;
  }
  return nullptr;
}

// Console answers and list headers (their titles) are console text; the
// rest of the input files are read as CP1251.
CodePage page_of(const Finding& f) {
  return f.file == "console" || f.kind == "list.header" ? CodePage::cp866 : CodePage::cp1251;
}

// The values a finding carries are made by the program: shown whole. A
// value read is shown by its first 64 characters, like the error report.
constexpr size_t kWhole = static_cast<size_t>(-1);
constexpr size_t kValueShown = 64;

std::string filled(std::string_view pattern, const Finding& f) {
  std::string out;
  for (size_t i = 0; i < pattern.size();) {
    if (pattern[i] != '{') {
      out.push_back(pattern[i++]);
      continue;
    }
    const size_t close = pattern.find('}', i);
    if (close == std::string_view::npos) {
      out.append(pattern.substr(i));
      break;
    }
    const std::string_view mark = pattern.substr(i + 1, close - i - 1);
    i = close + 1;
    const PromptWords* p = prompt_of(arg(f, 1));
    if (mark == "file") out += f.file;
    else if (mark == "record") out += std::to_string(f.record);
    else if (mark == "value") out += shown_text(f.value, page_of(f), kValueShown);
    else if (mark == "group") out += group_name(arg(f, 1));
    else if (mark == "prompt") out += p ? p->name : arg(f, 1);
    else if (mark == "valid") out += p ? p->valid : "";
    else if (mark == "param_example") out += param_example(arg(f, 1));
    else if (mark.size() == 1 && mark[0] >= '1' && mark[0] <= '9')
      out += shown_text(arg(f, static_cast<size_t>(mark[0] - '0')), page_of(f), kWhole);
    else out += std::string("{") + std::string(mark) + "}";
  }
  return out;
}

// "rv-porog.txt, строка 4: \"60 55 O\"" or "rv-porog.txt".
std::string place_of(const Finding& f, bool with_text) {
  std::string where = f.file == "console" ? std::string("ответ с консоли") : f.file;
  if (f.record > 0) {
    where += f.file == "console" ? ", строка ввода " : ", строка ";
    where += std::to_string(f.record);
    if (with_text) where += ": \"" + shown_text(f.text, page_of(f)) + "\"";
  }
  return where;
}

std::string lines_for(const char* headline, const Finding& f, const Explanation& e) {
  std::string out = std::string("namelinks: ") + headline + filled(e.what, f) + "\n";
  if (!f.file.empty()) out += "  Где: " + place_of(f, true) + "\n";
  if (!e.expected.empty()) out += "  Что должно быть: " + filled(e.expected, f) + "\n";
  if (!e.example.empty()) out += "  Пример правильной записи: " + filled(e.example, f) + "\n";
  return out;
}

}  // namespace

bool has_explanation(const std::string& kind) { return find(kind) != nullptr; }

std::string explain_stop(const StopRun& stop) {
  // A stop without a finding is known by its console line.
  const Explanation* e = stop.why.empty() ? find(std::string_view(stop.message)) : find(stop.why);
  if (e == nullptr) return "";
  return lines_for("расчёт остановлен: ", stop.why, *e);
}

std::string explain_failure(const IoFailure& failure) {
  Finding f = failure.why;
  if (f.empty()) {
    f.kind = "io." + failure.operation;
    f.file = failure.file;
    f.value = failure.detail;
    // An input file that is not there.
    if (failure.operation == "open" && failure.detail == "No such file or directory") {
      f.kind = "file.missing";
    }
  }
  const Explanation* e = find(f);
  if (e == nullptr) return "";
  return lines_for("", f, *e);
}

std::string finding_line(const Finding& f) {
  const Explanation* e = find(f);
  std::string out = place_of(f, false) + ": " + (f.error ? "ошибка: " : "предупреждение: ");
  if (e == nullptr) return out + f.kind;
  out += filled(e->what, f);
  // The record read, unless it is the value already shown.
  if (f.record > 0 && !f.text.empty() && rtrim(f.text) != f.value) {
    out += "; строка: \"" + shown_text(f.text, page_of(f)) + "\"";
  }
  out += ". Как исправить: " + filled(e->expected, f);
  if (!e->example.empty()) out += "; пример: " + filled(e->example, f);
  return out;
}

}  // namespace nl
