#!/bin/sh
# Gathers the marked texts of the sources into po/namelinks.pot and merges
# them into po/ru.po and po/en.po (new texts come in untranslated; write the
# English into en.po and the Russian plural forms into ru.po).
# Run from the top of the source tree: sh po/update.sh
set -eu
cd "$(dirname "$0")/.."
common="--force-po --from-code=UTF-8 --language=C++ --no-wrap --add-location=file --sort-by-file"
# The core and the commands mark their texts with tr(), trf(), tr_plural(),
# trnf() and N_(); the viewer's pages look their texts up by key from a
# table marked with NC_(key, text).
find src survey -name '*.cpp' | LC_ALL=C sort > po/.core
find viewer -name '*.cpp' | LC_ALL=C sort > po/.viewer
xgettext $common --keyword= --keyword=tr --keyword=trf --keyword=N_ \
  --keyword=tr_plural:1,2 --keyword=trnf:1,2 --files-from=po/.core -o po/.core.pot
xgettext $common --keyword= --keyword=tr --keyword=trf --keyword=N_ --keyword=NC_:1c,2 --keyword=tr_in_context:1c,2,2t --keyword=tr_in_context:2c,3,3t \
  --keyword=tr_plural:1,2 --keyword=trnf:1,2 --keyword=NP_:1,2 \
  --files-from=po/.viewer -o po/.viewer.all.pot
# A page's texts object is called `tr` too: the keys it is asked for are no texts.
msggrep --invert-match --no-wrap -K -E -e '^[a-z][a-z0-9_-]*$' po/.viewer.all.pot -o po/.viewer.pot
rm -f po/.viewer.all.pot
# The demo's summary marks its texts with t.
xgettext --force-po --from-code=UTF-8 --language=Shell --no-wrap --add-location=file \
  --keyword= --keyword=t examples/run-demo.sh -o po/.shell.pot
msgcat --no-wrap --use-first po/.core.pot po/.viewer.pot po/.shell.pot -o po/namelinks.pot
rm -f po/.core po/.viewer po/.core.pot po/.viewer.pot po/.shell.pot
for lang in ru en; do
  if [ -f "po/$lang.po" ]; then
    msgmerge --quiet --no-wrap --no-fuzzy-matching --update --backup=none "po/$lang.po" po/namelinks.pot
  else
    msginit --no-translator --no-wrap --locale="$lang" --input=po/namelinks.pot --output="po/$lang.po"
  fi
done
# Texts the sources no longer hold go.
for lang in ru en; do
  msgattrib --no-obsolete --no-wrap -o "po/$lang.po" "po/$lang.po"
done
