#!/bin/sh
# Writes the manual pages namelinks(1) and namelinks-view(1) from the
# programs' own help, in English, with help2man: the help of every command
# (namelinks) and of every mode (namelinks-view) goes in as a section of its
# own, and man/*.h2m add the sections the help has no place for.
# Usage: make-man.sh NAMELINKS NAMELINKS_VIEW OUT_DIR
set -eu
namelinks="$1"
view="$2"
out="$3"
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"

# The programs speak English to help2man, whatever the locale of the build.
for p in namelinks view; do
  eval "bin=\$$p"
  printf '#!/bin/sh\nLC_ALL= LC_MESSAGES= LANGUAGE= LANG=en_US.UTF-8 exec "%s" "$@"\n' "$bin" > "$work/$p"
  chmod +x "$work/$p"
done
mv "$work/namelinks" "$work/namelinks-bin"
mv "$work/view" "$work/namelinks-view"
mv "$work/namelinks-bin" "$work/namelinks"

# One section of verbatim help per command or mode.
verbatim() {  # verbatim TITLE PROGRAM ARGS...
  title="$1"; shift
  echo ".SS \"$title\""
  echo ".nf"
  "$@" --help | sed 's/\\/\\e/g; s/^\./\\\&./; s/^'"'"'/\\\&'"'"'/'
  echo ".fi"
}
{
  echo "[COMMANDS]"
  for c in init import check survey; do
    verbatim "namelinks $c" "$work/namelinks" "$c"
  done
  cat "$here/namelinks.h2m"
} > "$work/namelinks.h2m"
{
  echo "[MODES]"
  for m in --png --write-thresholds --stretches --repeats; do
    verbatim "namelinks-view $m" "$work/namelinks-view" "$m"
  done
  cat "$here/namelinks-view.h2m"
} > "$work/namelinks-view.h2m"

# help2man reads and writes in its --locale (C by default, which turns every
# letter beyond ASCII into "?"): the help is UTF-8.
help2man --locale=C.UTF-8 --no-info --name="how strongly the stretches of a chronological list of names are linked" \
  --include="$work/namelinks.h2m" --output="$out/namelinks.1" "$work/namelinks"
help2man --locale=C.UTF-8 --no-info --name="the histogram viewer, pages and pictures of namelinks" \
  --include="$work/namelinks-view.h2m" --output="$out/namelinks-view.1" "$work/namelinks-view"
