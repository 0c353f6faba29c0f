#!/bin/sh
# The message catalogues pass `msgfmt --check`, and every text the sources
# mark for them is in po/en.po with its English (a text missing there would
# show in Russian to a reader of English) and in po/ru.po.
# Usage: catalogues.sh SOURCE_DIR
set -eu
src="${1:?usage: catalogues.sh SOURCE_DIR}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for lang in ru en; do
  msgfmt --check --check-format -o /dev/null "$src/po/$lang.po"
done
# The texts the sources mark, gathered as po/update.sh gathers them.
( cd "$src" && find src survey -name '*.cpp' | LC_ALL=C sort > "$work/core" &&
  find viewer -name '*.cpp' | LC_ALL=C sort > "$work/viewer-list" )
common="--force-po --from-code=UTF-8 --language=C++ --no-wrap --add-location=never"
( cd "$src" &&
  xgettext $common --keyword= --keyword=tr --keyword=trf --keyword=N_ \
    --keyword=tr_plural:1,2 --keyword=trnf:1,2 --files-from="$work/core" -o "$work/core.pot" &&
  xgettext $common --keyword= --keyword=tr --keyword=trf --keyword=N_ --keyword=NC_:1c,2 --keyword=tr_in_context:1c,2,2t --keyword=tr_in_context:2c,3,3t \
    --keyword=tr_plural:1,2 --keyword=trnf:1,2 --keyword=NP_:1,2 \
    --files-from="$work/viewer-list" -o "$work/viewer.all.pot" )
msggrep --invert-match -K -E -e '^[a-z][a-z0-9_-]*$' "$work/viewer.all.pot" -o "$work/viewer.pot"
( cd "$src" && xgettext --force-po --from-code=UTF-8 --language=Shell --no-wrap \
    --add-location=never --keyword= --keyword=t examples/run-demo.sh -o "$work/shell.pot" )
msgcat --use-first "$work/core.pot" "$work/viewer.pot" "$work/shell.pot" -o "$work/all.pot"
status=0
for lang in ru en; do
  if ! msgcmp --use-untranslated "$src/po/$lang.po" "$work/all.pot" 2> "$work/cmp"; then
    echo "po/$lang.po lacks texts the sources mark (run sh po/update.sh):" >&2
    grep -v "^msgcmp:" "$work/cmp" | head -20 >&2 || true
    status=1
  fi
done
# English: every text translated (a Russian msgstr or none would show Russian).
if msgattrib --untranslated --no-obsolete "$src/po/en.po" | grep -q '^msgid "[^"]'; then
  echo "po/en.po has texts without English:" >&2
  msgattrib --untranslated --no-obsolete "$src/po/en.po" | grep '^msgid' | head -10 >&2
  status=1
fi
exit $status
