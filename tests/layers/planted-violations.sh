#!/bin/sh
# Plants each kind of include the floors forbid, one at a time, in a copy of
# src/, and shows that check-includes.sh fails on it and names the file;
# the untouched copy passes.
#   sh planted-violations.sh SRC_DIR
set -u
src="${1:?usage: planted-violations.sh SRC_DIR}"
check="$(dirname "$0")/check-includes.sh"
work=$(mktemp -d) || exit 2
trap 'rm -rf "$work"' EXIT
cp -R "$src" "$work/clean"
if ! sh "$check" "$work/clean" 2>"$work/err"; then
  echo "the untouched sources fail the check:" >&2
  cat "$work/err" >&2
  exit 1
fi
failed=0
n=0
# file in src/ | the line planted at its end | what the message must say
while IFS='|' read -r file line says; do
  [ -n "$file" ] || continue
  n=$((n + 1))
  rm -rf "$work/copy"
  cp -R "$work/clean" "$work/copy"
  mkdir -p "$(dirname "$work/copy/$file")"
  printf '%b\n' "$line" >>"$work/copy/$file"
  if sh "$check" "$work/copy" 2>"$work/err"; then
    echo "not caught: $line in src/$file" >&2
    failed=1
  elif ! grep -qF "src/$file" "$work/err" || ! grep -qF "$says" "$work/err"; then
    echo "caught, but not said as expected ($says): $line in src/$file" >&2
    cat "$work/err" >&2
    failed=1
  fi
done <<'CASES'
histogram/42_gist.cpp|#include "matrix/51_sviazi.hpp"|the stage histogram/ includes the later stage matrix/
lists/10_uprcod.cpp|#include "distance/20_d_01_DL_F.hpp"|the stage lists/ includes the later stage distance/
links/30_ncros_r_d.cpp|#include "histogram/41_norma.hpp"|the stage links/ includes the later stage histogram/
matrix/52_lg.cpp|#include "tools/check.hpp"|matrix/ reaches up to tools/
distance/22_VF_GP.cpp|#include "api/run.hpp"|distance/ reaches up to api/
matrix/54_bw.cpp|#include "findings/table.hpp"|matrix/ reaches up to findings/
findings/table.cpp|#include "api/run.hpp"|findings/ reaches up to api/
api/run.cpp|#include "tools/check.hpp"|api/ reaches up to tools/
api/run.cpp|#include "driver/command_line.hpp"|api/ reaches up to driver/
tools/check.cpp|#include "driver/command_line.hpp"|tools/ reaches up to driver/
state/list_tables.hpp|#include "lists/list_files.hpp"|state/ reaches up to lists/
io/console.cpp|#include "state/capacities.hpp"|io/ reaches up to state/
io/console.cpp|#include "parallel/threads.hpp"|neither includes the other
parallel/threads.cpp|#include "io/console.hpp"|neither includes the other
links/simple_links.cpp|#include "reference/links.hpp"|src/ never includes reference/
driver/program.cpp|#include "viewer/cli.hpp"|src/ never includes viewer/
tools/check.cpp|#include "bench/kernels.hpp"|src/ never includes bench/
io/console.cpp|#include "tests/support/harness.hpp"|src/ never includes tests/
lists/name_letters.cpp|#include "fuzz/fuzz_support.hpp"|src/ never includes fuzz/
histogram/42_gist.cpp|#include  "matrix/51_sviazi.hpp"|later stage matrix/
histogram/42_gist.cpp|#\tinclude\t"matrix/51_sviazi.hpp"|later stage matrix/
histogram/42_gist.cpp|  #  include <matrix/51_sviazi.hpp>|later stage matrix/
histogram/42_gist.cpp|#include "../matrix/51_sviazi.hpp"|later stage matrix/
histogram/42_gist.cpp|#include "./../matrix/51_sviazi.hpp"|later stage matrix/
histogram/42_gist.cpp|#include "../../reference/links.hpp"|reaches out of src/
newfloor/thing.cpp|#include "io/console.hpp"|a file outside the floors
CASES
[ "$failed" -eq 0 ] && echo "all $n planted violations caught"
exit $failed
