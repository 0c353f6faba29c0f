#!/bin/sh
# Runs the bundled example from start to end in a fresh folder and shows what
# it made. Usage: run-demo.sh path/to/namelinks [folder]
set -eu
bin=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
here=$(cd "$(dirname "$0")" && pwd)
run=${2:-demo-run}

rm -rf "$run"
mkdir -p "$run"
for f in "$here"/rv-spsk-1.TXT "$here"/rv-spsk-2.TXT "$here"/azbuka-mal.TXT "$here"/azbuka-bol.TXT \
         "$here"/azbuka_win.txt "$here"/azbuka_dos.txt "$here"/rv-param.txt "$here"/rv-porog.txt \
         "$here"/answers; do
  cp "$f" "$run"/
done
cd "$run"

echo "== namelinks in $(pwd), answers: $(tr '\n' ' ' < answers)"
status=0
"$bin" < answers > console.txt || status=$?
if command -v iconv >/dev/null 2>&1; then
  iconv -f CP866 -t UTF-8 console.txt | tr -d '\r' | grep -v -E '^ *(i = *|i= *|name[12] +|line +)?[-0-9 ]+$' || true
else
  tr -d '\r' < console.txt
fi
echo "== exit status $status (the console is kept in $(pwd)/console.txt; progress lines are not shown above)"

describe() {
  case "$1" in
    rvd.txt) echo "the smoothed histogram of window pairs (201 link values x 21 coincidence classes)" ;;
    '$rvd'*) echo "the same histogram, named after the run's lists and parameters" ;;
    '#'*.bmp) echo "black-and-white image: every pair of windows, black where the link is strong" ;;
    '@'*.bmp) echo "grey image on the 620-bucket time grid, with the year grid and labels" ;;
    '$gist_m_y'*) echo "the share of strong links by time distance, named after the run" ;;
    gist_m_y.txt) echo "the share of strong links by time distance between buckets" ;;
    '$'*.txt) echo "the run report: lists, parameters, thresholds and weights" ;;
    rvd.html) echo "the histogram page: the run, warnings, suggested and current thresholds (open it in a browser)" ;;
    pass_*.html) echo "the page of the matrix pass: both images framed, with legends, years and read-outs" ;;
    *) echo "" ;;
  esac
}
if [ -x "$(dirname "$bin")/namelinks-view" ]; then
  "$(dirname "$bin")/namelinks-view" . >/dev/null 2>&1 && echo "== viewer page: $(pwd)/rvd.html" || true
fi
echo "== results"
for f in rvd.txt '$rvd'* '#'*.bmp '@'*.bmp '$'[0-9]*.txt gist_m_y.txt '$gist_m_y'* rvd.html pass_*.html; do
  [ -e "$f" ] || continue
  printf '  %-58s %s\n' "$f" "$(describe "$f")"
done
exit "$status"
