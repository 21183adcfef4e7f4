#!/usr/bin/env python3
"""The Python module's speed against the command line's and the walk's.

    PYTHONPATH=build/python /usr/bin/python3 python/benchmark/module_benchmark.py [build/bin/corvane-cli]

CORVANE_BENCHMARK_ROUNDS sets the rounds (7 by default; more on a busy
machine).

1. sweep() against `corvane-cli sweep ... --out /dev/null` for the same
   200,001 points of vac, on every CPU and on one, in alternating rounds;
   the ratio of the medians (points per second of sweep() over the command
   line's, 100 % or more is as fast).
   Then the same with the physical analysis on a catalogue core and
   material (sweep(analysis=True) against `sweep ... --analysis`).
2. design() against the same walks run from C++ on the same walker, for the
   default design again and again (the walker reuses its first pages) and
   for 200 different designs in turn; the difference of the medians is the
   module's overhead per call: reading the arguments, the Design object.
   Then the same with .values read, and design(core=..., material=...)
   with .analysis.values read.
"""

import os
import random
import statistics
import subprocess
import sys
import time

import corvane

ROUNDS = int(os.environ.get("CORVANE_BENCHMARK_ROUNDS", "7"))
SWEEP = ("vac", 88, 123.4, 0.000177)


def median_seconds(run, rounds=ROUNDS):
    times = []
    for _ in range(rounds):
        start = time.perf_counter()
        run()
        times.append(time.perf_counter() - start)
    return statistics.median(times), min(times), max(times)


PARTS = {"core": "ETD 29/16/10", "material": "N87"}


def sweep_rounds(cli, jobs, analysis=False):
    key, start, stop, step = SWEEP
    args = [cli, "sweep", key, str(start), str(stop), str(step), "--out", os.devnull]
    if jobs:
        args += ["--jobs", str(jobs)]
    if analysis:
        args += ["--analysis", "--core", PARTS["core"], "--material", PARTS["material"]]
    keywords = dict(PARTS, analysis=True) if analysis else {}
    ours, theirs = [], []
    points = None
    for _ in range(ROUNDS):
        t = time.perf_counter()
        subprocess.run(args, check=True)
        theirs.append(time.perf_counter() - t)
        t = time.perf_counter()
        records = corvane.sweep({key: (start, stop, step)}, jobs=jobs, **keywords)
        ours.append(time.perf_counter() - t)
        points = len(records)
        del records
    return points, statistics.median(ours), statistics.median(theirs), ours, theirs


def designs(count):
    rng = random.Random(25)
    inputs = [k for k in corvane.keys() if k["role"] == "input"]
    out = []
    for _ in range(count):
        d = {}
        for k in rng.sample(inputs, rng.randint(1, 5)):
            try:
                d[k["key"]] = "%.4g" % (float(k["default"]) * rng.choice([0.8, 0.9, 1.1, 1.2]))
            except ValueError:
                d[k["key"]] = k["default"]
        out.append(d)
    return out


def per_call(run, calls):
    best = []
    for _ in range(ROUNDS):
        start = time.perf_counter()
        run()
        best.append((time.perf_counter() - start) / calls)
    return statistics.median(best)


def main():
    cli = sys.argv[1] if len(sys.argv) > 1 else "corvane-cli"
    print("corvane %s, Python %s, %d CPUs, %s" % (corvane.__version__, sys.version.split()[0], os.cpu_count(),
                                                time.strftime("%Y-%m-%d %H:%M UTC", time.gmtime())))
    for jobs, analysis in ((None, False), (1, False), (None, True)):
        points, ours, theirs, all_ours, all_theirs = sweep_rounds(cli, jobs, analysis)
        print("sweep of %d points, %s%s: sweep() %.3f s (%.0f/s), corvane-cli sweep %.3f s (%.0f/s): %.0f %%"
              % (points, "every CPU" if jobs is None else "1 thread", ", with the analysis" if analysis else "",
                 ours, points / ours, theirs, points / theirs, 100 * theirs / ours))
        print("  rounds: sweep() %s; corvane-cli %s" % (" ".join("%.3f" % t for t in all_ours),
                                                       " ".join("%.3f" % t for t in all_theirs)))

    same = [{}]
    n = 20000
    walk = per_call(lambda: corvane._corvane._walk_seconds(same, n), n)
    call = per_call(lambda: [corvane.design() for _ in range(n)], n)
    values = per_call(lambda: [corvane.design().values for _ in range(n)], n)
    print("the default design again and again: walk %.2f us, design() %.2f us (+%.2f us), with .values %.2f us "
          "(+%.2f us)" % (walk * 1e6, call * 1e6, (call - walk) * 1e6, values * 1e6, (values - walk) * 1e6))

    many = designs(200)
    rounds = 20
    walk = per_call(lambda: corvane._corvane._walk_seconds(many, rounds), rounds * len(many))
    call = per_call(lambda: [corvane.design(d) for _ in range(rounds) for d in many], rounds * len(many))
    values = per_call(lambda: [corvane.design(d).values for _ in range(rounds) for d in many], rounds * len(many))
    print("200 designs in turn: walk %.2f us, design() %.2f us (+%.2f us), with .values %.2f us (+%.2f us)"
          % (walk * 1e6, call * 1e6, (call - walk) * 1e6, values * 1e6, (values - walk) * 1e6))

    n = 20000
    call = per_call(lambda: [corvane.design(**PARTS) for _ in range(n)], n)
    analysed = per_call(lambda: [corvane.design(**PARTS).analysis.values for _ in range(n)], n)
    print("the default design on %s and %s: design() %.2f us, with .analysis.values %.2f us (+%.2f us)"
          % (PARTS["core"], PARTS["material"], call * 1e6, analysed * 1e6, (analysed - call) * 1e6))


if __name__ == "__main__":
    main()
