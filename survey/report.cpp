/*
 * Gathers the findings of the finished combinations of a plan, groups those that agree across
 * combinations, and writes one table and one HTML page about them. write_report reads each job's
 * done file, loads the tables named there through read_findings_table, and has match_findings give
 * every finding a group number. The table rows and the page are both built from that one findings
 * vector, which is reached by index and not reordered after the matching. The language of the
 * texts is switched for each output and put back by a guard object.
 */
#include "survey/report.hpp"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <numeric>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "survey/job.hpp"
#include "viewer/figures/advice.hpp"
#include "viewer/findings/table_writers.hpp"
#include "viewer/figures/histogram.hpp"
#include "viewer/pages/markup.hpp"
#include "viewer/texts/numbers.hpp"
#include "viewer/texts/texts.hpp"
#include "io/texts.hpp"

namespace nl::survey {

namespace {

// A file that can't be opened gives an empty string, not an error; for the callers here that means
// a file without lines.
std::string read_all(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Empty fields are kept, so that cells stay in step with the header: "a", tab, tab, "b" gives
// three fields with an empty one in the middle. An empty line gives one empty field.
std::vector<std::string> split(const std::string& line, char sep) {
  std::vector<std::string> out;
  size_t start = 0;
  while (true) {
    const size_t end = line.find(sep, start);
    out.push_back(line.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return out;
}

// Strips the carriage return of Windows line ends and then drops empty lines. The table reader
// looks at the first character of each line without a test and depends on this.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) out.push_back(line);
  }
  return out;
}

// Both ends belong to the stretch: 1–5 and 5–9 overlap in position 5, 1–5 and 6–9 don't. Expects
// from <= to in each pair.
bool overlap(int32_t a1, int32_t a2, int32_t b1, int32_t b2) { return a1 <= b2 && b1 <= a2; }

// The first of the columns that the row has.
std::string cell(const Finding& f, std::initializer_list<const char*> names) {
  for (const char* n : names) {
    const auto it = f.cells.find(n);
    // A column that is present but empty still wins over the later names; those are tried only
    // when the column is absent.
    if (it != f.cells.end()) return it->second;
  }
  return {};
}

// Text that doesn't begin with a number, an absent cell included, becomes 0, so one odd cell
// doesn't stop the whole report.
int32_t whole(const std::string& s) {
  try {
    return int32_t(std::stol(s));
  } catch (...) {
    return 0;
  }
}


struct PassInfo {
  int32_t pass = 0;
  std::string setting;  // "tail 5", "file rv-porog.txt"
  // File names of the pass's two tables, relative to the folder of the combination.
  std::string stretches, repeats;
};

struct DoneCombination {
  // Points into the combination vector of write_report, which has to outlive this.
  const Combination* c = nullptr;
  std::vector<PassInfo> passes;
};

std::vector<PassInfo> read_done(const fs::path& file) {
  std::vector<PassInfo> out;
  for (const std::string& line : lines_of(read_all(file))) {
    const std::vector<std::string> f = split(line, '\t');
    // Takes only lines of exactly five tab-separated fields that begin with "pass": the pass
    // number, its setting, and the files of the stretches and the repeats. Other lines are passed
    // over, so the file may hold more than passes.
    if (f.size() == 5 && f[0] == "pass") out.push_back({whole(f[1]), f[2], f[3], f[4]});
  }
  return out;
}

// One row of the report: one finding of one combination, with its group.
struct SurveyRow {
  // `holds_in` counts the combinations of the group, `of_combinations` the finished ones with the
  // same working list, which are the only ones the group could hold in. The two read together as
  // "3 of 8".
  int64_t group = 0, holds_in = 0, of_combinations = 0;
  std::string kind;
  int64_t pass = 0;
  std::string thresholds;
  int64_t combination = 0;
  std::string folder, working, linking;
  int64_t np = 0, k = 0;
  float AVL = 0;
  int64_t istep = 0, simplification = 0, weights = 0;
  int64_t rank = 0, a_from_pos = 0, a_to_pos = 0, b_from_pos = 0, b_to_pos = 0;
  float a_first_year = 0, a_last_year = 0, b_first_year = 0, b_last_year = 0;
  float score = 0;
  view::Fixed p_value{0, 2};   // as the combination's table gives it (only with a test)
  std::string group_p_values;  // "combination:p; ..." of the group (only with a test)
  std::string names;
};

// The columns; p_value and group_p_values only when the plan has the test.
std::vector<view::Field<SurveyRow>> survey_fields(bool test) {
  using R = SurveyRow;
  std::vector<view::Field<R>> f = {
      {"group", &R::group}, {"holds_in", &R::holds_in}, {"of_combinations", &R::of_combinations},
      {"kind", &R::kind}, {"pass", &R::pass}, {"thresholds", &R::thresholds},
      {"combination", &R::combination}, {"folder", &R::folder}, {"working", &R::working},
      {"linking", &R::linking}, {"np", &R::np}, {"k", &R::k}, {"AVL", &R::AVL}, {"istep", &R::istep},
      {"simplification", &R::simplification}, {"weights", &R::weights}, {"rank", &R::rank},
      {"a_from_pos", &R::a_from_pos}, {"a_to_pos", &R::a_to_pos}, {"b_from_pos", &R::b_from_pos},
      {"b_to_pos", &R::b_to_pos}, {"a_first_year", &R::a_first_year}, {"a_last_year", &R::a_last_year},
      {"b_first_year", &R::b_first_year}, {"b_last_year", &R::b_last_year}, {"score", &R::score}};
  // Without the test these columns are left out altogether, so that the table doesn't show the 0
  // that p_value_of gives for an empty text as if it were a p-value.
  if (test) {
    f.push_back({"p_value", &R::p_value});
    f.push_back({"group_p_values", &R::group_p_values});
  }
  f.push_back({"finding_names", &R::names});
  return f;
}

// A p-value as a table writes it ("0.09"), with its decimals.
view::Fixed p_value_of(const std::string& text) {
  // Counts the digits after the point: "0.09" has its point at 1 and length 4, so 4 - 1 - 1 = 2
  // decimals; "1" has none. Keeping the count lets "0.10" stay apart from "0.1".
  const size_t dot = text.find('.');
  view::Fixed v{0, dot == std::string::npos ? 0 : int(text.size() - dot - 1)};
  try {
    v.value = text.empty() ? 0 : std::stod(text);
  } catch (...) {
    v.value = 0;
  }
  return v;
}

float real_of(const std::string& s) {
  try {
    return std::stof(s);
  } catch (...) {
    return 0;
  }
}

void write_file(const fs::path& p, const std::string& bytes) {
  // Written next to the target and then renamed over it, so a reader finds either the old file or
  // the whole new one, and a failed write leaves the old one in place. Being in the same folder
  // keeps the rename within one file system.
  const fs::path fresh = p.string() + ".new";
  {
    std::ofstream out(fresh, std::ios::binary | std::ios::trunc);
    out << bytes;
    // Closed before the test, because buffered bytes may fail only when they are flushed, as on a
    // full disk.
    out.close();
    if (!out) {
      std::error_code ec;
      fs::remove(fresh, ec);
      throw PlanError(trf("{file}: файл не записывается", {{"file", p.string()}}));
    }
  }
  std::error_code ec;
  fs::rename(fresh, p, ec);
  if (ec) throw PlanError(trf("{file}: файл не записывается", {{"file", p.string()}}));
}

std::string list_of(const std::vector<int32_t>& v) {
  std::string s;
  for (int32_t x : v) s += (s.empty() ? "" : ", ") + std::to_string(x);
  return s;
}

}  // namespace

// Both sides must overlap; one side alone is no match. The relation is not transitive: 1–5 matches
// 4–8 and 4–8 matches 7–9, but 1–5 doesn't match 7–9. The working list is not compared here,
// match_findings does that.
bool findings_match(const Finding& x, const Finding& y) {
  return x.kind == y.kind && x.pass == y.pass && overlap(x.a_from, x.a_to, y.a_from, y.a_to) &&
         overlap(x.b_from, x.b_to, y.b_from, y.b_to);
}

// Sets `group` in each finding and returns the number of groups; the order of `findings` stays as
// it is. `working_of` is indexed by the combination's number, so it must reach up to the highest
// one. Take the same B stretch and A stretches 1–5 (score 9), 4–8 (score 8) and 7–9 (score 7) from
// three combinations: the first opens a group, the second joins it, and the third opens its own,
// since it overlaps the second but not the leader.
int32_t match_findings(std::vector<Finding>& findings, const std::vector<size_t>& working_of) {
  // Best first: every finding, by descending score, joins the first group
  // (in the order the groups were opened) whose leading finding it matches
  // and that holds no finding of its combination yet; otherwise it opens a
  // group of its own. A group so holds at most one finding per combination,
  // and every finding in it matches the group's leading (best) finding, so
  // that matches do not chain across the list.
  const size_t n = findings.size();
  std::vector<size_t> by_score(n);
  std::iota(by_score.begin(), by_score.end(), size_t(0));
  std::stable_sort(by_score.begin(), by_score.end(), [&](size_t a, size_t b) {
    // Equal scores are settled by combination and then by position in the input, so the same input
    // always gives the same groups.
    if (findings[a].score != findings[b].score) return findings[a].score > findings[b].score;
    if (findings[a].combination != findings[b].combination) return findings[a].combination < findings[b].combination;
    return a < b;
  });
  struct Group {
    size_t lead;
    std::set<int32_t> combos;
  };
  std::vector<Group> groups;
  std::vector<size_t> group_of(n, 0);
  for (size_t i : by_score) {
    const Finding& f = findings[i];
    size_t g = 0;
    // Running off the end is the sign for "no group fits": g then equals groups.size(), which is
    // also the index of the group pushed below. The combination is entered in the set after that,
    // for new and old groups alike.
    for (; g < groups.size(); ++g) {
      const Finding& lead = findings[groups[g].lead];
      if (working_of[size_t(lead.combination)] == working_of[size_t(f.combination)] && findings_match(lead, f) &&
          !groups[g].combos.count(f.combination)) {
        break;
      }
    }
    if (g == groups.size()) groups.push_back(Group{i, {}});
    groups[g].combos.insert(f.combination);
    group_of[i] = g;
  }
  // Numbered by the combinations they hold in (most first), then by the
  // score of their leading finding (the order they were opened in).
  std::vector<size_t> order(groups.size());
  std::iota(order.begin(), order.end(), size_t(0));
  // Groups that hold in equally many combinations stay in the order they were opened, which is by
  // descending score of the leader; an unstable sort would lose that.
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return groups[a].combos.size() > groups[b].combos.size(); });
  std::vector<int32_t> number(groups.size());
  // Turns the order round into a lookup from group to number. Groups holding 1, 3 and 2
  // combinations give the order 1, 2, 0 and so the numbers 3, 1, 2. Numbers start at 1.
  for (size_t r = 0; r < order.size(); ++r) number[order[r]] = int32_t(r + 1);
  for (size_t i = 0; i < n; ++i) findings[i].group = number[group_of[i]];
  return int32_t(groups.size());
}

// Cells are stored under their header names, so the order of columns doesn't matter and added ones
// do no harm. A text without a header line gives no findings. Kind, combination and pass are not
// read from the table but stamped on by the caller.
std::vector<Finding> read_findings_table(const std::string& tsv, const std::string& kind, int32_t combination,
                                         int32_t pass) {
  std::vector<Finding> out;
  const std::vector<std::string> lines = lines_of(tsv);
  if (lines.empty()) return out;
  // Lines before the header that begin with '#' are comments of the table.
  size_t h = 0;
  while (h < lines.size() && lines[h][0] == '#') ++h;
  if (h >= lines.size()) return out;
  const std::vector<std::string> header = split(lines[h], '\t');
  for (size_t l = h + 1; l < lines.size(); ++l) {
    if (lines[l][0] == '#') continue;
    const std::vector<std::string> cells = split(lines[l], '\t');
    Finding f;
    f.kind = kind;
    f.combination = combination;
    f.pass = pass;
    // A row shorter than the header simply lacks its last columns, and cells beyond the header are
    // ignored.
    for (size_t i = 0; i < header.size() && i < cells.size(); ++i) f.cells[header[i]] = cells[i];
    f.rank = whole(cell(f, {"rank"}));
    f.a_from = whole(cell(f, {"a_from_pos"}));
    f.a_to = whole(cell(f, {"a_to_pos"}));
    f.b_from = whole(cell(f, {"b_from_pos"}));
    f.b_to = whole(cell(f, {"b_to_pos"}));
    try {
      f.score = std::stod(cell(f, {"score"}));
    } catch (...) {
      f.score = 0;
    }
    // Kept as text, so that its decimals survive and an empty string can mean that there is no
    // p-value.
    f.p_value = cell(f, {"p_value"});
    out.push_back(std::move(f));
  }
  return out;
}

// Groups shown per kind on the overview page (the table holds them all).
constexpr int32_t kGroupsShown = 30;

// Works in a fixed order: read, match, count per group, write the table, write the page.
// Everything after match_findings relies on its group numbers. A language other than "en" means
// Russian. Throws PlanError when one of the two files can't be written.
ReportFiles write_report(const Plan& plan, const ReportSettings& settings) {
  const view::Lang lang = settings.lang == "en" ? view::Lang::en : view::Lang::ru;
  const std::vector<Combination> all = combinations(plan);
  ReportFiles files;
  std::vector<DoneCombination> done;
  // Combination numbers start at 1, so slot 0 is unused and the vector is one longer than the
  // list. For the same reason `all` is read at combination - 1 further down.
  std::vector<size_t> working_of(all.size() + 1, 0);
  for (const Combination& c : all) working_of[size_t(c.index)] = c.working;

  std::vector<Finding> findings;
  for (const Combination& c : all) {
    const fs::path folder = combination_folder(plan, c);
    // An unfinished combination counts as failed when it left a reason and as missing when it
    // didn't. It gives no findings here but still gets its section on the page.
    if (!job_done(plan, c)) {
      if (!job_failure(plan, c).empty()) ++files.combinations_failed;
      else ++files.combinations_missing;
      continue;
    }
    ++files.combinations_done;
    DoneCombination d{&c, read_done(folder / kDoneFile)};
    for (const PassInfo& p : d.passes) {
      // These two kind names are compared as literals when the CSV and the page are made, so a
      // change here has to be made there too.
      for (const auto& [kind, file] : {std::pair<std::string, std::string>{"stretches", p.stretches},
                                       std::pair<std::string, std::string>{"repeats", p.repeats}}) {
        std::vector<Finding> rows = read_findings_table(read_all(folder / file), kind, c.index, p.pass);
        findings.insert(findings.end(), std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
      }
    }
    done.push_back(std::move(d));
  }
  files.findings = int32_t(findings.size());
  files.groups = match_findings(findings, working_of);

  // Per group: the combinations and their p-values.
  std::map<int32_t, std::set<int32_t>> group_combos;
  std::map<int32_t, std::string> group_p;
  std::vector<size_t> order(findings.size());
  std::iota(order.begin(), order.end(), size_t(0));
  // Sorted through indices, by group, combination and rank. The table rows, the p-value lists and
  // the group tables of the page all follow this order, so groups with the lowest numbers, which
  // hold in the most combinations, come first.
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    if (findings[a].group != findings[b].group) return findings[a].group < findings[b].group;
    if (findings[a].combination != findings[b].combination) return findings[a].combination < findings[b].combination;
    return findings[a].rank < findings[b].rank;
  });
  for (size_t i : order) {
    const Finding& f = findings[i];
    group_combos[f.group].insert(f.combination);
    std::string& p = group_p[f.group];
    // Builds text such as "1:0.03; 4:-", with the combination before the colon and a dash where
    // its table gave no p-value.
    p += (p.empty() ? "" : "; ") + std::to_string(f.combination) + ":" + (f.p_value.empty() ? "-" : f.p_value);
  }
  // Finished combinations per working list, the count a group can hold in.
  std::map<size_t, int64_t> done_per_working;
  // The denominator of "holds in". One count per working list is enough, because match_findings
  // doesn't mix working lists within a group.
  for (const DoneCombination& d : done) ++done_per_working[d.c->working];

  std::map<int32_t, std::string> setting_of;  // pass -> setting (from the first combination)
  for (const DoneCombination& d : done) {
    // try_emplace keeps the first setting seen for a pass and ignores later ones.
    for (const PassInfo& p : d.passes) setting_of.try_emplace(p.pass, p.setting);
  }

  std::vector<SurveyRow> rows;
  for (size_t i : order) {
    const Finding& f = findings[i];
    const Combination& c = all[size_t(f.combination) - 1];
    SurveyRow r;
    r.group = f.group;
    // A group has at most one finding per combination, so this is also its number of findings.
    r.holds_in = int64_t(group_combos[f.group].size());
    r.of_combinations = done_per_working[c.working];
    r.kind = f.kind;
    r.pass = f.pass;
    r.thresholds = setting_of[f.pass];
    r.combination = c.index;
    r.folder = c.name;
    r.working = plan.working[c.working].name;
    r.linking = plan.linking[c.linking].name;
    r.np = c.np;
    r.k = c.k;
    r.AVL = float(c.avl);
    r.istep = c.istep;
    r.simplification = c.simplification;
    r.weights = c.weights;
    r.rank = f.rank;
    r.a_from_pos = f.a_from;
    r.a_to_pos = f.a_to;
    r.b_from_pos = f.b_from;
    r.b_to_pos = f.b_to;
    r.a_first_year = real_of(cell(f, {"a_first_year"}));
    r.a_last_year = real_of(cell(f, {"a_last_year"}));
    r.b_first_year = real_of(cell(f, {"b_first_year"}));
    r.b_last_year = real_of(cell(f, {"b_last_year"}));
    r.score = float(f.score);
    r.p_value = p_value_of(f.p_value);
    r.group_p_values = group_p[f.group];
    r.names = cell(f, {"top_names", "names"});
    rows.push_back(std::move(r));
  }

  std::error_code ec;
  // The error code is not looked at here; if the folder is missing afterwards, write_file fails
  // and throws.
  fs::create_directories(plan.folder, ec);
  files.table = plan.folder / ("report." + settings.format);
  {
    const std::optional<view::TableFormat> format = view::parse_table_format(settings.format);
    if (format == view::TableFormat::csv) {
      // The CSV is for a spreadsheet in the language of --lang: the kind and
      // the threshold setting in its words, the group's p-values with its
      // decimal separator (the TSV and JSON keep their stable values).
      struct CsvLanguage {
        // Initialised before the constructor body runs, so it holds the language from before the
        // switch. The destructor puts it back at the end of the block, also when writing throws.
        Language before = language();
        explicit CsvLanguage(Language l) { set_language(l); }
        ~CsvLanguage() { set_language(before); }
      } csv_language(lang == view::Lang::en ? Language::en : Language::ru);
      // Changes the rows in place. That doesn't reach the page, which is made from `findings` and
      // not from `rows`.
      for (SurveyRow& r : rows) {
        r.kind = r.kind == "stretches" ? tr("связанные участки") : tr("повтор");
        // "tail 5 one" loses its first five characters and leaves "5 one"; the ending " one" is
        // noted and cut, and the share is "5". "tail 5" leaves "5" with no ending.
        if (r.thresholds.rfind("tail ", 0) == 0) {
          std::string share = r.thresholds.substr(5);
          const bool one = share.size() > 4 && share.compare(share.size() - 4, 4, " one") == 0;
          if (one) share.resize(share.size() - 4);
          r.thresholds = trf("предложение, доля хвоста {share}%", {{"share", view::with_separator(share, lang)}}) +
                         (one ? tr(", один порог для всех классов") : std::string());
        } else if (r.thresholds.rfind("file ", 0) == 0) {
          r.thresholds = trf("файл {file}", {{"file", r.thresholds.substr(5)}});
        }
        // Combination numbers are whole, so the points in this text are those of the p-values:
        // "1:0.03; 4:0.10" becomes "1:0,03; 4:0,10".
        if (lang == view::Lang::ru) std::replace(r.group_p_values.begin(), r.group_p_values.end(), '.', ',');
      }
    }
    // The table is built in memory first, so that write_file gets it whole and a writer that
    // throws doesn't touch the file on disk.
    std::ostringstream text;
    const std::unique_ptr<view::TableWriter> writer =
        view::TableWriter::make(format.value_or(view::TableFormat::tsv), text, view::Texts(lang), "survey");
    nlohmann::ordered_json run;
    run["plan"] = plan.file.filename().string();
    run["combinations"] = all.size();
    run["done"] = files.combinations_done;
    run["failed"] = files.combinations_failed;
    run["permutations"] = plan.permutations;
    run["seed"] = plan.seed;
    run["matching"] = "same kind, working list and pass; both stretches overlap the group's leading finding";
    view::write_table(*writer, run, survey_fields(plan.permutations > 0), rows);
    write_file(files.table, text.str());
  }

  // The overview page, in its own language (Russian unless asked).
  using view::html_escape;
  // The guard of the CSV ended with its block, so this one saves the caller's language again. It
  // lives until the function returns or throws, and the texts fetched below depend on it.
  struct PageLanguage {
    Language before = language();
    explicit PageLanguage(Language l) { set_language(l); }
    ~PageLanguage() { set_language(before); }
  } page_language(lang == view::Lang::en ? Language::en : Language::ru);
  // "tail 5", "tail 5 one", "file NAME" in the page's words.
  auto setting_words = [&](const std::string& setting) {
    // Returns plain text that the caller has to escape, unlike `number` below, which returns
    // escaped markup. In Russian "tail 2.5" shows its share as "2,5".
    if (setting.rfind("tail ", 0) == 0) {
      std::string share = setting.substr(5);
      const bool one = share.size() > 4 && share.compare(share.size() - 4, 4, " one") == 0;
      if (one) share.resize(share.size() - 4);
      if (language() == Language::ru) std::replace(share.begin(), share.end(), '.', ',');
      return trf("предложение, доля хвоста {share}%", {{"share", share}}) +
             (one ? tr(", один порог для всех классов") : std::string());
    }
    if (setting.rfind("file ", 0) == 0) return trf("файл {file}", {{"file", setting.substr(5)}});
    // A setting of another form is shown as it stands.
    return setting;
  };
  // A number of a table as the page shows it: with the decimal separator of
  // the page's language.
  auto number = [&](std::string text) {
    if (language() == Language::ru) std::replace(text.begin(), text.end(), '.', ',');
    return html_escape(text);
  };
  // The combinations of a group, each a link to its section, with its
  // p-value when the plan has the test.
  auto group_cells = [&](int32_t group) {
    // Walks all findings in `order`, so the links come by ascending combination. Each goes to "#c"
    // and the number, which has to match the id set on the heading of that combination's section.
    std::string out;
    for (size_t i : order) {
      const Finding& f = findings[i];
      if (f.group != group) continue;
      out += (out.empty() ? "" : ", ") + std::string("<a href=\"#c") + std::to_string(f.combination) + "\">" +
             std::to_string(f.combination) + "</a>" + (plan.permutations > 0 && !f.p_value.empty() ? ": " + number(f.p_value) : "");
    }
    return out;
  };
  const view::Texts texts(lang);
  std::string h;
  h += "<!DOCTYPE html>\n<html lang=\"" + texts.code() + "\">\n<head>\n<meta charset=\"utf-8\">\n<title>" +
       tr("Обзор серии расчётов") + " — " + html_escape(plan.file.filename().string()) +
       "</title>\n<style>\nbody{font-family:sans-serif;margin:1.5em;max-width:80em}"
       "table{border-collapse:collapse;margin:.5em 0 1.5em}td,th{border:1px solid #bbb;padding:.2em .5em;"
       "text-align:left;vertical-align:top}th{background:#eee}.num{text-align:right}.warn{color:#840}"
       ".fail{color:#a00}h3{margin-bottom:.2em}\n</style>\n</head>\n<body>\n";
  h += "<h1>" + tr("Обзор серии расчётов") + ": " + html_escape(plan.file.filename().string()) +
       "</h1>\n";
  h += "<p>" + tr("Комбинаций") + ": " + std::to_string(all.size()) + "; " + tr("готово") +
       " " + std::to_string(files.combinations_done) + ", " + tr("с ошибкой") + " " +
       std::to_string(files.combinations_failed) + ", " + tr("не посчитано") + " " +
       std::to_string(files.combinations_missing) + ". " + tr("Таблица всех находок") +
       ": <a href=\"" + html_escape(files.table.filename().string()) + "\">" +
       html_escape(files.table.filename().string()) + "</a>.</p>\n";

  // The grid.
  h += "<h2>" + tr("Сетка") + "</h2>\n<table>\n";
  // Puts both arguments into the markup as they are, since values may hold tags such as "<br>".
  // Names and titles must therefore be escaped before they get here, as `lists` does.
  auto grid_row = [&](const std::string& k, const std::string& v) {
    h += "<tr><th>" + k + "</th><td>" + v + "</td></tr>\n";
  };
  auto lists = [&](const std::vector<ListSource>& v) {
    std::string s;
    for (const ListSource& l : v) {
      // The title is added only when there is one, and the file shown is the table if the source
      // names one, else the list.
      s += (s.empty() ? "" : "<br>") + html_escape(l.name) +
           (l.title.empty() ? "" : " — «" + html_escape(l.title) + "»") + " (" +
           html_escape((l.table.empty() ? l.list : l.table).filename().string()) + ")";
    }
    return s;
  };
  grid_row(tr("рабочие списки"), lists(plan.working));
  grid_row(tr("связывающие списки"), lists(plan.linking));
  grid_row("np", list_of(plan.grid.np));
  grid_row("k", list_of(plan.grid.k));
  {
    std::string s;
    for (double a : plan.grid.avl) s += (s.empty() ? "" : ", ") + avl_text(a);
    grid_row("AVL", s);
  }
  grid_row("istep", list_of(plan.grid.istep));
  grid_row(tr("упрощение имён"), list_of(plan.grid.simplification));
  grid_row(tr("веса"), list_of(plan.grid.weights));
  {
    std::string s;
    // A map by pass number, so the passes are listed in ascending order whatever order the done
    // files had.
    for (const auto& [p, setting] : setting_of) {
      s += (s.empty() ? "" : "<br>") + std::to_string(p) + ": " + html_escape(setting_words(setting));
    }
    grid_row(tr("проходы матрицы (пороги)"), s.empty() ? "—" : s);
  }
  grid_row(tr("перестановочный тест"),
           plan.permutations > 0 ? trf("N = {n}, начальное число {seed}",
                                     {{"n", std::to_string(plan.permutations)}, {"seed", std::to_string(plan.seed)}})
                                 : tr("нет"));
  h += "</table>\n";

  // The groups that hold in most combinations.
  h += "<h2>" + tr("Находки, которые держатся в большинстве комбинаций") +
       "</h2>\n<p>" +
       tr("Находки разных комбинаций с тем же рабочим списком, того же вида и прохода сопоставлены по участкам: "
         "две находки совпадают, если перекрываются и их участки A, и их участки B. Первыми идут группы, которые "
         "держатся в наибольшем числе комбинаций.") +
       "</p>\n";
  // One table per kind, linked stretch pairs first: the repeats hold in
  // every weight mode alike and would crowd them out.
  for (const std::string kind : {"stretches", "repeats"}) {
    h += "<h3>" + (kind == "stretches" ? tr("Связанные пары участков") : tr("Повторы")) + "</h3>\n<table>\n<tr><th>" +
         tr("группа") + "</th><th>" + tr("держится в") + "</th><th>A</th><th>B</th><th>" + tr("лучшая оценка") +
         "</th><th>" + (plan.permutations > 0 ? tr("комбинации: p") : tr("комбинации")) + "</th></tr>\n";
    std::set<int32_t> shown;
    int32_t count = 0;
    for (size_t i : order) {
      const Finding& f = findings[i];
      // The kind is tested first, so a group enters `shown` only in the table of its own kind.
      // insert returns false for a group that is already there, which leaves one row per group.
      if (f.kind != kind || !shown.insert(f.group).second) continue;
      // Stops at the first group beyond the limit. `count` is then one more than the rows written,
      // which does no harm because only 0 is tested afterwards.
      if (++count > kGroupsShown) break;
      // The group's best finding stands for it.
      const Finding* best = &f;
      // Starts from the group's finding with the lowest combination and moves on only for a
      // strictly higher score, so among equals the lowest combination stands for the group. Its
      // years and score fill the row.
      for (size_t j : order) {
        if (findings[j].group == f.group && findings[j].score > best->score) best = &findings[j];
      }
      const Combination& c = all[size_t(best->combination) - 1];
      // The year columns may have either of two names; the first one present is taken.
      const std::string a = cell(*best, {"a_first_year", "a_from_year"}) + "–" + cell(*best, {"a_last_year", "a_to_year"});
      const std::string b = cell(*best, {"b_first_year", "b_from_year"}) + "–" + cell(*best, {"b_last_year", "b_to_year"});
      h += "<tr><td class=\"num\">" + std::to_string(f.group) + "</td><td>" +
           std::to_string(group_combos[f.group].size()) + " " + tr("из") + " " +
           std::to_string(done_per_working[c.working]) + "</td><td>" + html_escape(a) + "</td><td>" + html_escape(b) +
           "</td><td class=\"num\">" + number(cell(*best, {"score"})) + "</td><td>" + group_cells(f.group) +
           "</td></tr>\n";
    }
    if (count == 0) h += "<tr><td colspan=\"6\">" + tr("находок нет") + "</td></tr>\n";
    h += "</table>\n";
  }

  // Per combination: the histogram's warnings and the top findings.
  h += "<h2>" + tr("Комбинации") + "</h2>\n";
  // Goes through the whole grid and not just the finished jobs, so links by number find their
  // heading and gaps in the survey stay visible.
  for (const Combination& c : all) {
    const fs::path folder = combination_folder(plan, c);
    h += "<h3 id=\"c" + std::to_string(c.index) + "\">" + std::to_string(c.index) + ". <a href=\"" + html_escape(c.name) + "/\">" + html_escape(c.name) +
         "</a></h3>\n";
    if (!job_done(plan, c)) {
      const std::string failure = job_failure(plan, c);
      h += failure.empty() ? "<p>" + tr("не посчитана") + "</p>\n"
                           : "<p class=\"fail\">" + tr("ошибка") + ": " + html_escape(failure) + "</p>\n";
      continue;
    }
    try {
      // An RvdError from here or from the advice is shown as a warning in the section, and the
      // findings table below is still written. One bad histogram so doesn't cost the rest of the
      // page.
      const view::RvdTable table = view::read_rvd_file((folder / "rvd.txt").string());
      const view::Suggestion s =
          view::suggest(table, plan.thresholds.kind == ThresholdRule::Kind::suggest ? plan.thresholds.tails_bp[0] : 500);
      view::AdviceInput in;
      // `in` holds addresses of locals, so the table, the suggestion and `exact` must all live
      // until histogram_advice returns. That is why `exact` is declared outside the block that
      // fills it.
      in.table = &table;
      in.suggestion = &s;
      // The exact links where the job counted them (as the histogram page
      // does), so that the overview's warnings are the page's.
      std::optional<view::RvdTable> exact;
      if (fs::is_regular_file(folder / kExactLinksFile)) {
        exact = view::read_rvd_file((folder / kExactLinksFile).string());
        in.exact = &*exact;
      }
      in.istep = c.istep;
      in.avl = c.avl;
      std::vector<view::Note> notes = view::histogram_advice(in);
      {
        // The names too alike, by the page's rule on the job's shares.
        std::ifstream close(folder / kCloseNamesFile);
        int mode = 0;
        // -1 stands for "not given", because a share of 0 is a real value. If the file is missing
        // the loop below reads nothing, `unit` stays -1 and no note is added.
        double share = 0, unit = -1;
        std::optional<double> phonetic;
        while (close >> mode >> share) {
          // The file is a sequence of pairs of mode and share; only modes 1 and 70 are kept, and a
          // repeated mode overwrites the earlier share.
          if (mode == 1) unit = share;
          if (mode == 70) phonetic = share;
        }
        if (unit >= 0) {
          if (const auto note = view::too_alike_note(unit, phonetic, c.weights == 2 ? 70 : 1)) notes.push_back(*note);
        }
      }
      if (notes.empty()) {
        h += "<p>" + tr("Гистограмма без предупреждений.") + "</p>\n";
      } else {
        h += "<ul class=\"warn\">\n";
        for (const view::Note& n : notes) h += "<li>" + texts(n) + "</li>\n";
        h += "</ul>\n";
      }
    } catch (const view::RvdError& e) {
      h += "<p class=\"warn\">" + html_escape(language() == Language::ru ? e.words.ru : e.words.en) + "</p>\n";
    }
    h += "<table>\n<tr><th>" + tr("проход") + "</th><th>" + tr("вид") + "</th><th>#</th><th>A</th><th>B</th><th>" +
         tr("оценка") + "</th><th>p</th><th>" + tr("группа") + "</th></tr>\n";
    int32_t shown = 0;
    std::vector<size_t> own;  // this combination's findings by pass, kind and rank
    for (size_t i = 0; i < findings.size(); ++i) {
      // Only the best `top` ranks of each pass and kind are listed; the table file holds the rest.
      if (findings[i].combination == c.index && findings[i].rank <= plan.top) own.push_back(i);
    }
    std::sort(own.begin(), own.end(), [&](size_t a, size_t b) {
      const Finding& x = findings[a];
      const Finding& y = findings[b];
      if (x.pass != y.pass) return x.pass < y.pass;
      // Reached only when the kinds differ, so x goes first exactly when it is the stretches one.
      // With equal kinds this test would break the strict order that std::sort needs.
      if (x.kind != y.kind) return x.kind == "stretches";
      return x.rank < y.rank;
    });
    {
      for (size_t i : own) {
        const Finding& f = findings[i];
        ++shown;
        h += "<tr><td class=\"num\">" + std::to_string(f.pass) + "</td><td>" +
             (f.kind == "stretches" ? tr("связанные участки") : tr("повтор")) +
             "</td><td class=\"num\">" + std::to_string(f.rank) + "</td><td>" +
             html_escape(cell(f, {"a_first_year", "a_from_year"}) + "–" + cell(f, {"a_last_year", "a_to_year"})) +
             "</td><td>" +
             html_escape(cell(f, {"b_first_year", "b_from_year"}) + "–" + cell(f, {"b_last_year", "b_to_year"})) +
             "</td><td class=\"num\">" + number(cell(f, {"score"})) + "</td><td class=\"num\">" +
             (f.p_value.empty() ? std::string("—") : number(f.p_value)) + "</td><td class=\"num\">" + std::to_string(f.group) +
             " (" + std::to_string(group_combos[f.group].size()) + ")</td></tr>\n";
      }
    }
    if (shown == 0) h += "<tr><td colspan=\"8\">" + tr("находок нет") + "</td></tr>\n";
    h += "</table>\n";
  }
  h += "</body>\n</html>\n";
  files.page = plan.folder / "report.html";
  // Written last, after the table it links to is in place; if this throws, the new table stays.
  write_file(files.page, h);
  return files;
}

}  // namespace nl::survey
