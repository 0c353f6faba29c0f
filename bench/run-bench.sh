#!/bin/sh
# The full-capacity benchmark.
#
# Usage: run-bench.sh path/to/namelinks [path/to/namelinks_bench]
#
# Generates the inputs into $BENCH_DIR (default bench-run/), then runs the
# whole program with scripted answers (simplification mode 0, weight mode 1
# or 2, "1" to go on to the matrix stage, "2" to end after one matrix pass)
# for k = 5 and k = 200, $BENCH_REPEAT times each (default 3), on
# $BENCH_THREADS worker threads (default 2, what a CI machine has). It
# prints per stage the median wall time, CPU time and peak resident memory
# beside the stage's floor (its kernels alone, timed in the same run) and
# the ratio, then the same runs on one thread for the scaling, the peak
# memory on 4 and 8 threads, and checks that one and several threads leave
# identical files. Last, namelinks_bench times each fast kernel against its
# straightforward form on cut-down inputs and checks that both agree, and
# checks the link log's layout of a real for every positive finite float.
# The kernels alone are also timed on every kernel path (NAMELINKS_KERNELS).
set -eu

bin=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
kernels=""
if [ $# -ge 2 ]; then kernels=$(cd "$(dirname "$2")" && pwd)/$(basename "$2"); fi
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/.." && pwd)
run=${BENCH_DIR:-bench-run}
repeat=${BENCH_REPEAT:-3}
threads=${BENCH_THREADS:-2}

rm -rf "$run"
mkdir -p "$run"
run=$(cd "$run" && pwd)
python3 "$here/generate.py" "$run/input"

# The runs on 1 and on $threads threads, and the kernels' runs, are pinned to
# $threads cores of this machine (the last ones) when it has more, so that
# the figures are those of a machine with $threads cores: a run has threads
# besides its workers (the calling thread, the link log's writer), which on
# a machine with spare cores would run on cores such a machine lacks.
# BENCH_PIN=no runs them wherever the system puts them.
cores=$(nproc)
pin=no
if [ "${BENCH_PIN:-yes}" != no ] && command -v taskset > /dev/null 2>&1 && [ "$cores" -gt "$threads" ]; then
  pin=yes
fi
# on_cores FIRST COUNT COMMAND...: COMMAND on COUNT of the pinned cores from
# the FIRST-th on (unpinned when pinning is off or COUNT exceeds them).
on_cores() {
  first=$1 count=$2
  shift 2
  if [ "$pin" = yes ] && [ $((first + count)) -le "$threads" ]; then
    base=$((cores - threads + first))
    taskset -c "$base-$((base + count - 1))" "$@"
  else
    "$@"
  fi
}

echo "== namelinks full-capacity benchmark"
if [ "$pin" = yes ]; then
  where="pinned to cores $((cores - threads))-$((cores - 1)) of $cores"
else
  where="not pinned, $cores cores"
fi
echo "machine: $where; runs on $threads worker thread(s) (NAMELINKS_THREADS), $repeat runs each, medians"
echo "inputs: 7699 working-list entries (3000 names), 8999 linking-list entries (4000 names)"

# One whole run in a fresh folder: run_one NAME MODE K THREADS. The stage
# lines go to $run/times/NAME.txt; the folder is kept as $run/NAME.
run_one() {
  name=$1 mode=$2 k=$3 n=$4
  d="$run/$name"
  rm -rf "$d"
  mkdir -p "$d" "$run/times"
  cp "$run/input/rv-spsk-1.TXT" "$run/input/rv-spsk-2.TXT" "$run/input/rv-porog.txt" "$d/"
  cp "$run/input/rv-param-k$k.txt" "$d/rv-param.txt"
  for f in azbuka-mal.TXT azbuka-bol.TXT azbuka_win.txt azbuka_dos.txt; do
    cp "$top/examples/$f" "$d/"
  done
  printf '0\n%s\n1\n2\n' "$mode" > "$d/answers"
  rm -f "$run/times/$name.txt"
  status=0
  # The notices of the pre-run check (short segments at k = 200) go to a
  # file of their own, out of the report.
  mkdir -p "$run/stderr"
  (cd "$d" && NAMELINKS_THREADS=$n NAMELINKS_STAGE_TIMES="$run/times/$name.txt" \
     on_cores 0 "$n" "$bin" < answers > console.txt 2> "$run/stderr/$name.txt") || status=$?
  if [ "$status" -ne 0 ]; then
    echo "run $name ended with status $status" >&2
    cat "$run/stderr/$name.txt" >&2
    exit 1
  fi
  if ! grep -q '^50_matrica ' "$run/times/$name.txt" ||
     ! tail -c 100 "$d/console.txt" | grep -q 'Stopped by user'; then
    echo "run $name did not end at the branch prompt; its console is in $d/console.txt" >&2
    exit 1
  fi
  echo "  run $name: $(awk '{ split($2, w, "="); s += w[2] } END { printf "%.1f", s }' \
    "$run/times/$name.txt") s"
}

# Runs of one configuration: runs MODE K THREADS. The first run's folder is
# kept for the comparison of thread counts, the others are removed (the
# link log of one run is about 230 MB).
runs() {
  mode=$1 k=$2 n=$3
  r=1
  while [ "$r" -le "$repeat" ]; do
    run_one "w$mode-k$k-t$n-r$r" "$mode" "$k" "$n"
    [ "$r" -gt 1 ] && rm -rf "$run/w$mode-k$k-t$n-r$r"
    r=$((r + 1))
  done
}

for k in 5 200; do
  for mode in 1 2; do
    runs "$mode" "$k" "$threads"
  done
done
# One thread: both weight modes with k = 5 (the preparation against its
# floor and the scaling) and k = 200, where the walk is longest.
for k in 5 200; do
  for mode in 1 2; do
    runs "$mode" "$k" 1
  done
done
# Peak memory at more threads: one run each of the largest configuration.
for n in 4 8; do
  [ "$n" -eq "$threads" ] && continue
  run_one "w2-k200-t$n-r1" 2 200 "$n"
  rm -rf "$run/w2-k200-t$n-r1"
done

# Identical files for one and several threads (the stage timings are not
# among the run's files).
same=yes
for mode in 1 2; do
  a="$run/w$mode-k200-t1-r1" b="$run/w$mode-k200-t$threads-r1"
  if ! diff -r -q "$a" "$b" > "$run/diff-w$mode.txt"; then
    same=no
    echo "weight mode $mode, k = 200: 1 and $threads threads leave different files:"
    cat "$run/diff-w$mode.txt"
  fi
done

# The hot kernels alone at full capacity on 1 and $threads threads, and two
# copies of the 1-thread run at once: what two busy cores of this machine
# give at that moment (a shared or loaded machine gives less than 2), the
# ceiling of any speed-up.
state_mib=""
if [ -n "$kernels" ]; then
  state_mib=$("$kernels" --state-mib)
  mkdir -p "$run/kernel-times"
  for copy in a b; do
    mkdir -p "$run/full-$copy"
    cp "$run/input/rv-spsk-1.TXT" "$run/input/rv-spsk-2.TXT" "$run/full-$copy/"
    for f in azbuka-mal.TXT azbuka-bol.TXT azbuka_win.txt azbuka_dos.txt; do
      cp "$top/examples/$f" "$run/full-$copy/"
    done
  done
  r=1
  while [ "$r" -le "$repeat" ]; do
    NAMELINKS_THREADS=1 on_cores 0 1 "$kernels" --full "$run/full-a" > "$run/kernel-times/t1-r$r.txt"
    NAMELINKS_THREADS=$threads on_cores 0 "$threads" "$kernels" --full "$run/full-a" > "$run/kernel-times/t$threads-r$r.txt"
    NAMELINKS_THREADS=1 on_cores 0 1 "$kernels" --full "$run/full-a" > "$run/kernel-times/pair-a-r$r.txt" &
    NAMELINKS_THREADS=1 on_cores 1 1 "$kernels" --full "$run/full-b" > "$run/kernel-times/pair-b-r$r.txt"
    wait
    r=$((r + 1))
  done
fi
python3 "$here/summary.py" "$run/times" "$threads" "$repeat" "$same" "$run/kernel-times" $state_mib

# The kernels alone on every kernel path this processor runs, forced with
# NAMELINKS_KERNELS, and on auto (the default), on $threads threads: what
# each path costs, and that auto is as fast as the widest path forced.
paths_failed=no
if [ -n "$kernels" ]; then
  mkdir -p "$run/path-times"
  # Round by round, every path once a round, so that a machine whose load
  # drifts weighs on every path alike.
  r=1
  while [ "$r" -le "$repeat" ]; do
    for path in $("$kernels" --kernel-paths) auto; do
      NAMELINKS_KERNELS=$path NAMELINKS_THREADS=$threads on_cores 0 "$threads" "$kernels" --full "$run/full-a" \
        > "$run/path-times/$path-r$r.txt"
    done
    r=$((r + 1))
  done
  echo
  python3 "$here/paths.py" "$run/path-times" "$threads" "$repeat" $("$kernels" --kernel-paths) || paths_failed=yes
fi

if [ -n "$kernels" ]; then
  echo
  echo "== fast kernels against their straightforward forms (cut-down inputs, one thread)"
  # small: working list 2000 entries / 900 names, linking list 2400 / 1200;
  # tiny (for the indirect links): 500 / 200 and 600 / 300.
  for sizes in "small 2000 900 2400 1200" "tiny 500 200 600 300"; do
    set -- $sizes
    python3 "$here/generate.py" "$run/kernels-$1" "$2" "$3" "$4" "$5"
    cp "$run/kernels-$1/rv-param-k5.txt" "$run/kernels-$1/rv-param.txt"
    for f in azbuka-mal.TXT azbuka-bol.TXT azbuka_win.txt azbuka_dos.txt; do
      cp "$top/examples/$f" "$run/kernels-$1/"
    done
  done
  # Its notes for people (a stage's hints) go to a file, shown if it fails.
  if ! NAMELINKS_THREADS=1 "$kernels" "$run/kernels-small" "$run/kernels-tiny" \
       2> "$run/kernels-err.txt"; then
    kernels_failed=yes
    cat "$run/kernels-err.txt" >&2
  fi

  echo
  echo "== the link log's layout of a 32-bit real against the record layer's"
  check_threads=$(nproc)
  [ "$check_threads" -gt 8 ] && check_threads=8
  NAMELINKS_THREADS=$check_threads "$kernels" --real32-check || kernels_failed=yes
fi
# The pages of the viewer at full capacity, against the run's own
# preparation (the wall time of the stages 10_uprcod to 40_gistogram) timed
# beside them: each of $repeat rounds runs the program once in a fresh
# folder, then the histogram page alone (a copy of that folder without its
# pass) and the histogram page with the pass page (the folder with its
# pass), all pinned like the runs; the medians of the rounds are printed.
# Target: each page within the preparation.
view="$(dirname "$bin")/namelinks-view"
# prep_of FILE...: the median preparation of the runs whose stage times the files hold.
prep_of() {
  for f in "$@"; do
    awk '$1 ~ /^(10_uprcod|20_d_01_DL_F|30_ncros_r_d|40_gistogram)$/ { split($2, w, "="); s += w[2] } END { printf "%.2f\n", s }' "$f"
  done | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}
# view_seconds ARGS...: the wall time of namelinks-view ARGS on the pinned cores.
view_seconds() {
  if ! NAMELINKS_THREADS=$threads on_cores 0 "$threads" /usr/bin/time -f "%e" -o "$run/view-time.txt" \
    "$view" "$@" > "$run/view-out.txt" 2> "$run/view-err.txt"; then
    cat "$run/view-err.txt" >&2
    pages_failed=yes
    echo 999
    return 0
  fi
  cat "$run/view-time.txt"
}
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
if [ -x "$view" ] && [ -x /usr/bin/time ]; then
  echo
  echo "== pages at full capacity ($threads threads, medians of $repeat rounds; target: each page within the run's preparation)"
  for k in 5 200; do
    for mode in 1 2; do
      : > "$run/pages-prep.txt"
      : > "$run/pages-histogram.txt"
      : > "$run/pages-pass.txt"
      r=1
      while [ "$r" -le "$repeat" ]; do
        name="pages-w$mode-k$k-r$r"
        run_one "$name" "$mode" "$k" "$threads" > /dev/null
        prep_of "$run/times/$name.txt" >> "$run/pages-prep.txt"
        rm -rf "$run/page-histogram"
        mkdir -p "$run/page-histogram"
        for f in rv-spsk-1.TXT rv-spsk-2.TXT azbuka-mal.TXT azbuka-bol.TXT rv-param.txt rv-porog.txt rvd.txt; do
          cp "$run/$name/$f" "$run/page-histogram/"
        done
        cp "$run/$name"/\$rvd*.txt "$run/page-histogram/"
        view_seconds "$run/page-histogram" >> "$run/pages-histogram.txt"
        view_seconds "$run/$name" >> "$run/pages-pass.txt"
        rm -rf "$run/$name" "$run/page-histogram" "$run/times/$name.txt"
        r=$((r + 1))
      done
      printf '  weight mode %d, k = %3d: histogram page %5.2f s, with the pass page %5.2f s   (the preparation %5.2f s)\n' \
        "$mode" "$k" "$(median < "$run/pages-histogram.txt")" "$(median < "$run/pages-pass.txt")" \
        "$(median < "$run/pages-prep.txt")"
    done
  done
fi

# The findings tables of the viewer at full capacity: namelinks-view
# --stretches and --repeats on the kept first run of weight mode 1 for
# k = 5 and k = 200 (each recomputes the run from the folder's inputs and
# checks it against the pass), then --stretches on a pass of the list
# without separators whose thresholds (all -1) make every window pair black:
# one region over the whole matrix (its A and B overlap: shown with
# --overlap). Wall time and peak memory of each,
# against 10 s and the run's own peak.
view="$(dirname "$bin")/namelinks-view"
if [ -x "$view" ] && [ -x /usr/bin/time ]; then
  echo
  echo "== findings tables at full capacity ($threads threads; limit 10 s, memory within the run's own peak; target: half the preparation)"
  findings() {
    label=$1 folder=$2 times=$3
    shift 3
    run_peak=$(awk '{ for (i = 2; i <= NF; ++i) if ($i ~ /^peak_mib=/) { split($i, v, "="); if (v[2] > m) m = v[2] } } END { print m + 0 }' "$times")
    NAMELINKS_THREADS=$threads on_cores 0 "$threads" /usr/bin/time -f "%e %M" -o "$run/findings-time.txt" \
      "$view" "$@" "$folder" > "$run/findings-out.txt" 2> "$run/findings-err.txt" ||
      { echo "  $label: failed"; cat "$run/findings-err.txt"; findings_failed=yes; return 0; }
    read -r secs kib < "$run/findings-time.txt"
    half=$(echo "$(prep_of "$times")" | awk '{ printf "%.2f", $1 / 2 }')
    printf '  %-34s %6.2f s  peak %6.1f MiB (the run: %s MiB)  %d rows  (half the preparation: %s s)\n' "$label" "$secs" \
      "$(echo "$kib" | awk '{ print $1 / 1024 }')" "$run_peak" "$(($(wc -l < "$run/findings-out.txt") - 1))" "$half"
  }
  for k in 5 200; do
    d="$run/w1-k$k-t$threads-r1" t="$run/times/w1-k$k-t$threads-r1.txt"
    findings "--stretches, k = $k" "$d" "$t" --stretches --top 20
    findings "--repeats, k = $k" "$d" "$t" --repeats --top 20
  done
  # The permutation test (namelinks-view --stretches|--repeats
  # --permutations N): 999 permutations of the bundled example's pass; at
  # full capacity N = $perms permutations on the kept first runs, the time a
  # permutation takes ((the table with N permutations - the table alone) /
  # N), the peak memory, and the test's cost against N separate tables.
  echo
  perms=${BENCH_PERMUTATIONS:-20}
  echo "== permutation test ($threads threads; targets: the example's 999 permutations within 5 s; at full capacity at most 0.25 s a permutation, memory within the run's own peak, the test at most a third of as many separate tables)"
  sh "$top/examples/run-demo.sh" "$bin" "$run/example" > /dev/null 2>&1 || true
  for table in --stretches --repeats; do
    NAMELINKS_THREADS=$threads on_cores 0 "$threads" /usr/bin/time -f "%e %M" -o "$run/perm-time.txt" \
      "$view" $table --permutations 999 "$run/example" > "$run/perm-out.txt" 2> "$run/perm-err.txt" ||
      { echo "  example $table: failed"; cat "$run/perm-err.txt"; findings_failed=yes; continue; }
    read -r secs kib < "$run/perm-time.txt"
    printf '  example %-12s 999 permutations %6.2f s (target 5 s); %s\n' "$table" "$secs" \
      "$(grep -a -o -E '(maximum|максимум) [0-9.]*; (rows at|строк с) p <= 0.05: [0-9]* (of|из) [0-9]*' "$run/perm-err.txt" | tail -1)"
  done
  for k in 5 200; do
    d="$run/w1-k$k-t$threads-r1" t="$run/times/w1-k$k-t$threads-r1.txt"
    run_peak=$(awk '{ for (i = 2; i <= NF; ++i) if ($i ~ /^peak_mib=/) { split($i, v, "="); if (v[2] > m) m = v[2] } } END { print m + 0 }' "$t")
    for table in --stretches --repeats; do
      # The repeats' permutations are short: five times as many of them.
      n=$perms
      [ "$table" = --repeats ] && n=$((perms * 5))
      alone=$(view_seconds $table --max-p 1 "$d")
      NAMELINKS_THREADS=$threads on_cores 0 "$threads" /usr/bin/time -f "%e %M" -o "$run/perm-time.txt" \
        "$view" $table --permutations "$n" --max-p 1 "$d" > /dev/null 2> "$run/perm-err.txt" ||
        { echo "  k = $k $table: failed"; cat "$run/perm-err.txt"; findings_failed=yes; continue; }
      read -r secs kib < "$run/perm-time.txt"
      echo "$secs $alone $n $kib $run_peak" | awk -v k="$k" -v t="$table" '{
        per = ($1 - $2) / $3; if (per < 0) per = 0
        printf "  k = %3d %-12s %5.3f s a permutation (target 0.25 s), peak %6.1f MiB (the run: %s MiB), the test / %d separate tables: %.3f (target 0.333)\n",
          k, t, per, $4 / 1024, $5, $3, ($1 - $2) / ($3 * $2) }'
    done
  done
  # Validity on generated lists with nothing planted, from the tests.
  tests_bin="$(dirname "$bin")/namelinks_tests"
  if [ -x "$tests_bin" ]; then
    "$tests_bin" --gtest_filter='PermutationRepeats.Valid*:PermutationStretches.ValidOnAnUnplantedRun' 2>/dev/null |
      grep -a -E '^(repeats|stretches), (unplanted|a planted)' | sed 's/^/  validity and power: /'
  fi
  printf '# three groups of seven\n-1\n# 0..6\n-1 -1 -1 -1 -1 -1 -1\n# 7..13\n-1 -1 -1 -1 -1 -1 -1\n# 14..20\n-1 -1 -1 -1 -1 -1 -1\n' \
    > "$run/input/rv-porog.txt"
  # The working list without its separators: one segment, so one region
  # covers the whole matrix (the other runs are over; the input is changed
  # for this one).
  grep -a -v '^-' "$run/input/rv-spsk-1.TXT" > "$run/input/one-segment.TXT"
  mv "$run/input/one-segment.TXT" "$run/input/rv-spsk-1.TXT"
  # Its warnings about the thresholds go to a file; shown only if it fails.
  if (run_one whole-matrix 1 5 "$threads") > /dev/null 2> "$run/whole-matrix-err.txt"; then
    findings "--stretches, one region of all" "$run/whole-matrix" "$run/times/whole-matrix.txt" --stretches --overlap
  else
    echo "  the one-region run failed:"
    tail -5 "$run/whole-matrix-err.txt"
    findings_failed=yes
  fi
  rm -rf "$run/whole-matrix" "$run/times/whole-matrix.txt"
fi

# The survey: its wall time on 1, 2 and N jobs against the sum of its jobs'.
sh "$here/survey-bench.sh" "$bin" "$run/survey" || survey_failed=yes

[ "$same" = yes ] && [ "$paths_failed" = no ] && [ "${kernels_failed:-no}" = no ] && [ "${findings_failed:-no}" = no ] &&
  [ "${pages_failed:-no}" = no ] &&
  [ "${survey_failed:-no}" = no ]
