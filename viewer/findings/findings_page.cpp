#include "viewer/findings/findings_page.hpp"

#include <algorithm>
#include <functional>

#include "viewer/findings/findings_pass.hpp"
#include "findings/repeats.hpp"
#include "findings/stretches.hpp"
#include "viewer/texts/numbers.hpp"

namespace nl::view {
namespace {

// A region with more rows than this is outlined by its bounding box alone.
constexpr size_t kMaxOutlineRuns = 4000;

std::string n(int64_t v) { return std::to_string(v); }

// A stretch as the page shows it: positions, the years its list gives, the
// names at its ends.
template <class Row>
std::string stretch_text(const Row& r, char which, Lang lang) {
  const bool a = which == 'a';
  return n(a ? r.a_from_pos : r.b_from_pos) + "\u2013" + n(a ? r.a_to_pos : r.b_to_pos) + " (" +
         shortest_text(a ? r.a_first_year : r.b_first_year, lang) + "\u2013" +
         shortest_text(a ? r.a_last_year : r.b_last_year, lang) + "; " + (a ? r.a_first_name : r.b_first_name) +
         " \u2026 " + (a ? r.a_last_name : r.b_last_name) + ")";
}

// The years between the end of A and the start of B, marked where they overlap.
template <class Row>
std::string apart_text(const Texts& tr, const Row& r) {
  const std::string years = shortest_text(r.years_apart, tr.lang());
  return r.overlap ? years + " " + tr("fd-overlap-mark") : years;
}

// The top name pairs, those linked only through close names marked.
std::string top_names_text(const Texts& tr, const StretchRow& r) {
  std::string out;
  size_t from = 0;
  const std::string close = "; " + r.close_only_pairs + ";";
  while (from < r.top_names.size()) {
    size_t end = r.top_names.find("; ", from);
    if (end == std::string::npos) end = r.top_names.size();
    const std::string item = r.top_names.substr(from, end - from);
    const size_t colon = item.rfind(':');
    const std::string pair = item.substr(0, colon);
    if (!out.empty()) out += "; ";
    out += (close.find("; " + pair + ";") != std::string::npos ? "\u2248" : "") + pair + ": " +
           with_separator(item.substr(colon + 1), tr.lang());
    from = end + 2;
  }
  return out;
}

// What carries a row: the lead name pair, and the other rows it carries.
std::string carrier_text(const Texts& tr, const StretchRow& r) {
  if (r.lead_pair.empty()) return "";
  const Lang lang = tr.lang();
  const std::string share = decimal_text(r.lead_pair_share.value, 2, lang);
  const std::string others = counted(r.lead_pair_other_rows, tr("fd-w-stretch-pairs"), lang);
  std::string t;
  if (r.carried_by_lead_pair) {
    t = r.lead_pair_other_rows > 0 ? tr("fd-carried-more", {r.lead_pair, share, others})
                                   : tr("fd-carried-alone", {r.lead_pair, share});
  } else {
    t = r.lead_pair_other_rows > 0 ? tr("fd-lead-more", {r.lead_pair, share, others})
                                   : tr("fd-lead-alone", {r.lead_pair, share});
  }
  if (r.lead_pair_other_rows > 0) t += " " + tr("fd-other-ranks", {r.lead_pair_other_ranks});
  return t;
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

// A table of the page: one column per entry, headed by the text of its key,
// its cell the text the function gives for the row.
template <class Row>
void table(Markup& m, const Texts& tr, const char* id, const std::vector<Row>& rows,
           const std::vector<std::pair<const char*, std::function<std::string(const Row&)>>>& columns) {
  m.open("table", {{"class", "num findings"}, {"id", id}});
  m.open("tr");
  for (const auto& column : columns) m.element_raw("th", {{"class", "text"}}, tr(column.first));
  m.close();
  for (size_t r = 0; r < rows.size(); ++r) {
    m.open("tr", {{"data-row", int(r)}});
    for (const auto& column : columns) m.element("td", {{"class", "text"}}, column.second(rows[r]));
    m.close();
  }
  m.close();
}

// What the filters left out, in words; empty when nothing.
std::string left_out_text(const Texts& tr, const FindingsFilter& f, const char* forms) {
  const Lang lang = tr.lang();
  std::string t;
  if (f.left_out_overlap > 0) t += tr("fd-left-overlap", {counted(f.left_out_overlap, tr(forms), lang)});
  if (f.left_out_years > 0) {
    if (!t.empty()) t += " ";
    const double y = f.min_years_apart.value_or(0);
    // A whole number of years takes its plural form; a fraction that of 2.
    const std::string years = shortest_text(float(y), lang);
    const int64_t whole = y == double(int64_t(y)) ? int64_t(y) : 2;
    t += tr("fd-left-years", {counted(f.left_out_years, tr(forms), lang),
                              years + " " + std::string(plural_word(tr("fd-w-years"), whole, lang))});
  }
  return t;
}

}  // namespace

PassFindings pass_findings(const RunFolder& folder, const MatrixPass& pass, const Recomputation& run,
                           const FindingsFilter& filter) {
  PassFindings f;
  f.stretch_min_score = kDefaultStretchMinScore;
  f.repeat_min_score = kDefaultRepeatMinScore;
  f.stretch_filter = filter;
  f.repeat_filter = filter;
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
    StretchFinder finder(run.state(), thresholds, f.stretch_min_score, kPageCarrierRows, [&](const StretchPair& r) {
      return f.stretch_filter.keep(run, r.a_from, r.a_to, r.b_from, r.b_to, r.score >= f.stretch_min_score);
    });
    walk_checked(files, run, thresholds, [&](const StrongRow& row) { finder.strong_row(row.i, row.strong); });
    const std::vector<StretchPair> stretches = finder.finish();
    RepeatOptions options;
    options.top = kPageFindingsRows;
    options.keep = [&](const RepeatedStretch& r) { return f.repeat_filter.keep(run, r.a_from, r.a_to, r.b_from, r.b_to); };
    const std::vector<RepeatedStretch> repeats = find_repeats(run.state().walk, run.k(), options);
    // The carriers are counted among the first kPageCarrierRows rows; the
    // page shows the first kPageFindingsRows.
    f.stretches = stretch_rows(run, stretches);
    if (f.stretches.size() > size_t(kPageFindingsRows)) f.stretches.resize(size_t(kPageFindingsRows));
    f.repeats = repeat_rows(run, repeats);
    for (size_t r = 0; r < f.stretches.size(); ++r) {
      const StretchPair& s = stretches[r];
      f.stretch_a_names.push_back(names_between(run, s.a_from, s.a_to));
      f.stretch_b_names.push_back(names_between(run, s.b_from, s.b_to));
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
  const Lang lang = tr.lang();
  m.element("h3", {{"id", "stretches"}}, tr("fd-stretches"));
  m.element_raw("p", {}, tr("fd-stretches-help", {n(f.stretch_min_score)}));
  m.element_raw("p", {}, tr(f.stretch_filter.keep_overlap ? "fd-filter-overlap-kept" : "fd-filter-overlap"));
  if (const std::string left = left_out_text(tr, f.stretch_filter, "fd-w-stretch-pairs"); !left.empty()) {
    m.element("p", {{"class", "left-out"}, {"id", "stretches-left-out"}}, left);
  }
  if (f.stretches.empty()) {
    m.element("p", {}, tr("fd-none-stretches", {n(f.stretch_min_score)}));
  } else {
    table<StretchRow>(m, tr, "stretch-table", f.stretches,
          {{"fd-col-rank", [](const StretchRow& r) { return n(r.rank); }},
           {"fd-col-a", [&](const StretchRow& r) { return stretch_text(r, 'a', lang); }},
           {"fd-col-b", [&](const StretchRow& r) { return stretch_text(r, 'b', lang); }},
           {"fd-col-apart", [&](const StretchRow& r) { return apart_text(tr, r); }},
           {"fd-col-pairs", [](const StretchRow& r) { return n(r.pairs) + " (" + n(r.class3_pairs) + ")"; }},
           {"fd-col-link", [&](const StretchRow& r) {
              return decimal_text(r.mean_link.value, 1, lang) + " / " + n(r.max_link);
            }},
           {"fd-col-score", [](const StretchRow& r) { return n(r.score); }},
           {"fd-col-lead", [&](const StretchRow& r) {
              if (r.lead_pair.empty()) return std::string("\u2014");
              std::string t = r.lead_pair + " (" + decimal_text(r.lead_pair_share.value, 2, lang) + ")";
              if (r.lead_pair_other_rows > 0) t += " " + tr("fd-lead-cell", {n(r.lead_pair_other_rows)});
              return t;
            }}});
  }
  m.element("h3", {{"id", "repeats"}}, tr("fd-repeats"));
  m.element_raw("p", {}, tr("fd-repeats-help"));
  if (const std::string left = left_out_text(tr, f.repeat_filter, "fd-w-repeats"); !left.empty()) {
    m.element("p", {{"class", "left-out"}, {"id", "repeats-left-out"}}, left);
  }
  if (f.repeats.empty()) {
    m.element("p", {}, tr("fd-none-repeats"));
  } else {
    table<RepeatRow>(m, tr, "repeat-table", f.repeats,
          {{"fd-col-rank", [](const RepeatRow& r) { return n(r.rank); }},
           {"fd-col-a", [&](const RepeatRow& r) { return stretch_text(r, 'a', lang); }},
           {"fd-col-b", [&](const RepeatRow& r) { return stretch_text(r, 'b', lang); }},
           {"fd-col-apart", [&](const RepeatRow& r) { return apart_text(tr, r); }},
           {"fd-col-score", [&](const RepeatRow& r) { return decimal_text(r.score.value, 1, lang); }},
           {"fd-col-same", [](const RepeatRow& r) { return n(r.same_names) + " / " + n(r.length); }}});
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
  for (size_t r = 0; r < f.stretches.size(); ++r) {
    const StretchRow& t = f.stretches[r];
    js += std::string(r ? "," : "") + "[" + js_string(tr("fd-d-a", {stretch_text(t, 'a', lang), f.stretch_a_names[r]})) +
          "," + js_string(tr("fd-d-b", {stretch_text(t, 'b', lang), f.stretch_b_names[r]})) + "," +
          js_string(tr("fd-d-top", {top_names_text(tr, t)}));
    if (!t.lead_pair.empty()) js += "," + js_string(carrier_text(tr, t));
    if (!t.close_only_pairs.empty()) js += "," + js_string(tr("fd-d-close", {t.close_only_pairs}));
    js += "," + js_string(tr("fd-d-shared", {t.shared_names.empty() ? "\u2014" : t.shared_names})) + "]";
  }
  js += "],rd:[";
  for (size_t r = 0; r < f.repeats.size(); ++r) {
    const RepeatRow& t = f.repeats[r];
    js += std::string(r ? "," : "") + "[" + js_string(tr("fd-d-ra", {stretch_text(t, 'a', lang)})) + "," +
          js_string(tr("fd-d-rb", {stretch_text(t, 'b', lang), n(t.offset)})) + "," +
          js_string(tr("fd-d-names", {t.names})) + "]";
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
