"""Several Python threads calling design() and sweep() at once get what one thread gets."""

import random
import threading

import numpy as np

import corvane
from conftest import random_inputs


def test_threads_at_once_give_the_results_of_one():
    rng = random.Random(25)
    designs = [dict(random_inputs(rng)[0]) for _ in range(60)]
    expected = [corvane.design(d).to_json() for d in designs]
    vary = {"vac": (88, 264, 0.25), "n": [3.5, 4, "abc"]}
    swept = corvane.sweep(vary, jobs=1).tobytes()
    failures = []
    barrier = threading.Barrier(8)

    def designer(seed):
        order = random.Random(seed).sample(range(len(designs)), len(designs))
        barrier.wait()
        for _ in range(5):
            for i in order:
                if corvane.design(designs[i]).to_json() != expected[i]:
                    failures.append(("design", seed, i))

    def sweeper(jobs):
        barrier.wait()
        for _ in range(3):
            if corvane.sweep(vary, jobs=jobs).tobytes() != swept:
                failures.append(("sweep", jobs))

    threads = [threading.Thread(target=designer, args=(s,)) for s in range(5)]
    threads += [threading.Thread(target=sweeper, args=(j,)) for j in (1, 2, 4)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    assert failures == []


def test_a_sweep_leaves_the_interpreter_to_other_threads():
    # While one thread sweeps, another runs Python code: the sweep holds
    # the interpreter only to report progress.
    ticks = []
    done = threading.Event()

    def counter():
        while not done.is_set():
            ticks.append(1)
            done.wait(0.001)

    t = threading.Thread(target=counter)
    t.start()
    try:
        records = corvane.sweep({"vac": (88, 264, 0.002)}, jobs=2)
    finally:
        done.set()
        t.join()
    assert len(records) == 88001 and np.isfinite(records["total_loss"]).all()
    assert len(ticks) > 20
