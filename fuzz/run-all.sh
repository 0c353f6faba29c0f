#!/bin/sh
# Runs every fuzz target of a fuzz build for the given number of seconds, all
# targets side by side, each from its seed corpus in fuzz/corpus/<target>/.
# New corpus entries stay in a temporary folder and are dropped at the end;
# findings are written to fuzz/findings/<target>-*, which the replay test of
# every build (FuzzReplay.<target>) then runs until it passes: keep each, once
# fixed, as a seed in fuzz/corpus/<target>/.
#   sh fuzz/run-all.sh BUILD SECONDS [TARGET...]
set -eu
build=$(cd "$1" && pwd)
seconds=$2
shift 2
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$here/findings"
# UndefinedBehaviorSanitizer reports end the run, like AddressSanitizer's.
UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}
export UBSAN_OPTIONS
if [ $# -eq 0 ]; then
  set -- $(cd "$build" && ls fuzz_* 2>/dev/null)
fi
logs=$(mktemp -d)
pids=""
for name in "$@"; do
  t="$build/$name"
  [ -x "$t" ] || { echo "no fuzz target $name in $build"; exit 1; }
  corpus="$here/corpus/$name"
  mkdir -p "$corpus" "$logs/$name"
  echo "== $name for ${seconds}s"
  (cd "$logs/$name" && "$t" -max_total_time="$seconds" \
      -artifact_prefix="$here/findings/$name-" -max_len=65536 -timeout=10 -rss_limit_mb=4096 \
      "$logs/$name" "$corpus" >"$logs/$name.log" 2>&1; echo $? >"$logs/$name.rc") &
  pids="$pids $!"
done
wait $pids || true
failed=0
for name in "$@"; do
  rc=$(cat "$logs/$name.rc" 2>/dev/null || echo 1)
  if [ "$rc" -ne 0 ]; then
    tail -n 40 "$logs/$name.log"
    echo "== $name found a problem: see fuzz/findings/"
    failed=1
  else
    echo "== $name: $(grep -E '^Done|#[0-9]+.*DONE' "$logs/$name.log" | tail -n 1)"
  fi
done
rm -rf "$logs"
exit $failed
