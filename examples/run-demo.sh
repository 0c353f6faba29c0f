#!/bin/sh
# Runs the bundled example from start to end in a fresh folder and shows what
# it made. Usage: run-demo.sh path/to/namelinks [folder]
set -eu
bin=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
here=$(cd "$(dirname "$0")" && pwd)
run=${2:-demo-run}

# The summary in the language of the texts, by the programs' rule: Russian
# for a Russian locale, C or POSIX (or none), English for any other; the
# words from the programs' message catalogues.
lang=ru
for v in "${LC_ALL:-}" "${LC_MESSAGES:-}" "${LANG:-}"; do
  [ -n "$v" ] || continue
  case $v in C | POSIX | C.* | ru*) lang=ru ;; *) lang=en ;; esac
  break
done
localedir=$(dirname "$bin")/share/locale
[ -d "$localedir" ] || localedir=$(dirname "$bin")/../share/locale
t() {
  if command -v gettext >/dev/null 2>&1; then
    LC_ALL=C.UTF-8 LANGUAGE=$lang TEXTDOMAINDIR=$localedir gettext -d namelinks "$1"
  else
    printf '%s' "$1"
  fi
}

rm -rf "$run"
mkdir -p "$run"
for f in "$here"/rv-spsk-1.TXT "$here"/rv-spsk-2.TXT "$here"/azbuka-mal.TXT "$here"/azbuka-bol.TXT \
         "$here"/azbuka_win.txt "$here"/azbuka_dos.txt "$here"/rv-param.txt "$here"/rv-porog.txt \
         "$here"/answers; do
  cp "$f" "$run"/
done
cd "$run"

echo "== $(t 'namelinks в папке') $(pwd), $(t 'ответы:') $(tr '\n' ' ' < answers)"
status=0
"$bin" < answers > console.txt || status=$?
if command -v iconv >/dev/null 2>&1; then
  iconv -f CP866 -t UTF-8 console.txt | tr -d '\r' | grep -v -E '^ *(i = *|i= *|name[12] +|line +)?[-0-9 ]+$' || true
else
  tr -d '\r' < console.txt
fi
echo "== $(t 'код завершения') $status ($(t 'консоль сохранена в') $(pwd)/console.txt; $(t 'строки хода расчёта выше не показаны'))"

describe() {
  case "$1" in
    rvd.txt) t "сглаженная гистограмма пар окон (201 значение связи x 21 класс совпадений)" ;;
    '$rvd'*) t "та же гистограмма, названная по спискам и параметрам расчёта" ;;
    '#'*.bmp) t "чёрно-белый рисунок: все пары окон, чёрное там, где связь сильная" ;;
    '@'*.bmp) t "серый рисунок по 620 интервалам времени, с сеткой и подписями годов" ;;
    '$gist_m_y'*) t "доля сильных связей по расстоянию во времени, названная по расчёту" ;;
    gist_m_y.txt) t "доля сильных связей по расстоянию во времени между интервалами" ;;
    '$'*.txt) t "отчёт прохода: списки, параметры, пороги и веса" ;;
    rvd.html) t "страница гистограммы: расчёт, предупреждения, предложенные и нынешние пороги (откройте в браузере)" ;;
    pass_*.html) t "страница прохода матрицы: оба рисунка в рамках, с легендами, годами и показаниями" ;;
    *) printf '' ;;
  esac
}
if [ -x "$(dirname "$bin")/namelinks-view" ]; then
  "$(dirname "$bin")/namelinks-view" . >/dev/null 2>&1 && echo "== $(t 'страница namelinks-view:') $(pwd)/rvd.html" || true
fi
echo "== $(t 'результаты')"
for f in rvd.txt '$rvd'* '#'*.bmp '@'*.bmp '$'[0-9]*.txt gist_m_y.txt '$gist_m_y'* rvd.html pass_*.html; do
  [ -e "$f" ] || continue
  printf '  %-58s %s\n' "$f" "$(describe "$f")"
done
exit "$status"
