#!/bin/sh
# The survey's benchmark: one survey run by the process pool on 1, 2 and N
# jobs at once (N = the machine's cores, at most 8), its wall time against
# the sum of its jobs' own wall times, and the check that every job count
# leaves identical folders.
#
# Usage: survey-bench.sh path/to/namelinks SCRATCH_DIR
#
# The plan: two working lists (the bundled popes, and a generated list of
# 2000 entries with 900 names) against a generated linking list of 2400
# entries with 1200 names; k 3 and 5, both weight modes
# (8 combinations), one pass with the suggested thresholds, and the
# permutation test with 99 permutations where namelinks-view has it. Each
# job runs on one thread (NAMELINKS_THREADS=1), so that the pool is the only
# parallelism measured.
set -eu
bin=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/.." && pwd)
dir="$2"
rm -rf "$dir"
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)
python3 "$here/generate.py" "$dir/lists" 2000 900 2400 1200 > /dev/null
view="$(dirname "$bin")/namelinks-view"
permutations=0
if [ -x "$view" ] && "$view" --stretches --help 2>/dev/null | grep -q -- --permutations; then permutations=99; fi

cores=$(nproc)
many=$((cores < 8 ? cores : 8))
echo
echo "Survey: 8 combinations (2 working lists x k 3, 5 x weights 1, 2), $permutations permutations, $cores cores"
printf '  %-6s %9s %16s %13s %11s %12s\n' "jobs" "wall, s" "sum of jobs, s" "sum / wall" "efficiency" "vs 1 job"
reference=""
for jobs in 1 2 $many; do
  [ "$jobs" -le "$cores" ] || continue
  run="$dir/jobs-$jobs"
  mkdir -p "$run"
  cat > "$run/plan.toml" <<PLAN
folder = "survey"
alphabets = "$top/examples"
[[working]]
name = "popes"
list = "$top/examples/rv-spsk-1.TXT"
[[working]]
name = "generated"
list = "$dir/lists/rv-spsk-1.TXT"
[[linking]]
name = "generated"
list = "$dir/lists/rv-spsk-2.TXT"
[grid]
np = 1
k = [3, 5]
AVL = 20
weights = [1, 2]
[thresholds]
tail = 5
[permutations]
n = $permutations
seed = 1
PLAN
  LC_ALL=en_US.UTF-8 NAMELINKS_THREADS=1 "$bin" survey run "$run/plan.toml" --jobs "$jobs" --no-report > "$run/out.txt" 2> "$run/err.txt" ||
    { echo "  the survey on $jobs jobs failed:"; tail -5 "$run/out.txt" "$run/err.txt"; exit 1; }
  # "...; wall time W s, sum of the jobs' times S s, jobs at once N"
  line=$(grep 'wall time' "$run/out.txt" | tail -1)
  wall=$(echo "$line" | sed 's/.*wall time \([0-9.]*\) s.*/\1/')
  sum=$(echo "$line" | sed "s/.*sum of the jobs' times \([0-9.]*\) s.*/\1/")
  [ -n "${first_wall:-}" ] || first_wall=$wall
  awk -v j="$jobs" -v w="$wall" -v s="$sum" -v f="$first_wall" \
    'BEGIN { printf "  %-6s %9.2f %16.2f %12.2fx %10.0f%% %11.2fx\n", j, w, s, s / w, 100 * s / w / j, f / w }'
  if [ -z "$reference" ]; then
    reference="$run/survey"
  elif ! diff -r -q -x .jobs "$reference" "$run/survey" > "$run/diff.txt"; then
    echo "  the folders of $jobs jobs differ from those of 1 job:"; head -5 "$run/diff.txt"; exit 1
  fi
done
echo "  Every job count left identical folders."
