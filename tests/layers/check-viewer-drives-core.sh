#!/bin/sh
# The viewer drives the core only through its library interface: it never
# changes the process's working folder and never feeds a stage the text of
# dialogue answers. So its sources hold no current_path or chdir, call no
# stage (unit_NN_...) and make no console (an Io) for one, and read no
# prompt. Prints every such line and fails if there is one.
viewer="${1:?usage: check-viewer-drives-core.sh VIEWER_DIR}"
status=0
forbid() {  # forbid WHAT PATTERN
  if grep -rnE --include='*.cpp' --include='*.hpp' "$2" "$viewer"; then
    echo "viewer/ $1" >&2
    status=1
  fi
}
forbid "changes the working folder" 'current_path|chdir'
forbid "runs a stage itself" '\bunit_[0-9]+_'
forbid "makes a console for a stage" '\bIo[[:space:]]*[({]|\bIo[[:space:]]+[A-Za-z_]+[[:space:]]*[({]'
forbid "answers a prompt" 'io/prompt\.hpp|ask_until_accepted|ask_one_or_two|"answers"'
exit $status
