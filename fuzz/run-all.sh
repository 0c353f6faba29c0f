#!/bin/sh
# Runs every fuzz target of a fuzz build for the given number of seconds.
# Findings are written to fuzz/findings/; keep each as a regression case.
set -eu
build=$(cd "$1" && pwd)
seconds=$2
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$here/findings"
for t in "$build"/fuzz_*; do
  [ -x "$t" ] || continue
  name=$(basename "$t")
  corpus="$here/corpus/$name"
  work=$(mktemp -d)
  mkdir -p "$corpus"
  cp -r "$corpus"/. "$work"/ 2>/dev/null || true
  echo "== $name for ${seconds}s"
  (cd "$work" && "$t" -max_total_time="$seconds" -artifact_prefix="$here/findings/$name-" \
      -max_len=65536 -timeout=10 "$work" "$corpus" >"$work.log" 2>&1) || {
    tail -n 30 "$work.log"; echo "== $name found a problem: see fuzz/findings/"; exit 1; }
  tail -n 2 "$work.log"
  rm -rf "$work" "$work.log"
done
