#!/bin/sh
# A check for a person to look at, not an automatic test: writes the viewer
# page for a histogram, makes sure it refers to nothing outside itself, opens
# it in headless Chromium and saves screenshots: the top of the page (heat
# map, legend, thresholds), the same with the read-out of one heat-map cell,
# and one class's bar chart with the read-out of one bar. With a folder that
# holds the BMP images of a matrix pass it also converts them to PNG and
# screenshots those.
#
# Usage: viewer/check-in-browser.sh [VIEWER] [HISTOGRAM | FOLDER] [OUTDIR]
#   VIEWER     the built namelinks-view (default: build/namelinks-view)
#   HISTOGRAM  an rvd.txt, or a folder holding one and perhaps rv-param.txt and
#              the #....bmp and @....bmp images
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
  cp "$source/rvd.txt" "$out/rvd.txt"
  [ -f "$source/rv-param.txt" ] && cp "$source/rv-param.txt" "$out/"
  for f in "$source"/\#*.bmp "$source"/@*.bmp; do
    [ -f "$f" ] && cp "$f" "$out/"
  done
else
  cp "$source" "$out/rvd.txt"
fi

"$viewer" "$out" >/dev/null
page="$out/rvd.html"

# Self-contained: no address of another resource, no external script, style
# sheet, image or frame.
if grep -Eiq 'https?://|<link|<img|<iframe|src=|@import|url\((["'"'"']?)[a-z]+:' "$page"; then
  echo "check-in-browser: the page refers to something outside itself:" >&2
  grep -Eio '.{0,40}(https?://|<link|<img|<iframe|src=|@import).{0,40}' "$page" >&2
  exit 1
fi

profile=$(mktemp -d)
trap 'rm -rf "$profile"' EXIT
sandbox=""
[ "$(id -u)" = 0 ] && sandbox="--no-sandbox"

shot() {  # shot NAME URL WIDTH HEIGHT
  # shellcheck disable=SC2086
  "$browser" --headless --disable-gpu --no-first-run --disable-background-networking \
    --disable-component-update --disable-sync --user-data-dir="$profile" $sandbox \
    --hide-scrollbars --window-size="$3,$4" --screenshot="$out/$1" "$2" >/dev/null 2>&1
  echo "$out/$1"
}

shot page-top.png "file://$page" 1400 1700
shot hover-cell.png "file://$page#cell=4,40" 1400 500
shot hover-bar.png "file://$page#bar=3,36" 1400 3200

# The images of a matrix pass, when there are any.
if ls "$out"/\#*.bmp "$out"/@*.bmp >/dev/null 2>&1; then
  "$viewer" --png "$out" | while read -r png; do
    name=$(basename "$png")
    # "#" starts the fragment of an address: write it as %23.
    url="file://$out/$(printf '%s' "$name" | sed 's/#/%23/g')"
    shot "shot-$(printf '%s' "$name" | tr '#@$' 'bgd')" "$url" 700 700
  done
fi
echo "screenshots in $out"
