"""Several Python threads calling design() and sweep() at once get what one thread gets."""

import random
import threading

import numpy as np

import corvane
from conftest import random_inputs


def numbers(records):
    """The bytes of a sweep's numbers, field by field (a part's names are objects)."""
    return b"".join(records[name].tobytes() for name in records.dtype.names if records.dtype[name] != object)


def test_threads_at_once_give_the_results_of_one():
    rng = random.Random(25)
    # Half the designs on catalogue parts, analysed.
    designs = [dict(random_inputs(rng)[0]) for _ in range(60)]
    for d in designs[::2]:
        d.update(core=rng.choice(["E 25/13/7", "PQ 26/20", "ETD 29/16/10"]), material=rng.choice(["N87", "N97"]))
    expected = [corvane.design(d).to_json(analysis=True) for d in designs]
    vary = {"vac": (88, 264, 0.25), "n": [3.5, 4, "abc"]}
    swept = corvane.sweep(vary, jobs=1).tobytes()
    parts = {"core": ["E 25/13/7", "PQ 26/20"], "vac": (88, 264, 1)}
    analysed = numbers(corvane.sweep(parts, material="N87", analysis=True, jobs=1))
    failures = []
    barrier = threading.Barrier(8)

    def designer(seed):
        order = random.Random(seed).sample(range(len(designs)), len(designs))
        barrier.wait()
        for _ in range(5):
            for i in order:
                if corvane.design(designs[i]).to_json(analysis=True) != expected[i]:
                    failures.append(("design", seed, i))

    def sweeper(jobs):
        barrier.wait()
        for _ in range(3):
            if corvane.sweep(vary, jobs=jobs).tobytes() != swept:
                failures.append(("sweep", jobs))
            if numbers(corvane.sweep(parts, material="N87", analysis=True, jobs=jobs)) != analysed:
                failures.append(("sweep with the analysis", jobs))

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
