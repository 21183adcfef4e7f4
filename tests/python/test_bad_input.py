"""Bad input raises an exception with a reason and never harms the interpreter."""

import math
import random

import numpy as np
import pytest

import corvane
from conftest import ODD


class Raising:
    def __float__(self):
        raise ZeroDivisionError("no")


class HugeIndex:
    def __index__(self):
        return 10 ** 400


class BadMapping(dict):
    def items(self):
        raise RuntimeError("items")


class NaNLike:
    def __float__(self):
        return math.nan


JUNK = [None, True, False, np.bool_(True), 1.5, -0.0, 10 ** 400, -(10 ** 400), math.inf, -math.inf, math.nan,
        np.float64(math.nan), np.float32(3.5), np.int8(-3), "", "\0", "a\0b", "\udcff", "x" * 200000, b"88",
        bytearray(b"1"), [88], (88,), {"a": 1}, {88}, object(), Raising(), HugeIndex(), NaNLike(),
        complex(1, 2), np.array([1.0, 2.0]), np.array(3.0), range(3), "\u202e88", "1" * 400 + "e-390"] + ODD


def walk_or_refuse(call):
    try:
        result = call()
    except (corvane.UsageError, corvane.DesignFileError, TypeError) as e:
        assert str(e) and "\n" not in str(e), repr(e)
        return None
    return result


# The parts and the analysis's settings, with names the catalogue knows
# among the junk.
PARTS = ["core", "material", "t_ambient", "winding_order", "insulation", "clamp_ratio", "j_limit", "p_core"]
NAMES = ["ETD 29/16/10", "PQ 26/20", "EPX 10", "etd29", "N87", "3C95", "P/2-S-P/2"]


def test_junk_values_give_a_design_or_a_reason(rng):
    inputs = [k["key"] for k in corvane.keys() if k["role"] == "input"]
    results = [k["key"] for k in corvane.keys() if k["role"] == "result"]
    for _ in range(3000):
        keys = {rng.choice(inputs + results + PARTS * 4 + ["", "vac_mn", "\udcff"]): rng.choice(JUNK + NAMES)
                for _ in range(rng.randint(1, 4))}
        d = walk_or_refuse(lambda: corvane.design(keys))
        if d is not None:
            assert isinstance(d.to_json(), str) and isinstance(d._repr_html_(), str)
            assert all(v is None or math.isfinite(v) for v in d.values.values())
            a = d.analysis
            assert isinstance(d.to_json(analysis=True), str) and isinstance(a.checks, list)
            assert isinstance(a._repr_html_(), str)
            assert all(v is None or math.isfinite(v) for v in a.values.values())
            assert set(a.reasons) == {k for k, v in a.texts.items() if v is None}
    assert corvane.design().values["total_loss"] == 7.56


def test_junk_sweeps_give_records_or_a_reason(rng):
    inputs = [k["key"] for k in corvane.keys() if k["role"] == "input"]
    shapes = [lambda v: (v, 100, 1), lambda v: (88, v, 1), lambda v: (88, 100, v), lambda v: [v, v],
              lambda v: v, lambda v: (v,), lambda v: np.array([1.0, 2.0]), lambda v: range(2)]
    for _ in range(600):
        vary = {rng.choice(inputs + ["total_loss", "x", "core", "material"]):
                rng.choice(shapes)(rng.choice(JUNK[:30] + NAMES)) for _ in range(rng.randint(1, 3))}
        extra = rng.choice([{}, {"jobs": rng.choice([1, 2, 0, -1, 5000, None])},
                            {"max_points": rng.choice([1, 50, 0, 10 ** 9])}, {"texts": True},
                            {"analysis": True, "texts": rng.random() < 0.5},
                            {"analysis": True, rng.choice(PARTS): rng.choice(JUNK[:30] + NAMES)}])
        records = walk_or_refuse(lambda: corvane.sweep(vary, **extra))
        if records is not None:
            assert len(records) >= 1
    assert corvane.sweep({"vac": [88]})["total_loss"][0] == 7.56


def test_junk_filters_give_a_listing_or_a_reason(rng):
    filters = [("cores", "family"), ("cores", "min_ae"), ("cores", "max_ae"), ("cores", "min_ve"),
               ("cores", "max_ve"), ("materials", "maker"), ("materials", "min_bsat")]
    for _ in range(300):
        kind, name = rng.choice(filters)
        listing = walk_or_refuse(lambda: getattr(corvane, kind)(**{name: rng.choice(JUNK + ["pq", "TDK", 50])}))
        assert listing is None or isinstance(listing, list)


@pytest.mark.parametrize("call", [
    lambda: corvane.design(BadMapping(vac=1)),
    lambda: corvane.design([("vac", 1)]),
    lambda: corvane.design("vac=1"),
    lambda: corvane.design(design=3),
    lambda: corvane.design(design="/dev/null"),
    lambda: corvane.design(design="/"),
    lambda: corvane.design(design="\0"),
    lambda: corvane.load(None),
    lambda: corvane.design().save(3),
    lambda: corvane.design().save("never-written.corvane", name="\udcff"),
    lambda: corvane.design().report(""),
    lambda: corvane.sweep({"vac": [1]}, inputs=BadMapping(vac=1)),
])
def test_wrong_arguments_give_a_reason(call):
    with pytest.raises((corvane.Error, TypeError, RuntimeError)) as refused:
        call()
    assert str(refused.value)


@pytest.mark.parametrize("vary,reason", [
    ({"winding_order": ["P-S", "S-P"]}, 'winding_order "S-P" is neither P-S nor P/2-S-P/2'),
    ({"j_limit": (-2, 2, 2)}, 'j_limit "-2" is not above zero'),
    ({"t_ambient": [25, "hot"]}, 't_ambient "hot" is not a number'),
])
def test_a_setting_axis_refuses_a_text_the_analysis_cannot_read(vary, reason):
    with pytest.raises(corvane.UsageError) as refused:
        corvane.sweep(vary)
    assert str(refused.value).endswith(reason)


def test_an_exception_in_a_values_float_is_a_reason():
    with pytest.raises(corvane.UsageError) as refused:
        corvane.design(vac=Raising())
    assert str(refused.value).startswith("vac (frmFB4 Text30(0)): ")


def test_a_long_text_is_walked_and_shown_shortened():
    d = corvane.design(vac_min="7" * 131000)
    assert not d.complete and "(131000 characters)" in d.problems[0]
    assert d.texts["vac_min"] == "7" * 131000


def test_without_numpy_a_design_walks_and_a_sweep_says_what_it_needs():
    import subprocess
    import sys
    script = """
import sys
sys.modules["numpy"] = None
import corvane
print(corvane.design().values["total_loss"])
try:
    corvane.sweep({"vac": [88]})
except ImportError as e:
    print(e)
"""
    done = subprocess.run([sys.executable, "-c", script], capture_output=True, text=True)
    assert done.returncode == 0, done.stderr
    assert done.stdout.splitlines() == ["7.56", "corvane.sweep() needs NumPy (Debian: python3-numpy)"]
