#!/bin/sh
# A check for a person to look at, not an automatic test: writes the viewer's
# pages for a histogram or a run folder, makes sure they refer to nothing
# outside themselves, opens them in headless Chromium and saves screenshots:
# the histogram page (its top, the read-out of one heat-map cell, the bar
# charts with the read-out of one bar) and, for a run folder, every pass page
# and the framed PNG pictures of --png.
#
# Usage: viewer/check-in-browser.sh [VIEWER] [HISTOGRAM | FOLDER] [OUTDIR]
#   VIEWER     the built namelinks-view (default: build/namelinks-view)
#   HISTOGRAM  an rvd.txt, or a run folder (its files are copied, the folder
#              itself is not changed)
#              (default: tests/fixtures/viewer/rvd-shaped.txt, a made-up
#              histogram of smooth one-peaked classes, for looking only)
#   OUTDIR     where the page and the screenshots go (default: a new
#              temporary folder); it is printed at the end.
#
# Needs Debian's chromium package (apt-get install chromium).
set -eu

here=$(cd "$(dirname "$0")/.." && pwd)
viewer=${1:-$here/build/namelinks-view}
source=${2:-$here/tests/fixtures/viewer/rvd-shaped.txt}
out=${3:-$(mktemp -d)}
mkdir -p "$out"
out=$(cd "$out" && pwd)

browser=$(command -v chromium || command -v chromium-browser || true)
if [ -z "$browser" ]; then
  echo "check-in-browser: chromium is not installed (apt-get install chromium)" >&2
  exit 1
fi

if [ -d "$source" ]; then
  # The run's files, with their times (the page compares them).
  for f in "$source"/*; do
    case "$f" in *.html|*.png) continue ;; esac
    [ -f "$f" ] && cp -p "$f" "$out/"
  done
else
  cp "$source" "$out/rvd.txt"
fi

"$viewer" "$out" > "$out/pages.txt"
page="$out/rvd.html"

# Self-contained: no address of another resource (data: inside the page
# aside), no external script, style sheet, image or frame.
for p in $(cat "$out/pages.txt"); do
  if grep -Eiq 'https?://|file:|<link|<img|<iframe|@import|(src|href)="[a-z]+:[^"]|url\((["'"'"']?)[a-z]+:' "$p" &&
     grep -Eio '.{0,40}(https?://|file:|<link|<img|<iframe|@import|(src|href)="[a-z]+:).{0,40}' "$p" |
       grep -v 'href="data:' >&2; then
    echo "check-in-browser: $p refers to something outside itself (above)" >&2
    exit 1
  fi
done

profile=$(mktemp -d)
trap 'rm -rf "$profile"' EXIT
sandbox=""
[ "$(id -u)" = 0 ] && sandbox="--no-sandbox"

shot() {  # shot NAME URL WIDTH HEIGHT; a script error on the page fails the check
  # shellcheck disable=SC2086
  "$browser" --headless --disable-gpu --no-first-run --disable-background-networking \
    --disable-component-update --disable-sync --user-data-dir="$profile" $sandbox \
    --enable-logging=stderr --v=0 \
    --hide-scrollbars --window-size="$3,$4" --screenshot="$out/$1" "$2" >/dev/null 2>"$out/$1.log"
  if grep -q 'CONSOLE.*Uncaught' "$out/$1.log"; then
    echo "check-in-browser: a script error on $2:" >&2
    grep 'CONSOLE.*Uncaught' "$out/$1.log" >&2
    exit 1
  fi
  rm -f "$out/$1.log"
  echo "$out/$1"
}

shot page-top.png "file://$page" 1400 2600
shot hover-cell.png "file://$page#cell=4,40" 1400 1900
shot hover-bar.png "file://$page#bar=3,36" 1400 6000

# The pass pages and the pictures of each matrix pass, when there are any.
for p in "$out"/pass_*.html; do
  [ -f "$p" ] || continue
  shot "shot-$(basename "$p" .html).png" "file://$p" 1400 2600
  shot "hover-bw-$(basename "$p" .html).png" "file://$p#bw=20,150" 1400 1300
  shot "hover-grey-$(basename "$p" .html).png" "file://$p#grey=150,560" 1400 2000
done
if ls "$out"/\#*.bmp "$out"/@*.bmp >/dev/null 2>&1; then
  "$viewer" --png "$out" | while read -r png; do
    shot "shot-$(basename "$png")" "file://$png" 900 900
  done
fi
echo "screenshots in $out"
