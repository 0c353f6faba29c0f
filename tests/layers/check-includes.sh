#!/bin/sh
# The sources are built in floors: io/ and parallel/ at the bottom, state/
# above them, the stages above those, findings/ (what a matrix pass found)
# above the stages, api/ (a run as a value) above findings/, tools/ (the
# commands beside the run) above api/, the driver on top. An include may only
# reach down. Prints every include that reaches up and fails if there is one.
src="${1:?usage: check-includes.sh SRC_DIR}"
status=0
check() {  # check FLOOR FORBIDDEN_DIRS...
  floor="$1"; shift
  for dir in "$@"; do
    if grep -n "#include \"$dir/" "$src/$floor"/* 2>/dev/null; then
      echo "$floor/ includes $dir/: the include reaches up a floor" >&2
      status=1
    fi
  done
}
stages="lists distance links histogram matrix"
upper="findings api tools driver"
check io parallel state $stages $upper
check parallel io state $stages $upper
check state $stages $upper
for stage in $stages; do check "$stage" $upper; done
check findings api tools driver
check api tools driver
check tools driver
exit $status
