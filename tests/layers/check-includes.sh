#!/bin/sh
# The sources are built in floors, and an include may only reach down:
#
#   io/  parallel/               the ground (neither includes the other)
#   state/                       the shared working state
#   lists/ < distance/ < links/ < histogram/ < matrix/
#                                the stages, each including only earlier ones
#   findings/                    what is found in a finished run (above the stages)
#   api/                         the library interface: a run as a value
#   tools/                       the commands beside the run
#   driver/                      the program entry
#
# and nothing in src/ includes reference/, viewer/, bench/, tests/ or fuzz/
# (the straightforward forms, the viewer, the benchmark and the tests stand
# on the core, never under it). A file in a folder of src/ that is no floor
# above may include no floor at all (a new floor is added here first).
# Every spelling of an include is read: blanks or tabs around '#' and
# 'include', "..." or <...> with a project path, and paths with ./ or ../,
# resolved from the including file's folder as the compiler reads them.
# Prints every include that breaks a rule and fails if there is one.
#   sh check-includes.sh SRC_DIR
src="${1:?usage: check-includes.sh SRC_DIR}"
cd "$src" || exit 2
find . -type f \( -name '*.cpp' -o -name '*.hpp' -o -name '*.h' -o -name '*.inc' \) \
     -exec grep -HE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]' {} + |
  sed -n 's|^\./\([^:]*\):[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]\([^>"]*\)[>"].*|\1	\2|p' |
  sort |
  awk -F '\t' '
    BEGIN {
      rank["io"] = 0; rank["parallel"] = 0; rank["state"] = 1
      rank["lists"] = 2; rank["distance"] = 3; rank["links"] = 4; rank["histogram"] = 5; rank["matrix"] = 6
      rank["findings"] = 7; rank["api"] = 8; rank["tools"] = 9; rank["driver"] = 10
      split("reference viewer bench tests fuzz", o, " ")
      for (i in o) outside[o[i]] = 1
      bad = 0
    }
    # The path of an include relative to the file, with ./ and ../ taken
    # away; "../" when it leaves src/.
    function resolve(dir, path,    n, k, i, parts, out, seg) {
      n = split(dir "/" path, seg, "/")
      k = 0
      for (i = 1; i <= n; i++) {
        if (seg[i] == "" || seg[i] == ".") continue
        if (seg[i] == "..") { if (k == 0) return "../"; k--; continue }
        parts[++k] = seg[i]
      }
      out = parts[1]
      for (i = 2; i <= k; i++) out = out "/" parts[i]
      return out
    }
    function say(text) { print "src/" $1 " includes " $2 ": " text > "/dev/stderr"; bad = 1 }
    {
      file = $1; target = $2
      floor = file; sub(/\/.*/, "", floor)
      if (floor == file) floor = ""
      path = target
      if (path ~ /^\.\.?\//) {
        dir = file; sub(/\/[^\/]*$/, "", dir); if (dir == file) dir = ""
        path = resolve(dir, path)
      }
      if (path == "../") { say("the include reaches out of src/"); next }
      top = path; sub(/\/.*/, "", top)
      if (top == path) next                      # a standard header, or one beside the file
      if (top in outside) { say("src/ never includes " top "/"); next }
      if (!(top in rank)) next                   # a library header (CLI/, nlohmann/, ...)
      if (!(floor in rank)) { say("a file outside the floors (add its folder to the floors)"); next }
      if (top == floor || rank[top] < rank[floor]) next
      if (rank[top] == rank[floor]) say(floor "/ and " top "/ stand side by side, neither includes the other")
      else if (rank[floor] >= 2 && rank[floor] <= 6 && rank[top] <= 6) say("the stage " floor "/ includes the later stage " top "/")
      else say(floor "/ reaches up to " top "/")
    }
    END { exit bad }'
