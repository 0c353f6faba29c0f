/*
 * Turns the TOML text of a survey plan into checked values and spans its grid into numbered
 * combinations. read_plan() loads the bytes and hands them to parse_plan(), which fixes the
 * absolute plan path first, since both the messages and the relative paths depend on it, and then
 * reads the lists, the grid, the thresholds and the optional tables. The first value that fails a
 * check ends the reading with a PlanError, so no half-read plan is returned. combinations() works
 * from the finished plan alone, without touching the disk. example_plan() goes the other way and
 * produces a commented plan text with its paths filled in.
 */
#include "survey/plan.hpp"

#include <toml++/toml.h>

#include <charconv>
#include <cmath>
#include <optional>
#include <fstream>
#include <set>
#include <sstream>

#include "io/texts.hpp"

namespace nl::survey {

namespace {

// The words of a refusal, with the plan file and the key in front.
[[noreturn]] void refuse(const Plan& plan, const std::string& key, const std::string& text) {
  // An empty key drops the middle part: "/a/p.toml, grid.k: ..." with a key, "/a/p.toml: ..."
  // without one.
  throw PlanError(plan.file.string() + (key.empty() ? "" : ", " + key) + ": " + text);
}

// Anchors a relative path at the plan's folder, so the result does not depend on where the program
// was started. Needs plan.file to be set already. The normalising is purely textual: "/a/b/../c"
// becomes "/a/c" without a look at the disk, so the path need not exist.
fs::path resolve(const Plan& plan, const std::string& path) {
  fs::path p(path);
  if (p.is_relative()) p = plan.file.parent_path() / p;
  return p.lexically_normal();
}

// A key's value as one whole number or an array of them; `fallback` when the
// key is absent.
// A key that holds one number or a list of them; `value_of` gives a node's
// number, or nothing when the node is not one of the kind asked for (then the
// plan is refused with `expected`). An absent key gives `fallback`.
template <class T, class ValueOf>
std::vector<T> numbers(const Plan& plan, const toml::table& t, const std::string& section,
                       const std::string& key, std::vector<T> fallback, ValueOf value_of,
                       const std::string& expected) {
  const toml::node* node = t.get(key);
  const std::string name = section + "." + key;
  // An absent key returns here, before any check, so the fallback is not tested by value_of;
  // callers that need a range check apply it to the result.
  if (node == nullptr) return fallback;
  std::vector<T> values;
  auto take = [&](const toml::node& n) {
    if (const std::optional<T> v = value_of(n)) {
      values.push_back(*v);
    } else {
      refuse(plan, name, expected);
    }
  };
  // A single value and an array of one give the same result. Elements keep their order, which
  // later decides the order of the combinations. An array nested in the array is refused, as
  // value_of finds no number in it.
  if (const toml::array* a = node->as_array()) {
    for (const toml::node& n : *a) take(n);
  } else {
    take(*node);
  }
  // Callers may rely on at least one value: an empty grid list would leave the plan with no
  // combinations, and several callers take element [0].
  if (values.empty()) refuse(plan, name, tr("пустой список"));
  return values;
}

std::vector<int64_t> whole_numbers(const Plan& plan, const toml::table& t, const std::string& section,
                                   const std::string& key, std::vector<int64_t> fallback) {
  // value_exact makes no conversion, so 3.0 or "3" is refused rather than turned into 3.
  return numbers<int64_t>(
      plan, t, section, key, std::move(fallback),
      [](const toml::node& n) -> std::optional<int64_t> { return n.value_exact<int64_t>(); },
      tr("ожидалось целое число или список целых чисел"));
}

std::vector<double> real_numbers(const Plan& plan, const toml::table& t, const std::string& section,
                                 const std::string& key, std::vector<double> fallback) {
  return numbers<double>(
      plan, t, section, key, std::move(fallback),
      [](const toml::node& n) -> std::optional<double> {
        // An integer is accepted as a real number, so AVL = 80 and AVL = 80.0 mean the same;
        // strings and booleans are refused.
        if (!n.is_floating_point() && !n.is_integer()) return std::nullopt;
        return n.value<double>();
      },
      tr("ожидалось число или список чисел"));
}

std::vector<int32_t> in_range(const Plan& plan, const std::string& name, const std::vector<int64_t>& values,
                              int64_t low, int64_t high) {
  std::vector<int32_t> out;
  std::set<int64_t> seen;
  for (int64_t v : values) {
    // The test runs on the 64-bit value, before the cast to int32_t below, so a huge number is
    // refused instead of being cut down to one that seems in range. The bounds passed in must
    // themselves fit int32_t.
    if (v < low || v > high) {
      refuse(plan, name,
             trf("значение {value} вне {low}..{high}",
                 {{"value", std::to_string(v)}, {"low", std::to_string(low)}, {"high", std::to_string(high)}}));
    }
    // A repeated grid value, such as k = [3, 3], would give two combinations the same folder name.
    if (!seen.insert(v).second) {
      refuse(plan, name, trf("значение {value} дважды", {{"value", std::to_string(v)}}));
    }
    out.push_back(int32_t(v));
  }
  return out;
}

// An absent optional key and a key set to "" both come back as an empty string, so callers cannot
// tell them apart. `required` tests only that the key is present.
std::string text_of(const Plan& plan, const toml::table& t, const std::string& name, const std::string& key,
                    bool required) {
  const toml::node* node = t.get(key);
  if (node == nullptr) {
    if (required) refuse(plan, name + "." + key, tr("нет ключа"));
    return {};
  }
  const auto v = node->value_exact<std::string>();
  if (!v) refuse(plan, name + "." + key, tr("ожидалась строка в кавычках"));
  return *v;
}

// The name becomes part of a folder name in which combinations() joins the parts with '_', so '_'
// is refused along with slashes, dots and blanks. The limit of 40 counts bytes, which equal
// characters here because only ASCII passes.
bool good_list_name(const std::string& s) {
  if (s.empty() || s.size() > 40) return false;
  for (char c : s) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
    if (!ok) return false;
  }
  return true;
}

// A list name made from a file name: its stem with every character that is
// not a Latin letter or digit as '-'.
std::string name_from_path(const fs::path& p) {
  // A run of other characters gives one '-', and none is kept at either end: "rv_spsk (2).txt"
  // becomes "rv-spsk-2". A stem without Latin letters or digits gives an empty name, which
  // good_list_name() then refuses, so such a list needs its own `name`.
  std::string s;
  for (char c : p.stem().string()) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (ok) s += c;
    else if (!s.empty() && s.back() != '-') s += '-';
  }
  while (!s.empty() && s.back() == '-') s.pop_back();
  // Cut to the limit that good_list_name() sets, so a long file name still yields a usable list
  // name. The cut may leave a '-' at the end, which is allowed.
  if (s.size() > 40) s.resize(40);
  return s;
}

// Appends the entries of one array of tables to `out`, checking each before it is added.
// default_number serves the entries that have no `number`.
void read_lists(Plan& plan, const toml::table& root, const std::string& key, std::vector<ListSource>& out,
                int32_t default_number) {
  const toml::node* node = root.get(key);
  // A plain [working] table or a list of strings is refused too, not only a missing key. The same
  // test is what lets the loop below dereference as_table() without a null check.
  if (node == nullptr || !node->is_array_of_tables() || node->as_array()->empty()) {
    refuse(plan, key, trf("нужен хотя бы один список: [[{key}]] с table или list", {{"key", key}}));
  }
  size_t i = 0;
  for (const toml::node& n : *node->as_array()) {
    const toml::table& t = *n.as_table();
    // Entries are counted from 1 in messages: the first [[working]] is "working[1]".
    const std::string where = key + "[" + std::to_string(++i) + "]";
    ListSource s;
    const std::string table = text_of(plan, t, where, "table", false);
    const std::string list = text_of(plan, t, where, "list", false);
    // Equal emptiness means that both keys are given or that neither is; one test refuses both
    // cases.
    if (table.empty() == list.empty()) {
      refuse(plan, where, tr("нужен ровно один из ключей table (таблица для namelinks import) и list (файл списка)"));
    }
    if (!table.empty()) s.table = resolve(plan, table);
    if (!list.empty()) s.list = resolve(plan, list);
    s.name = text_of(plan, t, where, "name", false);
    if (s.name.empty()) s.name = name_from_path(table.empty() ? s.list : s.table);
    // Names made from a file name pass through the same check as names written in the plan.
    if (!good_list_name(s.name)) {
      refuse(plan, where + ".name", trf("имя \"{name}\" для имён папок: 1-40 латинских букв, цифр или '-'", {{"name", s.name}}));
    }
    // Element [0] exists because whole_numbers() never returns an empty list and in_range() keeps
    // the count.
    s.number = int32_t(in_range(plan, where + ".number", whole_numbers(plan, t, where, "number", {default_number}),
                                0, 9999)[0]);
    // The title is demanded only with `table`; with `list` it may be left out.
    s.title = text_of(plan, t, where, "title", !table.empty());
    if (const toml::node* y = t.get("yo_to_e")) {
      const auto v = y->value_exact<bool>();
      if (!v) refuse(plan, where + ".yo_to_e", tr("ожидалось true или false"));
      s.yo_to_e = *v;
    }
    // Names must differ within one kind of list, or two combinations would share a folder. A
    // working and a linking list may have the same name, since each has its own place in the
    // folder name.
    for (const ListSource& other : out) {
      if (other.name == s.name) {
        refuse(plan, where + ".name", trf("имя \"{name}\" уже есть", {{"name", s.name}}));
      }
    }
    out.push_back(s);
  }
}

}  // namespace

std::string shown_path(const fs::path& p) {
  std::error_code ec;
  const fs::path here = fs::current_path(ec);
  if (ec) return p.string();
  const fs::path rel = p.lexically_normal().lexically_relative(here);
  // An empty result means the two paths have no relative form, and a first part ".." means the
  // path lies outside the working folder. With "/w" as the working folder, "/w/s/x" is shown as
  // "s/x", while "/v/x" would be "../v/x" and is shown in full. Comparing the whole first part
  // keeps a folder named "..a" inside.
  if (rel.empty() || *rel.begin() == "..") return p.string();
  return rel.string();
}

std::string avl_text(double avl) {
  char buf[64];
  // Without a format or precision, to_chars writes the shortest text that reads back as the same
  // number, whatever the locale: 80.0 gives "80". It adds no terminating null, so the string is
  // built up to r.ptr.
  const auto r = std::to_chars(buf, buf + sizeof buf, avl);
  return std::string(buf, r.ptr);
}

Plan parse_plan(const std::string& text, const fs::path& file) {
  Plan plan;
  // Must come before everything else: refuse() names this path and resolve() takes its parent
  // folder.
  plan.file = fs::absolute(file).lexically_normal();
  toml::table root;
  try {
    root = toml::parse(text, plan.file.string());
  } catch (const toml::parse_error& e) {
    // The parser's own exception becomes a PlanError, with the line of the error in the place
    // where other refusals name the key.
    const auto& where = e.source().begin;
    refuse(plan, trf("строка {line}", {{"line", std::to_string(where.line)}}),
           trf("не читается как TOML: {what}", {{"what", std::string(e.description())}}));
  }
  static const std::set<std::string> known = {"folder", "alphabets", "working", "linking",
                                              "grid", "thresholds", "permutations", "overview"};
  // A misspelt name such as `permutation` stops here; otherwise the section would be passed over
  // and its defaults used.
  for (const auto& [key, value] : root) {
    if (!known.count(std::string(key.str()))) {
      refuse(plan, std::string(key.str()), tr("неизвестный ключ"));
    }
  }
  const std::string folder = text_of(plan, root, "", "folder", false);
  // The default folder stands beside the plan: "/a/popes.toml" gives "/a/popes-survey".
  plan.folder = folder.empty() ? plan.file.parent_path() / (plan.file.stem().string() + "-survey")
                               : resolve(plan, folder);
  const std::string alphabets = text_of(plan, root, "", "alphabets", true);
  plan.alphabets = resolve(plan, alphabets);

  read_lists(plan, root, "working", plan.working, 1);
  read_lists(plan, root, "linking", plan.linking, 2);

  const toml::table empty;
  // as_table() gives null both for a missing key and for a value that is no table; the next line
  // tells them apart. A missing [grid] is read as an empty table, so each key takes its fallback
  // and each pair of lists gets one combination.
  const toml::table* grid = root["grid"].as_table();
  if (root.get("grid") && !grid) refuse(plan, "grid", trf("ожидалась таблица [{key}]", {{"key", "grid"}}));
  const toml::table& g = grid ? *grid : empty;
  for (const auto& [key, value] : g) {
    static const std::set<std::string> keys = {"np", "k", "AVL", "istep", "simplification", "weights"};
    if (!keys.count(std::string(key.str()))) refuse(plan, "grid." + std::string(key.str()), tr("неизвестный ключ"));
  }
  plan.grid.np = in_range(plan, "grid.np", whole_numbers(plan, g, "grid", "np", {1}), 1, 8999);
  plan.grid.k = in_range(plan, "grid.k", whole_numbers(plan, g, "grid", "k", {3}), 1, 200);
  plan.grid.avl = real_numbers(plan, g, "grid", "AVL", {80.0});
  for (double a : plan.grid.avl) {
    // Written as a negated range so that `nan`, which TOML allows, is refused as well: each
    // comparison with it is false, and a test for a <= 0 or a > 150 would let it through.
    if (!(a > 0 && a <= 150)) {
      refuse(plan, "grid.AVL", trf("AVL {value} вне (0, 150]", {{"value", avl_text(a)}}));
    }
  }
  plan.grid.istep = in_range(plan, "grid.istep", whole_numbers(plan, g, "grid", "istep", {10}), 0, 100);
  plan.grid.simplification =
      in_range(plan, "grid.simplification", whole_numbers(plan, g, "grid", "simplification", {0}), 0, 2);
  plan.grid.weights = in_range(plan, "grid.weights", whole_numbers(plan, g, "grid", "weights", {1}), 1, 2);

  const toml::table* th = root["thresholds"].as_table();
  if (root.get("thresholds") && !th) {
    refuse(plan, "thresholds", trf("ожидалась таблица [{key}]", {{"key", "thresholds"}}));
  }
  const toml::table& t = th ? *th : empty;
  const std::string rule = text_of(plan, t, "thresholds", "rule", false);
  // A missing [thresholds] table, a missing rule and an empty rule all lead to the suggestion,
  // with one pass at a tail of 5 percent unless `tail` says otherwise.
  if (rule.empty() || rule == "suggest") {
    plan.thresholds.kind = ThresholdRule::Kind::suggest;
    for (double tail : real_numbers(plan, t, "thresholds", "tail", {5.0})) {
      const double bp = tail * 100;
      // Shares are stored as whole hundredths of a percent: 2.5 becomes 250, while 0.125 gives
      // 12.5 and is refused. The small tolerance is for binary rounding, as 0.07 * 100 is not
      // exactly 7. The range test comes first and also stops `nan`.
      if (!(tail >= 0 && tail <= 100) || std::fabs(bp - std::round(bp)) > 1e-6) {
        refuse(plan, "thresholds.tail",
               trf("доля хвоста {value}: процент от 0 до 100, не больше двух знаков после точки",
                   {{"value", avl_text(tail)}}));
      }
      plan.thresholds.tails_bp.push_back(int32_t(std::lround(bp)));
    }
    if (const toml::node* one = t.get("one")) {
      const auto v = one->value_exact<bool>();
      if (!v) refuse(plan, "thresholds.one", tr("ожидалось true или false"));
      plan.thresholds.one = *v;
    }
    // A key that belongs to the other rule is refused, not ignored, so a forgotten `rule = "file"`
    // is noticed. The branch below does the same with `tail`.
    if (t.get("file")) {
      refuse(plan, "thresholds.file", tr("file - только с rule = \"file\""));
    }
  } else if (rule == "file") {
    plan.thresholds.kind = ThresholdRule::Kind::file;
    const toml::node* f = t.get("file");
    if (f == nullptr) refuse(plan, "thresholds.file", tr("нет ключа"));
    // Accepts one path or an array, as numbers() does for figures. Each file becomes one matrix
    // pass, in the order written.
    auto take = [&](const toml::node& n) {
      const auto v = n.value_exact<std::string>();
      if (!v) refuse(plan, "thresholds.file", tr("ожидался путь в кавычках"));
      plan.thresholds.files.push_back(resolve(plan, *v));
    };
    if (const toml::array* a = f->as_array()) {
      for (const toml::node& n : *a) take(n);
    } else {
      take(*f);
    }
    // An empty array would make ThresholdRule::passes() zero.
    if (plan.thresholds.files.empty()) refuse(plan, "thresholds.file", tr("пустой список"));
    if (t.get("tail")) {
      refuse(plan, "thresholds.tail", tr("tail - только с rule = \"suggest\""));
    }
  } else {
    refuse(plan, "thresholds.rule", trf("\"{value}\": ожидалось \"suggest\" или \"file\"", {{"value", rule}}));
  }

  // Without this table the defaults in Plan hold: no test, and seed 1. A table without `n` also
  // means no test.
  if (const toml::node* p = root.get("permutations")) {
    const toml::table* pt = p->as_table();
    if (!pt) refuse(plan, "permutations", trf("ожидалась таблица [{key}]", {{"key", "permutations"}}));
    plan.permutations = in_range(plan, "permutations.n", whole_numbers(plan, *pt, "permutations", "n", {0}), 0,
                                 1000000)[0];
    const std::vector<int64_t> seed = whole_numbers(plan, *pt, "permutations", "seed", {1});
    // whole_numbers() also accepts arrays, hence the size test. A negative seed is refused before
    // the cast, which would turn -1 into 18446744073709551615.
    if (seed.size() != 1 || seed[0] < 0) {
      refuse(plan, "permutations.seed", tr("ожидалось одно целое число не меньше 0"));
    }
    plan.seed = uint64_t(seed[0]);
  }
  if (const toml::node* o = root.get("overview")) {
    const toml::table* ot = o->as_table();
    if (!ot) refuse(plan, "overview", trf("ожидалась таблица [{key}]", {{"key", "overview"}}));
    plan.top = in_range(plan, "overview.top", whole_numbers(plan, *ot, "overview", "top", {10}), 1, 1000)[0];
  }
  return plan;
}

Plan read_plan(const fs::path& file) {
  // Opened as binary so that the parser gets the bytes as they are in the file, with no line-end
  // conversion.
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    const std::string f = file.string();
    throw PlanError(trf("{file}: план не открывается", {{"file", f}}));
  }
  std::ostringstream s;
  s << in.rdbuf();
  // An empty file gives an empty text, which parse_plan() refuses for its missing `alphabets`.
  return parse_plan(s.str(), file);
}

std::vector<Combination> combinations(const Plan& plan) {
  std::vector<Combination> out;
  int32_t index = 0;
  const Grid& g = plan.grid;
  // The nesting order is the numbering. With one list of each kind, k = [3, 5] and weights = [1,
  // 2], index 1 is k 3 w 1, 2 is k 3 w 2, 3 is k 5 w 1 and 4 is k 5 w 2. Job lines and Slurm
  // scripts carry only the index, so changing this order, or adding a grid value, makes those
  // already written point at other combinations.
  for (size_t w = 0; w < plan.working.size(); ++w)
    for (size_t l = 0; l < plan.linking.size(); ++l)
      for (int32_t np : g.np)
        for (int32_t k : g.k)
          for (double avl : g.avl)
            for (int32_t istep : g.istep)
              for (int32_t s : g.simplification)
                for (int32_t wm : g.weights) {
                  Combination c;
                  c.index = ++index;
                  c.working = w;
                  c.linking = l;
                  c.np = np;
                  c.k = k;
                  c.avl = avl;
                  c.istep = istep;
                  c.simplification = s;
                  c.weights = wm;
                  // For example "popes_constantinople_np1_k3_avl80_istep10_s0_w1". The index is
                  // left out, so a combination keeps its folder when a longer grid gives it
                  // another number.
                  c.name = plan.working[w].name + "_" + plan.linking[l].name + "_np" + std::to_string(np) +
                           "_k" + std::to_string(k) + "_avl" + avl_text(avl) + "_istep" + std::to_string(istep) +
                           "_s" + std::to_string(s) + "_w" + std::to_string(wm);
                  out.push_back(c);
                }
  return out;
}

namespace {

// A TOML basic string: quoted, with its backslashes and quotes escaped.
std::string toml_string(const std::string& text) {
  // Without the escapes, a path such as C:\share would be read by TOML as holding an escape
  // sequence, and a quote would end the string early.
  std::string out = "\"";
  for (char c : text) {
    if (c == '\\' || c == '"') out += '\\';
    out += c;
  }
  return out + "\"";
}

}  // namespace

std::string example_plan(const std::string& examples) {
  // The comments in the language of the texts; the keys and values are the
  // plan's own.
  const std::string text = tr(R"(# План обзора namelinks: много списков и много наборов параметров за один раз.
# `namelinks survey run ПЛАН` делает по папке на каждую комбинацию списков и
# сетки ниже и считает её так, как это делал бы человек (импорт, проверка,
# расчёт, пороги, проходы матрицы, таблицы находок); `namelinks survey report
# ПЛАН` ставит находки всех комбинаций рядом.
# Относительные пути берутся от папки этого файла.

# Папка обзора: в ней по папке на комбинацию, названной по её параметрам
# (по умолчанию: имя плана с "-survey").
folder = "popes-survey"

# Папка с четырьмя таблицами букв (azbuka-mal.TXT, azbuka-bol.TXT,
# azbuka_win.txt, azbuka_dos.txt), они копируются в каждую комбинацию. Списки
# и таблицы ниже взяты из прилагаемого примера.
alphabets = {examples}

# Рабочие списки, каждый в таблице [[working]]: либо `table` - таблица в
# UTF-8 (TSV или CSV), как её берёт `namelinks import`, с `number` и `title`
# (и `yo_to_e = true`, чтобы писать ё как е), либо `list` - файл списка, как
# его читает расчёт. `name` (латинские буквы, цифры, '-') называет список в
# именах папок; без него берётся имя файла.
[[working]]
name = "popes"
table = {examples/sources/popes.tsv}
number = 1
title = "Папы римские"

# Второй рабочий список был бы ещё одной таблицей [[working]]:
# [[working]]
# name = "patriarchs"
# list = {examples/rv-spsk-2.TXT}

# Связывающие списки, так же.
[[linking]]
name = "constantinople"
table = {examples/sources/patriarchs_constantinople.tsv}
number = 2
title = "Патриархи константинопольские"

# Сетка: у каждого ключа одно значение или массив значений; считается каждая
# их комбинация. np от 1, k 1..200, AVL больше 0 и не больше 150, istep
# 0..100, simplification 0 (без упрощения), 1 (гласные и согласные по
# группам) или 2 (остов из согласных), weights 1 (каждая правка стоит 1) или
# 2 (фонетические веса).
[grid]
np = 1
k = [3, 5]
AVL = 80.0
istep = 10
simplification = 0
weights = [1, 2]

# Пороги проходов матрицы. rule = "suggest": предложение namelinks-view (для
# каждого класса совпадений наименьшее значение связи, выше которого лежат не
# больше `tail` процентов его пар); по проходу матрицы на каждую долю хвоста,
# так что `tail = [5, 2]` даёт два прохода. `one = true` берёт один общий порог
# для всех классов. rule = "file": `file` называет файл порогов (rv-porog.txt)
# или их массив, по проходу на каждый.
[thresholds]
rule = "suggest"
tail = 5

# Перестановочный тест таблиц находок: n перестановок (0 - без теста) и
# начальное число, которое задаёт все случайные выборы.
[permutations]
n = 99
seed = 1

# Страница обзора: сколько лучших находок показать для каждой комбинации.
[overview]
top = 10
)");
  // The marks {examples} and {examples/FILE} become quoted paths.
  std::string out;
  // `at` is the place in `text` up to which everything has been copied. The search goes on from
  // there and never looks into `out`, so a folder whose own name contains a mark is not replaced
  // again.
  size_t at = 0;
  for (size_t open = text.find("{examples"); open != std::string::npos; open = text.find("{examples", at)) {
    // Each mark needs its closing brace, because `at` is moved past it; a translation of the text
    // must keep the marks whole.
    const size_t close = text.find('}', open);
    // "{examples" is 9 characters long, so the rest starts at open + 9. With `examples` as
    // "/opt/nl", the mark {examples/sources/popes.tsv} leaves "/sources/popes.tsv" and becomes
    // "/opt/nl/sources/popes.tsv" in quotes.
    const std::string rest = text.substr(open + 9, close - open - 9);  // "" or "/FILE"
    out += text.substr(at, open - at) + toml_string(examples + rest);
    at = close + 1;
  }
  // Adds what follows the last mark, or the whole text when it holds none.
  return out + text.substr(at);
}

}  // namespace nl::survey
