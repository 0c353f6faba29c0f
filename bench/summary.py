#!/usr/bin/env python3
"""Medians of the benchmark runs and the targets they are held to.

Usage: summary.py TIMES_DIR THREADS REPEAT SAME_FILES [KERNEL_DIR STATE_MIB]

TIMES_DIR holds one file per run, named w<mode>-k<k>-t<threads>-r<run>.txt,
with the lines "STAGE wall=.. cpu=.. peak_mib=.." the program wrote.
KERNEL_DIR holds the lines "kernel seconds" of the full-capacity kernel runs:
t1-r<run>.txt, t<threads>-r<run>.txt and the two copies run at once,
pair-a-r<run>.txt and pair-b-r<run>.txt. STATE_MIB is the size of the tables
the program reserves, in MiB.

The floor of a stage is the time of its kernels alone, measured in the same
run on the same number of threads (the kernel runs): the distance table;
the link products and the link log's records laid out in memory; two walks
(normalisation and histogram) for the histogram stage and one for a matrix
pass, with an action that only counts the pairs. The ratio stage / floor is
what the stage spends beyond its kernels: files, serial work on the calling
thread, per-pair actions.
"""
import os
import re
import statistics
import sys

# The budget of the reserved tables the system is designed to: 215 MB.
TABLE_BUDGET_MIB = 215e6 / 2**20
# What two single-thread copies of a run give side by side on a machine
# whose two cores do not slow each other much; the scaling target is
# stated for such a machine.
REFERENCE_CEILING = 1.95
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


def load_kernels(folder):
    """{file kind: [{kernel: seconds}, ...]} for kinds t1, t<n>, pair-a, pair-b."""
    out = {}
    for name in sorted(os.listdir(folder)):
        m = re.fullmatch(r"(t\d+|pair-a|pair-b)-r(\d+)\.txt", name)
        if not m:
            continue
        with open(os.path.join(folder, name)) as f:
            times = {a: float(b) for a, b in (line.split() for line in f if line.strip())}
        out.setdefault(m.group(1), []).append(times)
    return out


def median(runs, stage, what):
    return statistics.median(r[stage][what] for r in runs)


def floors(kernel_runs, mode, k):
    """{stage: seconds} of the kernels alone, medians of the kernel runs."""
    if not kernel_runs:
        return {}

    def kernel(name):
        values = [r[name] for r in kernel_runs if name in r]
        return statistics.median(values) if values else None

    dist, prod, log, walk = (kernel(f"distance-table-{mode}"), kernel(f"indirect-links-{mode}"),
                             kernel(f"link-log-{mode}"), kernel(f"walk-k{k}"))
    if None in (dist, prod, log, walk):
        return {}
    return {"20_d_01_DL_F": dist, "30_ncros_r_d": prod + log, "40_gistogram": 2 * walk,
            "50_matrica": walk}


def main():
    folder, threads, repeat, same = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4]
    kernel_dir = sys.argv[5] if len(sys.argv) > 5 else None
    state_mib = float(sys.argv[6]) if len(sys.argv) > 6 else None
    runs = load(folder)
    kernels = load_kernels(kernel_dir) if kernel_dir else {}
    targets = []

    def target(what, value, limit, unit, ok):
        targets.append((what, f"{value:.2f} {unit}", limit, "met" if ok else "MISSED"))

    prep_of = {}
    floor_of = {}
    for (mode, k, n), rs in sorted(runs.items(), key=lambda x: (x[0][2] != threads, x[0][2], x[0][1], x[0][0])):
        if n not in (1, threads):
            continue
        fl = floors(kernels.get(f"t{n}", []), mode, k)
        print()
        print(f"weight mode {mode}, k = {k}, {n} thread(s): median of {len(rs)} runs")
        print(f"  {'stage':<14} {'wall s':>9} {'cpu s':>9} {'cpu/wall':>9} {'peak MiB':>9}"
              f" {'floor s':>9} {'x floor':>8}")
        for s in STAGES:
            wall, cpu = median(rs, s, "wall"), median(rs, s, "cpu")
            ratio = cpu / wall if wall > 0 else 0.0
            line = f"  {s:<14} {wall:9.2f} {cpu:9.2f} {ratio:9.2f} {median(rs, s, 'peak_mib'):9.1f}"
            if s in fl:
                line += f" {fl[s]:9.2f} {wall / fl[s] if fl[s] > 0 else 0.0:8.2f}"
            print(line)
        prep = statistics.median(sum(r[s]["wall"] for s in PREPARATION) for r in rs)
        whole = statistics.median(sum(r[s]["wall"] for s in STAGES) for r in rs)
        prep_floor = sum(fl[s] for s in PREPARATION if s in fl) if fl else None
        line = f"  {'preparation':<14} {prep:9.2f}"
        if prep_floor:
            line += f" {'':9} {'':9} {'':9} {prep_floor:9.2f} {prep / prep_floor:8.2f}"
        print(line + "   (lists to histogram)")
        print(f"  {'whole run':<14} {whole:9.2f}")
        prep_of[(mode, k, n)] = prep
        floor_of[(mode, k, n)] = prep_floor
        if n == 1 and k == 5 and prep_floor:
            target(f"preparation / floor, k = 5, mode {mode}, 1 thread", prep / prep_floor,
                   "<= 1.5 x", "x", prep / prep_floor <= 1.5)
        if n != threads:
            continue
        on = f"on {threads} threads" if threads == 2 else f"on {threads} threads (stated for 2)"
        if k == 5:
            limit = 1.2 if mode == 1 else 1.6
            target(f"preparation, k = 5, weight mode {mode}", prep, f"<= {limit} s {on}", "s",
                   prep <= limit)
            m = median(rs, "50_matrica", "wall")
            target(f"one matrix pass, k = 5, weight mode {mode}", m, f"<= 0.3 s {on}", "s", m <= 0.3)
        if k == 200:
            target(f"preparation, k = 200, weight mode {mode}", prep, f"<= 1.6 s {on}", "s",
                   prep <= 1.6)
            m = median(rs, "50_matrica", "wall")
            target(f"one matrix pass, k = 200, weight mode {mode}", m, f"<= 0.6 s {on}", "s", m <= 0.6)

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
            print(f"  {s:<14} " + " ".join(cells))

    if kernel_dir and threads > 1:
        k = kernels
        one_k, many_k = k.get("t1", []), k.get(f"t{threads}", [])
        pairs = k.get("pair-a", []) + k.get("pair-b", [])
        if one_k and many_k:
            print()
            print(f"the hot kernels alone at full capacity: median of {len(one_k)} runs")
            print(f"  {'kernel':<18} {'1 thread s':>11} {f'{threads} threads s':>12} {'speed-up':>9}"
                  f" {'ceiling':>9} {'of ceiling':>11}")
            for name in one_k[0]:
                a = statistics.median(r[name] for r in one_k)
                b = statistics.median(r[name] for r in many_k)
                up = a / b if b > 0 else 0.0
                line = f"  {name:<18} {a:11.2f} {b:12.2f} {up:9.2f}"
                ceiling = None
                if pairs and threads == 2:
                    both = statistics.median(r[name] for r in pairs)
                    ceiling = 2 * a / both if both > 0 else 0.0
                    line += f" {ceiling:9.2f} {100 * up / ceiling:10.0f}%"
                print(line)
                if name.startswith("distance-table") or name.startswith("walk"):
                    note = f"{threads} threads; machine ceiling {ceiling:.2f} x" if ceiling else f"{threads} threads"
                    target(f"scaling of {name}", up, f">= 1.7 x ({note})", "x", up >= 1.7)
            if pairs and threads == 2:
                print("  ceiling: 2 x (1-thread time) / (time of two 1-thread copies run at once),")
                print("  the speed-up two busy cores of this machine gave at the time")

    # The whole preparation on 1 and 2 threads, against what two busy cores
    # gave: the kernels' two copies run at once.
    if kernel_dir and threads == 2:
        one_k, pairs = kernels.get("t1", []), kernels.get("pair-a", []) + kernels.get("pair-b", [])
        if one_k and pairs:
            t1 = statistics.median(sum(r.values()) for r in one_k)
            both = statistics.median(sum(r.values()) for r in pairs)
            ceiling = 2 * t1 / both if both > 0 else 0.0
            print()
            print(f"preparation, 1 thread / 2 threads; the machine's ceiling now {ceiling:.2f} x"
                  f" (two 1-thread copies of the kernels side by side)")
            for mode in (1, 2):
                a, b = prep_of.get((mode, 5, 1)), prep_of.get((mode, 5, 2))
                if a and b and ceiling > 0:
                    up = a / b
                    scaled = up * REFERENCE_CEILING / ceiling
                    print(f"  weight mode {mode}, k = 5: {up:.2f} x, {scaled:.2f} x on a machine"
                          f" whose ceiling is {REFERENCE_CEILING}")
                    target(f"scaling of the preparation, k = 5, mode {mode}", scaled,
                           f">= 1.8 x at a ceiling of {REFERENCE_CEILING} (now {ceiling:.2f})", "x",
                           scaled >= 1.8)

    # Peak memory at every thread count measured.
    print()
    limit_mib = TABLE_BUDGET_MIB
    for n in sorted({key[2] for key in runs}):
        peak_n = max(median(rs, "50_matrica", "peak_mib") for key, rs in runs.items() if key[2] == n)
        print(f"peak memory on {n} thread(s): {peak_n:.1f} MiB ({peak_n * 2**20 / 1e6:.1f} MB)")
        target(f"peak memory, {n} thread(s)", peak_n * 2**20 / 1e6, "<= 215 MB", "MB",
               peak_n <= limit_mib)

    peak = max(median(rs, "50_matrica", "peak_mib") for key, rs in runs.items() if key[2] == threads)
    print()
    if state_mib is not None:
        print(f"peak memory: {peak:.1f} MiB on {threads} threads; the reserved tables take "
              f"{state_mib:.1f} MiB, the rest ({peak - state_mib:.1f} MiB) is the program, the "
              f"thread buffers and the file buffers")
    else:
        print(f"peak memory: {peak:.1f} MiB on {threads} threads")
    print(f"1 and {threads} threads leave identical files: {same}")

    print()
    print("targets")
    for what, value, limit, verdict in targets:
        print(f"  {what:<48} {value:>9}  {limit:<46} {verdict}")


if __name__ == "__main__":
    main()
