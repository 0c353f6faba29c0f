// The texts of the pages in English.
#include "viewer/texts/texts.hpp"

namespace nl::view {

// The marks in the values follow the syntax Texts::format reads: a one-digit argument number, and
// marks may come in any order or repeat, as in warn-stem-list, which shows {1} before {0}. In
// list-line, {2} puts the count in and {2|entry|entries} the word for it: 1 gives "1 entry", and
// 21 gives "21 entries", since English keeps the first form for 1 alone. The fd-w- values have no
// braces: they are bare form lists, the shape plural_word() takes. Values with tags or entities
// such as &minus; are HTML, so a plain ampersand or angle bracket there needs escaping.
const TextTable& texts_en() {
  // Built once, on the first call; C++ makes that safe even when several threads call at the same
  // moment. The map orders its entries by key, so the grouping below serves the reader only. Two
  // entries with the same key raise no error: one of them is dropped silently, so a new key must
  // be checked against the whole list. Keys and values are views that own no characters, which
  // works because string literals live as long as the program; a view of a temporary std::string
  // would dangle. Neighbouring literals join with nothing between them, so a value split over
  // lines needs its space inside the quotes.
  static const TextTable t = {
      // The run's header
      {"run-title", "Which run this is"},
      {"run-folder", "folder"},
      {"run-list1", "working list (rv-spsk-1.TXT)"},
      {"run-list2", "linking list (rv-spsk-2.TXT)"},
      {"list-line", "no. {0} <b>{1}</b>: {2} {2|entry|entries} ({3} {3|separator|separators}), {4} to {5}"},
      {"list-missing", "{0} is missing"},
      {"list-header", "{0}: the first line (list number and title) cannot be read"},
      {"list-entry", "{0}: entry {1} cannot be read (a name and two years are needed)"},
      {"run-params", "parameters (rv-param.txt)"},
      {"run-params-line", "k = {0} (windows of {1} names), np = {2}, AVL = {3}, istep = {4}"},
      {"params-problem", "rv-param.txt cannot be read: {0}"},
      {"params-missing", "the folder holds no rv-param.txt"},
      {"run-modes", "modes (from the histogram's named copy)"},
      {"run-modes-line", "simplification: {0}; weights: {1}; closeness cut-off: iepsd = {2} (below {3}.{4})"},
      {"simpl-0", "0, none"},
      {"simpl-1", "1, vowels and consonants by groups"},
      {"simpl-2", "2, the skeleton of consonants"},
      {"weights-1", "1, every edit costs 1 (Damerau-Levenshtein)"},
      {"weights-70", "2, the built-in phonetic weights"},
      {"run-stem", "stem of the results"},
      {"run-no-stem", "unknown: no $rvd<stem>.txt in the folder holds the same histogram as rvd.txt"},
      {"warn-stale", "rvd.txt is older than {0}: the histogram was made before that file was last changed "
                     "(an interrupted or older run?); run namelinks again to bring it up to date."},
      {"warn-no-copy", "No $rvd<stem>.txt in the folder holds the same histogram as rvd.txt: rvd.txt may be "
                       "left from another run, and the run's modes cannot be told."},
      {"warn-stem-k", "The histogram's copy was made with k = {0}, but rv-param.txt now says k = {1}."},
      {"warn-stem-np", "The histogram's copy was made with np = {0}, but rv-param.txt now says np = {1}."},
      {"warn-stem-list", "The histogram's copy names list {1} for {0}, but its header now says {2}."},
      // Histogram page
      {"hist-title", "Link histogram: {0}"},
      {"hist-summary", "{0} window {0|pair|pairs} in the file (counts after the histogram's smoothing). Largest count in "
                       "one cell: {1}. Band width <b>istep = {2}</b> ({3}). Tail share of the rule: <b>{4}%</b>."},
      {"istep-cli", "from the command line"},
      {"istep-param", "from rv-param.txt"},
      {"istep-default", "the default: no istep read from rv-param.txt beside the file"},
      {"howto-title", "How to read this page"},
      {"term-window", "window"},
      {"def-window", "2k+1 consecutive names of the working list; a window is named by the position of its first "
                     "name (its start)."},
      {"term-pair", "window pair"},
      {"def-pair", "two windows of the working list, the second starting at or after the first. The program "
                   "compares every such pair."},
      {"term-link", "link value"},
      {"def-link", "how strongly the names of the second window are linked to those of the first, through the "
                   "linking list; normalised so that the mean over all pairs is AVL, and counted from 0 to 200."},
      {"term-class", "coincidence class"},
      {"def-class", "0 to 20: how many position pairs of the two windows hold the same name, relative to the "
                    "largest such count in the run (x 20). Class 20 pairs are nearly the same windows; class 0 "
                    "pairs share no name. Each class gets its own threshold, because pairs that share names are "
                    "linked more strongly anyway."},
      {"term-threshold", "threshold T"},
      {"def-threshold", "per coincidence class, the link value above which a pair counts as strongly linked. "
                        "The 21 thresholds go into rv-porog.txt."},
      {"term-band", "band &plusmn;h"},
      {"def-band", "h = istep &times; T / 100 (truncated): the link values from T&minus;h+1 to T+h are the "
                   "uncertain ones near the threshold."},
      {"term-linkclass", "link class 0&ndash;3"},
      {"def-linkclass", "what the matrix pass gives each pair: 3 above T+h (black in both images), 2 above T "
                        "(black in the window-pair image, dark grey in the time image), 1 above T&minus;h (light "
                        "grey), 0 the rest (white)."},
      {"term-smoothing", "smoothing"},
      {"def-smoothing", "rvd.txt holds each count averaged over five neighbouring link values, so link values 0 to "
                        "2 and 198 to 200 are always empty and a lone spike shows spread over five values."},
      {"warn-title", "Warnings"},
      {"warn-none", "None of the rules below applies to this histogram."},
      {"warn-rules", "Rules: <i>few link values</i> when 99% of the pairs lie within fewer than {0} neighbouring "
                     "link values; <i>wide band</i> when more than half of a class's pairs lie inside the band "
                     "&plusmn;h of its suggested threshold; <i>nothing above</i> when a class with a threshold of "
                     "its own has no pair above it; <i>too few pairs</i> when the upper tail of a class would hold "
                     "fewer than {1} pairs (pairs &times; tail share &lt; {1}): such a class takes the common "
                     "threshold."},
      {"warn-few-values-avl",
       "<b>Few link values:</b> 99% of the pairs lie between link values {0} and {1} ({2} values; the rule is "
       "fewer than {3}). The thresholds can hardly separate anything, and the images may come out blank or "
       "all black. The largest link value is about {4} with AVL = {5}: an AVL of about <b>{6}</b> in rv-param.txt "
       "would spread the values up to about {7} (the values grow in proportion to AVL). Then run namelinks again."},
      {"warn-few-values",
       "<b>Few link values:</b> 99% of the pairs lie between link values {0} and {1} ({2} values; the rule is "
       "fewer than {3}). A larger AVL in rv-param.txt spreads the values (they grow in proportion to AVL)."},
      {"warn-wide-band-istep",
       "<b>Wide band:</b> in the classes {0} more than half of the pairs lie inside the band &plusmn;h of the "
       "suggested threshold (istep = {1}), so link classes 1 and 2 take most pairs and the grey image comes out "
       "in one shade. istep = <b>{2}</b> or less in rv-param.txt keeps the band below half in all of them."},
      {"warn-wide-band", "<b>Wide band:</b> in the classes {0} more than half of the pairs lie inside the band "
                         "&plusmn;h of the suggested threshold (istep = {1}); a smaller istep narrows it."},
      {"warn-nothing-above", "<b>Nothing above:</b> in the classes {0} no pair lies above the suggested threshold "
                             "(all their pairs share a few link values), so these classes will show no strong "
                             "link; see the rule of few link values."},
      {"warn-too-few", "<b>Too few pairs:</b> the classes {0} hold too few pairs for a threshold of their own "
                       "(their upper {1}% would hold fewer than {2} pairs); they take the common threshold {3}."},
      {"warn-current-most-above", "<b>The current thresholds</b> of rv-porog.txt put {0} of the pairs above the "
                                  "threshold (link classes 2 and 3): they were probably chosen for another "
                                  "histogram (another AVL?)."},
      {"warn-current-differs", "<b>The current thresholds</b> differ much from the suggestion in some classes "
                               "(marked &ne; in the table)."},
      {"next-title", "What next"},
      {"next-steps", "<li>Choose thresholds: the suggestion below, or your own.</li>"
                     "<li>Write them into <b>rv-porog.txt</b> in the run folder {0}: in a terminal, while the "
                     "program waits for your answer, <code>{1}</code> writes the suggestion and keeps the old "
                     "file as rv-porog.txt.bak; or copy the text below into that file with a text editor.</li>"
                     "<li>In the program's window (keep it open) answer <b>1</b>: the matrix pass writes the "
                     "two images and the report.</li>"
                     "<li>Run <code>namelinks-view</code> in the folder again: this page then links a page for "
                     "each pass with both images. To try other thresholds, repeat from step 2; answer "
                     "<b>2</b> to end.</li>"},
      {"heat-title", "All coincidence classes"},
      {"heat-aria", "heat map of window pairs by link value and coincidence class"},
      {"axis-class", "coincidence class"},
      {"axis-link", "link value"},
      {"axis-pairs", "pairs"},
      {"legend-aria", "colour legend"},
      {"legend-max", "{0} (largest count)"},
      {"legend-empty", "the histogram holds no pairs"},
      {"legend-caption", "window pairs per cell, logarithmic colour scale; red mark: suggested threshold; "
                         "black dotted mark: current threshold"},
      {"sugg-title", "Thresholds: suggested and current"},
      {"sugg-rule", "<p><b>Rule.</b> The threshold T of a coincidence class is the smallest link value (0 to 200) "
                    "such that the pairs of that class with a link value <i>above</i> T are at most {0}% of all "
                    "the pairs of that class in the file. To check it, add up the class's column of the file from "
                    "link value T+1 to 200: that sum is at most {0}% of the column's total, and the sum from T to "
                    "200 is more. A class with no pairs, or whose upper {0}% would hold fewer than {1} pairs, takes "
                    "the common threshold: the same rule applied to all classes added together, which is also the "
                    "one-threshold form of the file. (Pairs above T get link class 2 or 3 in the matrix.)</p>"},
      {"sugg-empty", "<b>The histogram holds no pairs, so there is nothing to read thresholds from; every class "
                     "shows 200.</b>"},
      {"cur-read-one", "Current: the folder's rv-porog.txt gives one threshold for every class (read as the matrix "
                       "pass reads it)."},
      {"cur-read-groups", "Current: the folder's rv-porog.txt gives three groups of seven thresholds (read as the "
                          "matrix pass reads it)."},
      {"cur-problem", "The folder's rv-porog.txt cannot be used: {0}"},
      {"cur-missing", "The folder holds no rv-porog.txt: there are no current thresholds (<code>namelinks-view --write-thresholds</code> writes it)."},
      {"th-class", "class"},
      {"th-pairs", "pairs"},
      {"th-pairs-file", "pairs in the file<br><small>(after the smoothing)</small>"},
      {"th-exact-pairs", "exact pairs<br><small>(recomputed)</small>"},
      {"thr-two-counts", "<b>Two counts of pairs.</b> \"Pairs in the file\" is the sum of the class's column in rvd.txt: "
                         "the run smooths the histogram over five neighbouring link values and drops the fraction, "
                         "so in the file the pairs spread to neighbouring values, and in small classes they vanish "
                         "(ten pairs on different values give 0 in the file). \"Exact pairs\" are the window pairs of "
                         "the class recomputed from the input files with the run's own code. The rule reads the file: "
                         "\"pairs above T\" and \"share\" beside it are the file's numbers, and the share is within the "
                         "rule (or the class takes the common threshold when its upper share would hold fewer than "
                         "{0} pairs). \"Exact: pairs above T\" applies the same thresholds to the exact pairs; its share "
                         "is of the class's exact pairs and can exceed the rule where there are few pairs or many "
                         "pairs stand on one link value."},
      {"th-suggested", "suggested T"},
      {"th-above", "pairs above T"},
      {"th-share", "share"},
      {"th-above-1", "pairs above T&minus;1"},
      {"th-from", "from"},
      {"th-current", "current"},
      {"th-cur-1", "link class 1"},
      {"th-cur-2", "link class 2"},
      {"th-cur-3", "link class 3"},
      {"th-cur-share", "classes 2, 3"},
      {"from-own", "its own pairs"},
      {"from-pooled", "the common threshold (no pairs of its own)"},
      {"from-too-few", "the common threshold (too few pairs)"},
      {"from-none", "no pairs at all: 200"},
      {"cur-differs", "differs much from the suggestion (by more than 5 and more than a tenth)"},
      {"row-all", "all (one threshold)"},
      {"cur-total", "The current thresholds give {0} {0|pair|pairs} in link class 1, {1} in class 2 and {2} in class 3 "
                    "({3} of all pairs in classes 2 and 3)."},
      {"cur-total-exact", "By the exact links of the run, the current thresholds give {0} {0|pair|pairs} in link class 1, "
                          "{1} in class 2 and {2} in class 3 ({3} of all pairs in classes 2 and 3): what the matrix "
                          "pass will give."},
      {"th-exact-above", "exact: pairs above T<br><small>(link classes 2, 3, as the matrix pass gives them)</small>"},
      {"basis-exact", "The rules count on the exact links of the run, recomputed from the folder's input files with "
                      "the program's own stages; the counts under the current thresholds are exact too."},
      {"basis-histogram", "The rules count on the smoothed histogram: the exact links could not be recomputed ({0})."},
      {"close-shares", "Close name pairs (closeness at or above the cut-off) among all pairs of a working-list "
                       "name and a linking-list name: {0} with weight mode 1, {1} with weight mode 2. The rule "
                       "<i>names too alike</i>: more than {2}% in the run's weight mode."},
      {"close-shares-unit", "Close name pairs (closeness at or above the cut-off) among all pairs of a working-list "
                            "name and a linking-list name: {0} with weight mode 1, the run's weight mode. The rule "
                            "<i>names too alike</i>: more than {1}% in the run's weight mode."},
      {"warn-too-alike", "<b>Names too alike:</b> {0} of the name pairs are close in this run's weight mode, so "
                         "nearly every name links with nearly every other and the links can hardly separate "
                         "anything."},
      {"warn-too-alike-mode1", "<b>Names too alike:</b> {0} of the name pairs are close with the phonetic "
                               "weights (mode 2), so nearly every name links with nearly every other. With weight "
                               "mode 1 far fewer are close (see the shares below): answer <b>1</b> at the weight "
                               "prompt of the next run."},
      {"porog3-title", "rv-porog.txt, three groups of seven"},
      {"porog1-title", "rv-porog.txt, one threshold for every class"},
      {"copy", "copy"},
      {"copied", "copied"},
      {"or-write", "or, while the program waits for the answer 1 or 2:"},
      {"bars-title", "Each coincidence class"},
      {"bars-caption", "Bars: window pairs by link value; orange above the suggested threshold T, blue at or below "
                       "it. The red dashed line is T (on the right edge of its bar), the black dotted line the "
                       "current threshold; the yellow band holds the link values T&minus;h+1 to T+h, which get link "
                       "classes 1 and 2."},
      {"bars-aria", "window pairs of coincidence class {0} by link value"},
      {"bars-head", "coincidence class {0}: {1} {1|pair|pairs}; threshold {2}"},
      {"bars-pooled", "(common: no pairs in this class)"},
      {"bars-too-few", "(common: too few pairs)"},
      {"bars-none", "(no pairs at all)"},
      {"bars-empty", "no pairs in this class"},
      {"bars-threshold", "T = {0}, band \u00b1{1}"},
      {"sens-title", "Sensitivity: link classes of the pairs for a few thresholds (istep {0})"},
      {"sens-caption", "For each class, the thresholds the rule gives for the shares 1, 2, 5, 10 and 20%{0}, and "
                       "how many of the class's pairs would fall into link classes 1, 2 and 3 with the band of "
                       "istep {1}: h = istep &times; T &times; 0.01 truncated (computed with the single-precision "
                       "0.01, so 10 &times; 50 gives h = 4). The highlighted row is the suggested threshold."},
      {"sens-and", " (and {0}%)"},
      {"th-threshold", "threshold T"},
      {"th-h", "h"},
      {"th-lc1", "link class 1<br><small>T&minus;h &lt; value &le; T</small>"},
      {"th-lc2", "link class 2<br><small>T &lt; value &le; T+h</small>"},
      {"th-lc3", "link class 3<br><small>value &gt; T+h</small>"},
      {"th-lc23", "classes 2 and 3<br><small>share of the class</small>"},
      {"no-pairs", "no pairs"},
      {"sens-total-suggested", "all classes: suggested thresholds"},
      {"sens-total-common", "all classes: one threshold {0}"},
      {"passes-title", "Matrix passes in this folder"},
      {"passes-none", "None yet: after you answer 1 in the program's window, run namelinks-view again."},
      {"readout", "class {0}, link value {1}: {2} pairs"},
      // Pass page
      {"pass-title", "Matrix pass {0}"},
      {"pass-back", "\u2190 the histogram page"},
      {"pass-thresholds", "The thresholds of this pass (from its report)"},
      {"pass-th-row", "this pass"},
      {"pass-cur-row", "rv-porog.txt now"},
      {"pass-images", "The two images"},
      {"bw-title", "Window pairs: black where the link is strong"},
      {"bw-axis-x", "second window: start position in the working list"},
      {"bw-axis-y", "first window: start position"},
      {"bw-axis-x-years", "second window: start position, ticks at the years of the window starts"},
      {"bw-axis-y-years", "first window: start position (years)"},
      {"bw-black", "link class 2 or 3 (strong link)"},
      {"bw-white", "link class 0 or 1, or not compared"},
      {"bw-caption1", "Both axes are the working list in its time order; only the upper-right triangle is computed."},
      {"bw-caption2", "One pixel per window pair ({0} \u00d7 {0}), shown {1}\u00d7 enlarged."},
      {"grey-title", "Time image: the strongest link between two stretches of time"},
      {"grey-axis-x", "second window's time (years)"},
      {"grey-axis-y", "first window's time (years)"},
      {"grey-255", "white: no link"},
      {"grey-200", "light grey: link class 1"},
      {"grey-100", "dark grey: link class 2"},
      {"grey-0", "black: link class 3 (also the frame, the 100-year grid and its labels)"},
      {"grey-caption1", "Both axes are the working list's time in 620 buckets; only the upper-right triangle is drawn."},
      {"grey-caption2", "One bucket = {0} {0|year|years}."},
      {"grey-no-years", "The years of the buckets are not known (no strong-link table or time-matrix log)."},
      {"strong-title", "Strong links by distance in time (gist_m_y)"},
      {"strong-caption", "For each distance between two time buckets, the share of bucket pairs that hold a link of "
                         "class 2 or 3. A share that stays high far from 0 means that stretches far apart in time "
                         "share names."},
      {"strong-axis-x", "distance in time (years)"},
      {"strong-axis-y", "share of bucket pairs with a strong link"},
      {"pass-report", "The run report {0}"},
      {"problems-title", "What could not be read"},
      {"problem-report-thresholds", "{0}: the record of the thresholds cannot be read"},
      {"problem-no-report", "the run report ($<stem>_<t>.txt) is missing"},
      {"problem-unreadable", "{0}: cannot read the file"},
      {"problem-no-strong", "the strong-link table ($gist_m_y<stem>_<t>.txt) is missing"},
      {"problem-no-bw", "the window-pair image (#<stem>_<t>.bmp) is missing"},
      {"problem-no-grey", "the time image (@<stem>_<t>.bmp) is missing"},
      {"unreadable", "cannot read the file"},
      {"not-square", "the window-pair image is not square"},
      {"not-622", "the time image is not 622 \u00d7 622 pixels"},
      {"js-span", "{0}\u2013{1}"},
      {"js-bwRow", "first window: start {0}, years {1}"},
      {"js-bwCol", "second window: start {0}, years {1}"},
      {"js-class", "link class {0}"},
      {"js-strong", "link class 2 or 3"},
      {"js-weak", "link class 0 or 1"},
      {"js-none", "not compared (lower triangle or beyond the last window)"},
      {"js-bucket", "bucket {0}: years {1}\u2013{2}"},
      {"js-grow", "first window:"},
      {"js-gcol", "second window:"},
      {"js-g255", "no link"},
      {"js-g200", "strongest link class 1"},
      {"js-g100", "strongest link class 2"},
      {"js-g0", "link class 3, or frame / grid"},
      // The words that name a run (titles, captions)
      {"rw-list", "\u201c{0}\u201d ({1}\u2013{2})"},
      {"rw-lists", "{0} through {1}"},
      {"rw-params", "windows of {0} {0|name|names}, neighbours in the linking list up to {1} "
                    "{1|position|positions} apart, {2}, {3}, name closeness from {4}"},
      {"rw-simpl-0", "names not simplified"},
      {"rw-simpl-1", "name simplification 1 (vowels and consonants by groups)"},
      {"rw-simpl-2", "name simplification 2 (consonant skeleton)"},
      {"rw-weights-1", "every edit costs 1"},
      {"rw-weights-70", "phonetic edit weights"},
      {"pass-title-lists", "Matrix pass: {0}"},
      {"pass-subtitle", "{0}; thresholds {1}."},
      {"png-caption-bw", "Window pairs of the working list with a strong link (link class 2 or 3, black): {0}; {1}. Pass {2}."},
      {"png-caption-grey", "The strongest link between two stretches of time of the working list (620 buckets, darker is "
                           "stronger): {0}; {1}. Pass {2}."},
      // What a pass found (the findings tables)
      {"fd-title", "What this pass found"},
      {"fd-intro", "The tables below are recomputed from the folder's input files with the run's own code and "
                   "checked against the pass's black-and-white image, pixel by pixel. Choose a row: its windows "
                   "are outlined in red on both images above, and its names appear here."},
      {"fd-problem", "No findings shown: the recomputation differs from the pass, or a file is damaged."},
      {"fd-stretches", "Linked stretch pairs"},
      {"fd-stretches-help", "A region is a connected set (by sides and corners) of window pairs of link class 2 or 3 "
                            "whose windows do not overlap. Stretch A covers the positions of the region's first "
                            "windows, stretch B those of its second windows. The <b>score</b> is the sum of the "
                            "links above their thresholds over the region's pairs; regions scoring at least {0} "
                            "are shown, best first."},
      {"fd-none-stretches", "No region scores {0} or more."},
      {"fd-repeats", "Repeated stretches"},
      {"fd-repeats-help", "The working list laid over itself at offsets of at least 2k+1 positions: +1 for the same "
                          "name, -0.5 for another, a separator ends a run. Runs scoring at least 6 are shown, each "
                          "repeat once."},
      {"fd-none-repeats", "No repeat scores 6 or more."},
      {"fd-col-rank", "#"},
      {"fd-col-a", "stretch A: positions (years; first … last name)"},
      {"fd-col-b", "stretch B"},
      {"fd-col-apart", "years from the end of A to the start of B"},
      {"fd-col-pairs", "window pairs (of class 3)"},
      {"fd-col-link", "link: mean / largest"},
      {"fd-col-p", "p"},
      {"fd-test", "Permutation test: {0} permutations of the working list's names within its segments (the "
                  "separators, the segment boundaries and the years of the positions stay; only which name stands "
                  "where changes), --seed {1}; for each permutation the table is computed anew with the same "
                  "thresholds. The permutations' best score: median {2}, 95th percentile {3}, maximum {4}. The rows "
                  "with the smallest p are shown; ★ marks p at most 0.05."},
      {"fd-test-chart", "Grey bars: how many permutations had that best score; red lines: the scores of the table's "
                        "rows."},
      {"fd-test-meaning", "What p means. For example, p = 0.003 with 999 permutations would say: of 1000 tables "
                          "(this one and 999 permuted ones) only 3 hold a row scoring this much or more, this table "
                          "and two others; chance gives so strong a row about 3 times in 1000. Here the first row has "
                          "p = {0}: {2} of {1} permutations had a row at least as strong. p holds for the whole table "
                          "at once, so it holds also for a row picked after looking at the table."},
      {"fd-col-score", "score"},
      {"fd-col-same", "same names / length"},
      {"fd-choose", "Choose a row of a table to see its names."},
      {"fd-d-a", "A: {0}. {1}"},
      {"fd-d-b", "B: {0}. {1}"},
      {"fd-d-top", "Name pairs (a name of A ~ a name new in B: share of the region's link): {0}"},
      {"fd-d-shared", "Names found in both stretches: {0}"},
      {"fd-d-ra", "A: {0}"},
      {"fd-d-rb", "B: {0}, {1} {1|position|positions} later"},
      {"fd-d-names", "The names in order (*a/b: B has another name there): {0}"},
      {"fd-overlap-mark", "(overlap)"},
      {"fd-w-stretch-pairs", "stretch pair|stretch pairs"},
      {"fd-w-repeats", "repeat|repeats"},
      {"fd-w-years", "year|years"},
      {"fd-carried-more", "The link rests on the pair {0} (share {1}), which also links {2}."},
      {"fd-carried-alone", "The link rests on the pair {0} (share {1}); the pair carries no other row of the table."},
      {"fd-lead-more", "The lead name pair {0} (share {1}) also carries {2}."},
      {"fd-lead-alone", "The lead name pair {0} (share {1}) carries no other row of the table."},
      {"fd-other-ranks", "Rows: {0}."},
      {"fd-d-close", "Linked only through close names, not the same names (the closeness cut-off), pairs \u2248: {0}"},
      {"fd-filter-overlap", "Pairs whose A and B overlap (in positions or years) are left out; "
                            "<code>--overlap</code> shows them, marked."},
      {"fd-filter-overlap-kept", "Pairs whose A and B overlap are shown, marked \"overlap\"."},
      {"fd-left-overlap", "Left out: {0} whose A and B overlap."},
      {"fd-left-years", "Left out: {0} whose B begins less than {1} after A ends."},
      {"fd-col-lead", "lead name pair (share)"},
      {"fd-lead-cell", "{0} more rows"},
      // The column headers of the CSV tables: the column names themselves
      {"col-rank", "rank"},
      {"col-a_from_pos", "a_from_pos"},
      {"col-a_to_pos", "a_to_pos"},
      {"col-a_first_year", "a_first_year"},
      {"col-a_last_year", "a_last_year"},
      {"col-b_from_pos", "b_from_pos"},
      {"col-b_to_pos", "b_to_pos"},
      {"col-b_first_year", "b_first_year"},
      {"col-b_last_year", "b_last_year"},
      {"col-years_apart", "years_apart"},
      {"col-overlap", "overlap"},
      {"col-pairs", "pairs"},
      {"col-class3_pairs", "class3_pairs"},
      {"col-mean_link", "mean_link"},
      {"col-max_link", "max_link"},
      {"col-score", "score"},
      {"col-p_value", "p_value"},
      {"col-top_names", "top_names"},
      {"col-close_only_pairs", "close_only_pairs"},
      {"col-lead_pair", "lead_pair"},
      {"col-lead_pair_share", "lead_pair_share"},
      {"col-carried_by_lead_pair", "carried_by_lead_pair"},
      {"col-lead_pair_other_rows", "lead_pair_other_rows"},
      {"col-lead_pair_other_ranks", "lead_pair_other_ranks"},
      {"col-a_first_name", "a_first_name"},
      {"col-a_last_name", "a_last_name"},
      {"col-b_first_name", "b_first_name"},
      {"col-b_last_name", "b_last_name"},
      {"col-shared_names", "shared_names"},
      {"col-same_names", "same_names"},
      {"col-names", "names"},
      {"col-length", "length"},
      {"col-offset", "offset"},
      {"col-a_from_mid_year", "a_from_mid_year"},
      {"col-a_to_mid_year", "a_to_mid_year"},
      {"col-b_from_mid_year", "b_from_mid_year"},
      {"col-b_to_mid_year", "b_to_mid_year"},
      // The columns of the survey's report (namelinks survey report).
      {"col-group", "group"},
      {"col-holds_in", "holds_in"},
      {"col-of_combinations", "of_combinations"},
      {"col-kind", "kind"},
      {"col-pass", "pass"},
      {"col-thresholds", "thresholds"},
      {"col-combination", "combination"},
      {"col-folder", "folder"},
      {"col-working", "working"},
      {"col-linking", "linking"},
      {"col-simplification", "simplification"},
      {"col-weights", "weights"},
      {"col-group_p_values", "group_p_values"},
      {"col-finding_names", "finding_names"},
      // The columns of namelinks-view --compare.
      {"col-change", "change"},
      {"col-rank_1", "rank_1"},
      {"col-a_years_1", "a_years_1"},
      {"col-b_years_1", "b_years_1"},
      {"col-score_1", "score_1"},
      {"col-rank_2", "rank_2"},
      {"col-a_years_2", "a_years_2"},
      {"col-b_years_2", "b_years_2"},
      {"col-score_2", "score_2"},
      {"col-names_1", "names_1"},
      {"col-names_2", "names_2"},
      {"fd-tsv", "Every row of both tables with all their columns: <code>namelinks-view --stretches FOLDER</code> and "
                 "<code>namelinks-view --repeats FOLDER</code> (for spreadsheets with <code>--format csv</code>, for scripts <code>--format json</code>)."},
  };
  // Hands out a reference to the one shared table, so a call after the first costs no copying. The
  // table is const, so nobody can add or change an entry through the reference, and readers in
  // several threads need no lock. A view taken from an entry points at the literal itself and not
  // into the map, so it may be kept after the lookup.
  return t;
}

}  // namespace nl::view
