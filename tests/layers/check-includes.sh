#!/bin/sh
# The sources are built in floors: io/ and parallel/ at the bottom, state/
# above them, the stages above those, tools/ (the commands beside the run)
# above the stages, the driver on top. An include may only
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
check io parallel state $stages tools driver
check parallel io state $stages tools driver
check state $stages tools driver
for stage in $stages; do check "$stage" tools driver; done
check tools driver
exit $status
