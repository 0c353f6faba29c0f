#include "viewer/findings/findings_page.hpp"

#include <algorithm>

#include "viewer/findings/findings_pass.hpp"
#include "findings/repeats.hpp"
#include "findings/stretches.hpp"

namespace nl::view {
namespace {

// A region with more rows than this is outlined by its bounding box alone.
constexpr size_t kMaxOutlineRuns = 4000;

std::string n(int64_t v) { return std::to_string(v); }

// The cell of a column of a findings table.
const std::string& cell(const FindingsTable& t, size_t row, std::string_view column) {
  for (size_t c = 0; c < t.columns.size(); ++c) {
    if (t.columns[c] == column) return t.rows[row][c];
  }
  static const std::string none;
  return none;
}

std::string stretch_text(const FindingsTable& t, size_t r, char which) {
  const std::string w(1, which);
  return cell(t, r, w + "_from_pos") + "\u2013" + cell(t, r, w + "_to_pos") + " (" + cell(t, r, w + "_from_year") +
         "\u2013" + cell(t, r, w + "_to_year") + "; " + cell(t, r, w + "_first_name") + " \u2026 " +
         cell(t, r, w + "_last_name") + ")";
}

// The names of list positions from..to, ", " between them.
std::string names_between(const Recomputation& run, int32_t from, int32_t to) {
  std::string s;
  for (int32_t p = from; p <= to; ++p) {
    if (p > from) s += ", ";
    s += cp1251_to_utf8(run.position_name(p));
  }
  return s;
}

void outline_json(std::string& js, const FindingsOutline& o) {
  js += "{i0:" + n(o.i_from) + ",i1:" + n(o.i_to) + ",j0:" + n(o.j_from) + ",j1:" + n(o.j_to) +
        ",d:" + n(o.offset) + ",runs:[";
  if (o.runs.size() <= kMaxOutlineRuns) {
    for (size_t k = 0; k < o.runs.size(); ++k) {
      js += (k ? ",[" : "[") + n(o.runs[k].i) + "," + n(o.runs[k].j_from) + "," + n(o.runs[k].j_to) + "]";
    }
  }
  js += "]}";
}

// A table of the page: one column per entry, headed by the text of its key;
// its cell joins the table's cells named: "A" or "B" a stretch in full,
// "(name" the cell in brackets, "/name" the cell after a slash.
void table(Markup& m, const Texts& tr, const char* id, const FindingsTable& t,
           const std::vector<std::pair<const char*, std::vector<std::string>>>& columns) {
  m.open("table", {{"class", "num findings"}, {"id", id}});
  m.open("tr");
  for (const auto& [key, cols] : columns) {
    (void)cols;
    m.element_raw("th", {{"class", "text"}}, tr(key));
  }
  m.close();
  for (size_t r = 0; r < t.rows.size(); ++r) {
    m.open("tr", {{"data-row", int(r)}});
    for (const auto& [key, cols] : columns) {
      std::string text;
      for (const std::string& c : cols) {
        if (c == "A" || c == "B") {
          text += stretch_text(t, r, char(c[0] - 'A' + 'a'));
        } else if (c.front() == '(') {
          text += " (" + cell(t, r, c.substr(1)) + ")";
        } else if (c.front() == '/') {
          text += " / " + cell(t, r, c.substr(1));
        } else {
          text += cell(t, r, c);
        }
      }
      m.element("td", {{"class", "text"}}, text);
    }
    m.close();
  }
  m.close();
}

}  // namespace

PassFindings pass_findings(const RunFolder& folder, const MatrixPass& pass, const Recomputation& run) {
  PassFindings f;
  f.stretch_min_score = kDefaultStretchMinScore;
  f.repeat_min_score = kDefaultRepeatMinScore;
  try {
    PassFiles files;
    files.folder = folder.dir;
    files.name = pass.key;
    const auto stem = parse_result_stem(pass.stem);
    if (!stem || pass.bw_image.empty()) throw FindingsError(pass.key + ": нет чёрно-белого рисунка прохода", pass.key + ": no black-and-white image of the pass");
    files.stem = *stem;
    files.bw_image = pass.bw_image;
    files.grey_image = pass.grey_image;
    files.report = pass.report.empty() ? folder.dir / ("$" + pass.key + ".txt") : pass.report;
    std::string origin;
    const std::array<int32_t, 21> thresholds = pass_thresholds(files, origin);
    StretchFinder finder(run.state(), thresholds, f.stretch_min_score, kPageFindingsRows);
    walk_checked(files, run, thresholds, [&](int32_t i, std::span<const PairValue> row) { finder.row(i, row); });
    const std::vector<StretchPair> stretches = finder.finish();
    RepeatOptions options;
    options.top = kPageFindingsRows;
    const std::vector<RepeatedStretch> repeats = find_repeats(run.state().walk, run.k(), options);
    f.stretches = stretches_table(run, stretches);
    f.repeats = repeats_table(run, repeats);
    // Names of both stretches, for the details of a chosen row.
    f.stretches.columns.push_back("a_names");
    f.stretches.columns.push_back("b_names");
    for (size_t r = 0; r < stretches.size(); ++r) {
      const StretchPair& s = stretches[r];
      f.stretches.rows[r].push_back(names_between(run, s.a_from, s.a_to));
      f.stretches.rows[r].push_back(names_between(run, s.b_from, s.b_to));
      f.stretch_outlines.push_back({s.i_from, s.i_to, s.j_from, s.j_to, s.runs, 0});
    }
    const int32_t k2 = 2 * run.k();
    for (const RepeatedStretch& r : repeats) {
      const int32_t last = std::max(r.a_from, r.a_to - k2);
      f.repeat_outlines.push_back({r.a_from, last, r.b_from, last + r.offset, {}, r.offset});
    }
  } catch (const FindingsError& e) {
    f.problem = e.words.ru + "\n" + e.words.en;
  }
  return f;
}

void findings_section(Markup& m, const Texts& tr, const PassFindings& f) {
  m.element("h2", {{"id", "findings"}}, tr("fd-title"));
  m.element_raw("p", {}, tr("fd-intro"));
  if (!f.problem.empty()) {
    m.open("div", {{"class", "box warn"}}).element("p", {}, tr("fd-problem")).element("pre", {}, f.problem).close();
    return;
  }
  m.element("h3", {{"id", "stretches"}}, tr("fd-stretches"));
  m.element_raw("p", {}, tr("fd-stretches-help", {n(f.stretch_min_score)}));
  if (f.stretches.rows.empty()) {
    m.element("p", {}, tr("fd-none-stretches", {n(f.stretch_min_score)}));
  } else {
    table(m, tr, "stretch-table", f.stretches,
          {{"fd-col-rank", {"rank"}},
           {"fd-col-a", {"A"}},
           {"fd-col-b", {"B"}},
           {"fd-col-apart", {"years_apart"}},
           {"fd-col-pairs", {"pairs", "(class3_pairs"}},
           {"fd-col-link", {"mean_link", "/max_link"}},
           {"fd-col-score", {"score"}}});
  }
  m.element("h3", {{"id", "repeats"}}, tr("fd-repeats"));
  m.element_raw("p", {}, tr("fd-repeats-help"));
  if (f.repeats.rows.empty()) {
    m.element("p", {}, tr("fd-none-repeats"));
  } else {
    table(m, tr, "repeat-table", f.repeats,
          {{"fd-col-rank", {"rank"}},
           {"fd-col-a", {"A"}},
           {"fd-col-b", {"B"}},
           {"fd-col-apart", {"years_apart"}},
           {"fd-col-score", {"score"}},
           {"fd-col-same", {"same_names", "/length"}}});
  }
  m.open("div", {{"class", "box"}, {"id", "fd-details"}}).element("p", {}, tr("fd-choose")).close();
  m.element_raw("p", {}, tr("fd-tsv"));

  // The data of the outlines and of the names, and the script.
  std::string js = "\nvar F={s:[";
  for (size_t r = 0; r < f.stretch_outlines.size(); ++r) {
    if (r) js += ",";
    outline_json(js, f.stretch_outlines[r]);
  }
  js += "],r:[";
  for (size_t r = 0; r < f.repeat_outlines.size(); ++r) {
    if (r) js += ",";
    outline_json(js, f.repeat_outlines[r]);
  }
  js += "],sd:[";
  for (size_t r = 0; r < f.stretches.rows.size(); ++r) {
    const FindingsTable& t = f.stretches;
    js += std::string(r ? "," : "") + "[" +
          js_string(tr("fd-d-a", {stretch_text(t, r, 'a'), cell(t, r, "a_names")})) + "," +
          js_string(tr("fd-d-b", {stretch_text(t, r, 'b'), cell(t, r, "b_names")})) + "," +
          js_string(tr("fd-d-top", {cell(t, r, "top_names")})) + "," +
          js_string(tr("fd-d-shared", {cell(t, r, "shared_names").empty() ? "\u2014" : cell(t, r, "shared_names")})) +
          "]";
  }
  js += "],rd:[";
  for (size_t r = 0; r < f.repeats.rows.size(); ++r) {
    const FindingsTable& t = f.repeats;
    js += std::string(r ? "," : "") + "[" + js_string(tr("fd-d-ra", {stretch_text(t, r, 'a')})) + "," +
          js_string(tr("fd-d-rb", {stretch_text(t, r, 'b'), cell(t, r, "offset")})) + "," +
          js_string(tr("fd-d-names", {cell(t, r, "names")})) + "]";
  }
  js += "]};\n";
  js += R"JS(document.addEventListener('DOMContentLoaded',function(){
var NS='http://www.w3.org/2000/svg';
function rect(g,x,y,w,h,cls){var r=document.createElementNS(NS,'rect');r.setAttribute('x',x);r.setAttribute('y',y);
 r.setAttribute('width',Math.max(w,1));r.setAttribute('height',Math.max(h,1));r.setAttribute('class',cls);g.appendChild(r);}
function layer(img){var svg=img.ownerSVGElement;var g=svg.querySelector('g.fd');if(g)g.remove();
 g=document.createElementNS(NS,'g');g.setAttribute('class','fd');svg.appendChild(g);return g;}
function year(p){return P.years&&p>=1&&p<=P.years.length?P.years[p-1]:null;}
function outline(o){var bw=document.getElementById('bw-image');
 if(bw&&typeof P!=='undefined'){var g=layer(bw),s=P.scale;
  o.runs.forEach(function(r){rect(g,P.bx+(r[1]-1)*s,P.by+(r[0]-1)*s,(r[2]-r[1]+1)*s,s,'fd-cell');});
  if(o.d)for(var i=o.i0;i<=o.i1;i++)rect(g,P.bx+(i+o.d-1)*s,P.by+(i-1)*s,s,s,'fd-cell');
  var pad=3;rect(g,P.bx+(o.j0-1)*s-pad,P.by+(o.i0-1)*s-pad,(o.j1-o.j0+1)*s+2*pad,(o.i1-o.i0+1)*s+2*pad,'fd-box');}
 var gr=document.getElementById('grey-image');
 if(gr&&typeof P!=='undefined'&&P.step){var g2=layer(gr),a=year(o.i0),b=year(o.i1),c=year(o.j0),d=year(o.j1);
  if(a!==null&&b!==null&&c!==null&&d!==null){var px=function(y){return (y-P.first)/P.step*P.gscale;},pad2=3;
   rect(g2,P.gx+px(c)-pad2,P.gy+px(a)-pad2,px(d)-px(c)+P.gscale+2*pad2,px(b)-px(a)+P.gscale+2*pad2,'fd-box');}}}
function choose(kind,row){document.querySelectorAll('table.findings tr.chosen').forEach(function(t){t.classList.remove('chosen');});
 var t=document.getElementById(kind=='s'?'stretch-table':'repeat-table');if(!t)return;
 var tr=t.querySelector('tr[data-row="'+row+'"]');if(!tr)return;tr.classList.add('chosen');
 outline((kind=='s'?F.s:F.r)[row]);var box=document.getElementById('fd-details');box.textContent='';
 (kind=='s'?F.sd:F.rd)[row].forEach(function(line){var p=document.createElement('p');p.textContent=line;box.appendChild(p);});}
[['s','stretch-table'],['r','repeat-table']].forEach(function(k){var t=document.getElementById(k[1]);if(!t)return;
 t.querySelectorAll('tr[data-row]').forEach(function(tr){tr.style.cursor='pointer';
  tr.addEventListener('click',function(){choose(k[0],+tr.dataset.row);});});});
var m=/^#(findings-)?(stretch|repeat)=(\d+)$/.exec(location.hash);
if(m){choose(m[2]=='stretch'?'s':'r',+m[3]-1);var h=document.getElementById(m[1]?'findings':'images');if(h)h.scrollIntoView();}
});
)JS";
  m.open("style").raw("g.fd rect.fd-cell{fill:rgba(228,26,28,0.55)} g.fd rect.fd-box{fill:none;stroke:#e41a1c;stroke-width:2}"
                      " table.findings tr[data-row]:hover td{background:#eef5fb}").close();
  m.open("script").raw(js).close().raw("\n");
}

}  // namespace nl::view
