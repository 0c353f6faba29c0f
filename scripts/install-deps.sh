#!/bin/sh
# Installs what the build and the tests need and this machine lacks, with
# apt-get (through sudo when not root). Does nothing when all is there. Where
# it cannot install, it stops and prints the one command that would.
set -eu
need=""
have_cmd() { command -v "$1" >/dev/null 2>&1; }
have_cmd cmake || need="$need cmake"
have_cmd g++ || need="$need g++"
have_cmd make || need="$need make"
have_cmd iconv || need="$need libc-bin"
have_cmd msgfmt && have_cmd xgettext || need="$need gettext"
have_cmd help2man || need="$need help2man"
have_cmd man || need="$need man-db"
[ -f /usr/include/gtest/gtest.h ] || need="$need libgtest-dev"
[ -f /usr/include/CLI/CLI.hpp ] || need="$need libcli11-dev"
[ -f /usr/include/toml++/toml.h ] || need="$need libtomlplusplus-dev"
[ -f /usr/include/nlohmann/json.hpp ] || need="$need nlohmann-json3-dev"
# The survey's tests run its jobs through GNU parallel and a single-node Slurm.
have_cmd parallel || need="$need parallel"
have_cmd slurmctld || need="$need slurm-wlm"
have_cmd munged || need="$need munge"
[ -f /usr/include/png.h ] || need="$need libpng-dev"
[ -f /usr/include/freetype2/ft2build.h ] || need="$need libfreetype-dev"
[ -f /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf ] || need="$need fonts-dejavu-core"
# clang with libFuzzer, for the fuzz targets (make fuzz; CI builds and runs them briefly).
have_cmd clang++ || need="$need clang"
ls /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a >/dev/null 2>&1 ||
  [ "$(uname -m)" != x86_64 ] || need="$need libclang-rt-dev"
[ -n "$need" ] || exit 0

command_line="apt-get update && apt-get install -y$need"
if ! have_cmd apt-get; then
  echo "namelinks: missing packages:$need; install them with your package manager" >&2
  echo "  (on Debian: sudo sh -c '$command_line')" >&2
  exit 1
fi
if [ "$(id -u)" -eq 0 ]; then
  sudo=""
elif have_cmd sudo && sudo -n true 2>/dev/null; then
  sudo="sudo -n"
elif have_cmd sudo && [ -t 0 ]; then
  sudo="sudo"
else
  echo "namelinks: missing packages:$need. Install them with:" >&2
  echo "  sudo sh -c '$command_line'" >&2
  exit 1
fi
echo "namelinks: installing$need" >&2
$sudo apt-get update
# shellcheck disable=SC2086
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y $need
