#!/usr/bin/env python3
"""Medians of the benchmark runs and the targets they are held to.

Usage: summary.py TIMES_DIR THREADS REPEAT SAME_FILES [STATE_MIB]

TIMES_DIR holds one file per run, named w<mode>-k<k>-t<threads>-r<run>.txt,
with the lines "STAGE wall=.. cpu=.. peak_mib=.." the program wrote.
STATE_MIB is the size of the tables the program reserves, in MiB.
"""
import os
import re
import statistics
import sys

PREPARATION = ["10_uprcod", "20_d_01_DL_F", "30_ncros_r_d", "40_gistogram"]
STAGES = PREPARATION + ["50_matrica"]


def load(folder):
    runs = {}
    for name in sorted(os.listdir(folder)):
        m = re.fullmatch(r"w(\d)-k(\d+)-t(\d+)-r(\d+)\.txt", name)
        if not m:
            continue
        key = tuple(int(x) for x in m.groups()[:3])
        stages = {}
        with open(os.path.join(folder, name)) as f:
            for line in f:
                parts = line.split()
                values = dict(p.split("=") for p in parts[1:])
                stages[parts[0]] = {k: float(v) for k, v in values.items()}
        runs.setdefault(key, []).append(stages)
    return runs


def median(runs, stage, what):
    return statistics.median(r[stage][what] for r in runs)


def main():
    folder, threads, repeat, same = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4]
    state_mib = float(sys.argv[5]) if len(sys.argv) > 5 else None
    runs = load(folder)
    targets = []

    def target(what, value, limit, unit, ok):
        targets.append((what, f"{value:.2f} {unit}", limit, "met" if ok else "MISSED"))

    for (mode, k, n), rs in sorted(runs.items(), key=lambda x: (x[0][2] != threads, x[0][1], x[0][0])):
        print()
        print(f"weight mode {mode}, k = {k}, {n} thread(s): median of {len(rs)} runs")
        print(f"  {'stage':<14} {'wall s':>9} {'cpu s':>9} {'cpu/wall':>9} {'peak MiB':>9}")
        for s in STAGES:
            wall, cpu = median(rs, s, "wall"), median(rs, s, "cpu")
            ratio = cpu / wall if wall > 0 else 0.0
            print(f"  {s:<14} {wall:9.2f} {cpu:9.2f} {ratio:9.2f} {median(rs, s, 'peak_mib'):9.1f}")
        prep = statistics.median(sum(r[s]["wall"] for s in PREPARATION) for r in rs)
        whole = statistics.median(sum(r[s]["wall"] for s in STAGES) for r in rs)
        print(f"  {'preparation':<14} {prep:9.2f}   (lists to histogram)")
        print(f"  {'whole run':<14} {whole:9.2f}")
        if n != threads:
            continue
        if k == 5:
            limit = 60 if mode == 1 else 120
            target(f"preparation, k = 5, weight mode {mode}", prep, f"< {limit} s", "s", prep < limit)
            m = median(rs, "50_matrica", "wall")
            target(f"one matrix pass, k = 5, weight mode {mode}", m, "< 30 s", "s", m < 30)
        if k == 200:
            h = median(rs, "40_gistogram", "wall")
            target(f"histogram stage, k = 200, weight mode {mode}", h, "< 600 s", "s", h < 600)
            m = median(rs, "50_matrica", "wall")
            target(f"one matrix pass, k = 200, weight mode {mode}", m, "< 600 s", "s", m < 600)

    one = {key[:2]: rs for key, rs in runs.items() if key[2] == 1}
    many = {key[:2]: rs for key, rs in runs.items() if key[2] == threads}
    if threads > 1 and one:
        print()
        print(f"scaling: median wall time on 1 thread / on {threads} threads")
        print(f"  {'stage':<14} " + " ".join(f"{f'mode {m}, k={k}':>14}" for m, k in sorted(one)))
        for s in STAGES[1:]:
            cells = []
            for key in sorted(one):
                a, b = median(one[key], s, "wall"), median(many[key], s, "wall")
                r = a / b if b > 0 else 0.0
                cells.append(f"{r:14.2f}")
                if s in ("20_d_01_DL_F", "40_gistogram"):
                    what = "distance table" if s == "20_d_01_DL_F" else "walk (histogram stage)"
                    target(f"scaling of the {what}, weight mode {key[0]}, k = {key[1]}", r,
                           f">= 1.7 x on {threads} threads" if threads == 2 else ">= 1.7 x", "x",
                           r >= 1.7)
            print(f"  {s:<14} " + " ".join(cells))

    peak = max(median(rs, "50_matrica", "peak_mib") for key, rs in runs.items() if key[2] == threads)
    print()
    if state_mib is not None:
        print(f"peak memory: {peak:.1f} MiB on {threads} threads; the reserved tables take "
              f"{state_mib:.1f} MiB, the rest ({peak - state_mib:.1f} MiB) is the program, the "
              f"thread buffers and the file buffers")
        limit = state_mib * 1.1
        target("peak memory", peak, f"<= 1.1 x {state_mib:.1f} MiB + thread buffers", "MiB",
               peak <= limit)
    else:
        print(f"peak memory: {peak:.1f} MiB on {threads} threads")
    print(f"1 and {threads} threads leave identical files: {same}")

    print()
    print("targets")
    for what, value, limit, verdict in targets:
        print(f"  {what:<46} {value:>12}  {limit:<34} {verdict}")


if __name__ == "__main__":
    main()
