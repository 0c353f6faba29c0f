"""The kernels alone on every kernel path, from the `namelinks_bench --full`
runs with NAMELINKS_KERNELS forced (files <path>-r<n>.txt of "name seconds"
lines): per path the median of each kernel and their sum, and the check that
auto (the default) is as fast as the widest path forced: both run the same
code, so the target allows only the noise of these shared machines (8
percent, at least 0.05 s).

    python3 paths.py FOLDER THREADS REPEAT PATH...   (PATH narrowest first)
"""
import statistics
import sys
from pathlib import Path

KERNELS = [
    ("distance-table-1", "distances 1"),
    ("distance-table-2", "distances 2"),
    ("indirect-links-1", "links 1"),
    ("indirect-links-2", "links 2"),
    ("walk-k5", "walk k=5"),
    ("walk-k200", "walk k=200"),
]


def load(folder, path, repeat):
    runs = []
    for r in range(1, repeat + 1):
        times = {}
        for line in (folder / f"{path}-r{r}.txt").read_text().splitlines():
            name, _, value = line.partition(" ")
            times[name] = float(value)
        runs.append(times)
    return {name: statistics.median(run[name] for run in runs) for name, _ in KERNELS}


def main():
    folder, threads, repeat = Path(sys.argv[1]), int(sys.argv[2]), int(sys.argv[3])
    paths = sys.argv[4:]
    widest = paths[-1]
    print(f"== kernel paths (NAMELINKS_KERNELS): the kernels alone on {threads} threads, "
          f"seconds, medians of {repeat} runs")
    print(f"{'path':<18}" + "".join(f"{label:>12}" for _, label in KERNELS) + f"{'sum':>9}")
    sums = {}
    for path in paths + ["auto"]:
        t = load(folder, path, repeat)
        sums[path] = sum(t.values())
        shown = f"auto ({widest})" if path == "auto" else path
        print(f"{shown:<18}" + "".join(f"{t[name]:12.3f}" for name, _ in KERNELS)
              + f"{sums[path]:9.3f}")
    limit = max(sums[widest] * 1.08, sums[widest] + 0.05)
    ok = sums["auto"] <= limit
    print(f"target: auto no slower than {widest} forced: {sums['auto']:.3f} s vs {sums[widest]:.3f} s"
          f" (limit {limit:.3f} s)  {'ok' if ok else 'MISSED'}")
    for path in paths[:-1]:
        print(f"  {path}: {sums[path] / sums[widest]:.2f} x the time of {widest}")
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
