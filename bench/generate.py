#!/usr/bin/env python3
"""Deterministic full-capacity inputs for the benchmark.

Writes into the given folder a working list of 7699 entries with 3000
distinct names and a linking list of 8999 entries with 4000 distinct names
(all 3000 working names among them, as the dictionary's capacity of 4000
names for both lists together requires), both over about 2000 years with
separators, plus the parameter files for k = 5 and k = 200 and a threshold
file. Names are Cyrillic, 3 to 14 letters, built from real name stems and
the usual variant spellings, so that the closeness table is about as sparse
as on real lists.

Usage: generate.py FOLDER [WORKING_ENTRIES WORKING_NAMES LINKING_ENTRIES LINKING_NAMES]

The four numbers make cut-down lists of the same kind (the benchmark of the
kernels against their straightforward forms uses them).
"""
import os
import random
import sys

STEMS = """
ИВАН ПЕТР ПАВЕЛ ИОАНН НИКОЛАЙ МИХАИЛ ГРИГОРИЙ ВАСИЛИЙ ФЕДОР АНДРЕЙ ДМИТРИЙ
АЛЕКСЕЙ СЕРГЕЙ КОНСТАНТИН ЛЕВ ГЕОРГИЙ ЮРИЙ ЯКОВ СТЕФАН ФОМА МАТФЕЙ МАРК
ЛУКА ФИЛИПП ТИМОФЕЙ КИРИЛЛ МЕФОДИЙ АФАНАСИЙ ЕВФИМИЙ ГЕРМАН ГЕННАДИЙ
ИЛАРИОН ИННОКЕНТИЙ ИОСИФ ИСААК КЛИМЕНТ ЛАВРЕНТИЙ МАКАРИЙ МАКСИМ НИКИФОР
НИКИТА ОЛЕГ ПАХОМИЙ ПИМЕН РОМАН САВВА СИЛЬВЕСТР СИМЕОН СОФРОНИЙ ТИХОН
ТРИФОН ФЕОДОСИЙ ФЕОФАН ФОТИЙ ХАРИТОН ЕВСЕВИЙ ЕВГЕНИЙ ЕЛИСЕЙ ЗАХАРИЯ ЗИНОВИЙ
АРСЕНИЙ АНТОНИЙ АНАСТАСИЙ АМВРОСИЙ АЛЕКСАНДР АДРИАН АВРААМ БОРИС ВАРЛААМ
ВАРФОЛОМЕЙ ВЕНИАМИН ВИКТОР ВЛАДИМИР ВСЕВОЛОД ГАВРИИЛ ДАНИИЛ ДАВИД ДИОНИСИЙ
ЕВСТАФИЙ ЕРМОЛАЙ ЗОСИМА ИГНАТИЙ ИЕРЕМИЯ ИЛИЯ ИОНА ИПАТИЙ КАЛЛИСТ КАСЬЯН
КОРНИЛИЙ КОСМА ЛЕОНТИЙ МАКСИМИЛИАН МЕЛЕТИЙ МИНА МОИСЕЙ НАФАНАИЛ НЕСТОР
НИКОН ОНУФРИЙ ПАИСИЙ ПАНКРАТИЙ ПОРФИРИЙ ПРОКОПИЙ ПРОХОР РАФАИЛ РОДИОН
САМУИЛ СЕВАСТЬЯН СЕРАФИМ СПИРИДОН ТАРАСИЙ ФАДДЕЙ ФЕОКТИСТ ФЕОФИЛ ФИЛАРЕТ
ФЛАВИАН ХРИСТОФОР ЮЛИАН ЮСТИН ЯРОСЛАВ АГАПИТ АНИКИТА АРКАДИЙ ВЕНЕДИКТ
ГЕЛАСИЙ ДОРОФЕЙ ЕВАГРИЙ ЕПИФАНИЙ ЗИНОН ИЕРОФЕЙ КАЛЛИНИК КИПРИАН КИРИАК
ЛИН ЛИВЕРИЙ МАРКЕЛЛ МАРТИН НЕКТАРИЙ ПАНТЕЛЕЙМОН ПОЛИКАРП СЕВЕР СИСИНИЙ
СИКСТ СИМПЛИЦИЙ СОТЕР ТЕЛЕСФОР УРБАН ФАБИАН ФЕЛИКС ЦЕЛЕСТИН ЭВАРИСТ
ГОНОРИЙ ЕВТИХИЙ ИГИН ИННОКЕНТ ГИЛАРИЙ ЗОТИК АНИКЛЕТ ЕЛЕВФЕРИЙ ПОНТИАН
""".split()

VOWEL_SWAPS = [("Е", "И"), ("И", "Е"), ("О", "А"), ("А", "О"), ("Ф", "В"), ("В", "Ф"),
               ("Й", ""), ("ИЙ", "Ь"), ("Т", "Ф"), ("К", "Х"), ("С", "З"), ("Ю", "У")]
SUFFIXES = ["", "ИЙ", "ИН", "ОВ", "АН", "ЕЙ", "УС", "ИС", "ИАН", "ИК"]


def variants(rng, stem):
    """Spelling variants of a stem: letter swaps, doubling, suffixes."""
    out = {stem}
    for a, b in VOWEL_SWAPS:
        i = stem.find(a)
        if i > 0:
            out.add(stem[:i] + b + stem[i + len(a):])
    for i in range(1, len(stem)):
        if stem[i] not in "АЕИОУЫЭЮЯЙЬЪ":
            out.add(stem[:i] + stem[i] + stem[i:])
            break
    base = stem[:-2] if len(stem) > 5 else stem
    for s in rng.sample(SUFFIXES, 4):
        out.add(base + s)
    return sorted(n for n in out if 3 <= len(n) <= 14)


def name_pool(rng, count):
    """count distinct names: stems, their variants, then two-stem compounds.
    Also gives the stem each name comes from (a compound: its first stem)."""
    pool, family = [], {}

    def add(n, f):
        if n not in family and 3 <= len(n) <= 14:
            family[n] = f
            pool.append(n)

    for f, stem in enumerate(STEMS):
        for v in variants(rng, stem):
            add(v, f)
    while len(pool) < count:
        a, b = rng.randrange(len(STEMS)), rng.randrange(len(STEMS))
        add(STEMS[a][:rng.randint(2, 5)] + STEMS[b][-rng.randint(3, 6):], a)
    rng.shuffle(pool)
    pool = pool[:count]
    return pool, {n: family[n] for n in pool}


def chronology(rng, names, era, weight, entries, first_year, last_year, separators):
    """A list of `entries` entries over the years, every name used at least
    once. Each name belongs to an era (a share of the whole span, the same
    in both lists) and is drawn near it, common names more often than rare
    ones: windows close in time share names and links, as on real lists."""
    by_era = sorted(names, key=lambda n: era[n])
    keyed = [(era[n], n) for n in by_era]
    extra = entries - separators - len(names)
    spread = 40
    for t in range(extra):
        f = (t + rng.random()) / extra
        centre = int(f * len(by_era))
        lo, hi = max(0, centre - spread), min(len(by_era), centre + spread)
        cand = by_era[lo:hi]
        n = rng.choices(cand, weights=[weight[c] for c in cand])[0]
        keyed.append((f, n))
    keyed.sort(key=lambda x: x[0] + rng.gauss(0.0, 0.002))
    seq = [n for _, n in keyed]
    span = (last_year - first_year) / len(seq)
    cut_at = sorted(rng.sample(range(50, len(seq) - 50), separators))
    out, year = [], float(first_year)
    for i, n in enumerate(seq):
        if cut_at and i == cut_at[0]:
            cut_at.pop(0)
            out.append(("-", int(year), int(year)))
        y0 = int(year)
        year += span * rng.uniform(0.5, 1.5)
        out.append((n, y0, max(y0, int(year))))
    return out[:entries]


def write_list(path, number, title, entries):
    with open(path, "wb") as f:
        f.write(f'{number} "{title}"\r\n'.encode("cp1251"))
        for n, a, b in entries:
            f.write(f"{n} {a} {b}\r\n".encode("cp1251"))


def write_params(path, np_, k, avl, istep):
    text = (f"# np\r\n{np_}\r\n# k\r\n{k}\r\n# AVL\r\n{avl}\r\n# istep\r\n{istep}\r\n")
    with open(path, "wb") as f:
        f.write(text.encode("ascii"))


def main():
    folder = sys.argv[1]
    sizes = [int(x) for x in sys.argv[2:6]] if len(sys.argv) >= 6 else [7699, 3000, 8999, 4000]
    entries_1, names_1, entries_2, names_2 = sizes
    os.makedirs(folder, exist_ok=True)
    rng = random.Random(20261222)
    pool, family = name_pool(rng, names_2)
    working = pool[:names_1]
    # The spellings of one stem belong to one time: a family's names stay
    # near its era, so that close names are also names that meet.
    family_era = [rng.random() for _ in STEMS]
    era = {n: min(0.999, max(0.0, family_era[family[n]] + rng.gauss(0.0, 0.03))) for n in pool}
    # Popularity falls off with rank, as first names do.
    weight = {n: 1.0 / (1 + r) ** 0.8 for r, n in enumerate(rng.sample(pool, len(pool)))}
    list1 = chronology(rng, working, era, weight, entries_1, 30, 2025, max(1, entries_1 * 12 // 7699))
    list2 = chronology(rng, pool, era, weight, entries_2, 100, 2025, max(1, entries_2 * 9 // 8999))
    write_list(os.path.join(folder, "rv-spsk-1.TXT"), 1, "BENCH WORKING", list1)
    write_list(os.path.join(folder, "rv-spsk-2.TXT"), 2, "BENCH LINKING", list2)
    write_params(os.path.join(folder, "rv-param-k5.txt"), 3, 5, "20.0", 10)
    write_params(os.path.join(folder, "rv-param-k200.txt"), 3, 200, "20.0", 10)
    # Thresholds that give every link class. On full-capacity lists the
    # normalised links lie close to their mean AVL = 20, the more so for wide
    # windows (the closeness table is dense, so every indirect link sums over
    # many names). Classes 0-6 get a threshold above that (class 0 for the
    # bulk of the pairs, a few class 1 and 2 in weight mode 1), classes 7-13
    # one just below it (class 2) and classes 14-20 one below its band
    # (class 3): the strong links are the pairs of windows that share names.
    with open(os.path.join(folder, "rv-porog.txt"), "wb") as f:
        f.write(b"# three groups of seven thresholds\r\n-1\r\n"
                b"# coincidence classes 0-6\r\n22 22 22 22 22 22 22\r\n"
                b"# coincidence classes 7-13\r\n19 19 19 19 19 19 19\r\n"
                b"# coincidence classes 14-20\r\n18 18 18 18 18 18 18\r\n")

if __name__ == "__main__":
    main()
