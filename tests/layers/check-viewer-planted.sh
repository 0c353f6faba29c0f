#!/bin/sh
# Each rule of check-viewer-drives-core.sh catches a planted line, and a
# clean file passes.
script="${1:?usage: check-viewer-planted.sh CHECK_SCRIPT}"
dir=$(mktemp -d) || exit 1
trap 'rm -rf "$dir"' EXIT
status=0
try() {  # try EXPECTED_STATUS LINE
  printf '%s\n' "$2" > "$dir/planted.cpp"
  sh "$script" "$dir" > /dev/null 2>&1
  got=$?
  if [ "$got" -ne "$1" ]; then
    echo "status $got, not $1, for: $2" >&2
    status=1
  fi
}
try 1 'std::filesystem::current_path(work);'
try 1 'if (::chdir(dir) != 0) return;'
try 1 'nl::unit_20_d_01_DL_F(*state, io);'
try 1 'Io io(OutFile::memory(), InFile::memory(text, "x"), ConsoleAlphabets{});'
try 1 'InFile in = InFile::memory("0\n1\n", "answers");'
try 1 '#include "io/prompt.hpp"'
try 0 'api::Run run = api::Run::prepare(inputs, settings);  // a Run, a Ionic column'
exit $status
