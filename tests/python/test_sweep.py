"""sweep() against the command line's CSV of the same sweep, value by value."""

import csv
import io
import math
import re

import numpy as np
import pytest

import corvane
from conftest import random_inputs, run_cli, schema_faults, set_args

NUMBER = re.compile(r"[ \t\r\n]*[+-]?(?=\.?[0-9])[0-9]*\.?[0-9]*(?:[eE][+-]?[0-9]+)?[ \t\r\n]*", re.ASCII)


def strict(text):
    """The number the calculations' strict conversion reads, or None."""
    if text is None or not NUMBER.fullmatch(text):
        return None
    value = float(text)
    return value if math.isfinite(value) else None


def without_line_end(text):
    for end in ("\r\n", "\n", "\r"):
        if text.endswith(end):
            return text[: -len(end)]
    return text


def cell(text):
    """A CSV cell of the keyed columns: one line, a formula guarded."""
    if text is None:
        return ""
    flat = re.sub("\r\n|\r|\n", lambda m: "\\n", without_line_end(text))
    if flat and (flat[0] in "=@" or (flat[0] in "+-" and strict(flat) is None)):
        flat = "'" + flat
    return flat


def same(a, b):
    return (math.isnan(a) and math.isnan(b)) or a == b


def check_against_csv(records, csv_text, varied):
    """Every point's numbers and texts are the CSV row's; `varied` names the
    keys varied, each in its swept_KEY column (one key: in "swept")."""
    rows = list(csv.reader(io.StringIO(csv_text)))
    header, rows = rows[0], rows[1:]
    assert len(rows) == len(records)
    keys = [k["key"] for k in corvane.keys() if k["role"] != "part"]
    swept = ["swept"] if len(varied) == 1 else ["swept_" + key for key in varied]
    assert header == swept + keys + ["messages", "feasible"]
    for i, row in enumerate(rows):
        r = records[i]
        given = dict(zip(varied[:-1], row)) | {varied[-1]: row[len(varied) - 1]}
        for key in varied:
            assert same(r["swept_" + key], strict(given[key]) if strict(given[key]) is not None else math.nan)
        cells = dict(zip(keys, row[len(varied):]))
        for key in keys:
            text = r[key + "_text"]
            assert cell(text) == cells[key], (i, key)
            expected = strict(without_line_end(text)) if text is not None else None
            assert same(r[key], math.nan if expected is None else expected), (i, key)
        assert cell(" | ".join(r["messages"])) == row[-2]
        assert r["complete"] == (not r["problems"] and r["total_loss_text"] is not None)
        # Feasible: complete, no message, and no failed check of the analysis.
        assert row[-1] in ("0", "1")
        assert row[-1] == "0" or (r["complete"] and not r["messages"])


def sweep_both(vary, cli_args, **keys):
    """The sweep with texts and without, and the command line's CSV."""
    with_texts = corvane.sweep(vary, texts=True, **keys)
    numbers = corvane.sweep(vary, **keys)
    code, out, err = run_cli("sweep", *cli_args)
    assert code in (0, 1), err
    for name in numbers.dtype.names:
        assert np.array_equal(numbers[name], with_texts[name], equal_nan=True), name
    incomplete = int((~numbers["complete"]).sum())
    assert (code == 1) == (incomplete > 0)
    if incomplete:
        assert "%d of %d points incomplete" % (incomplete, len(numbers)) in err
    return with_texts, out


def test_a_sweep_of_the_ac_input_is_the_csvs():
    records, out = sweep_both({"vac": (88, 265, 1)}, ["vac", "88", "265", "1"])
    check_against_csv(records, out, ["vac"])
    assert len(records) == 178 and records["complete"].all()


def test_a_grid_and_refused_points_are_the_csvs():
    vary = {"n": (0.5, 8, 0.25), "vac": (0, 300, 30)}
    records, out = sweep_both(vary, ["--vary", "n=0.5:8:0.25", "--vary", "vac=0:300:30", "--set", "k2=1.7"],
                              k2=1.7)
    check_against_csv(records, out, ["n", "vac"])
    assert not records["complete"].all() and any(records["messages"])


def test_random_sweeps_are_the_csvs(rng):
    inputs = [k for k in corvane.keys() if k["role"] == "input"]
    for _ in range(12):
        given, texts = random_inputs(rng)
        key = rng.choice(inputs)["key"]
        given = [(k, v) for k, v in given if k != key]
        texts = [(k, t) for k, t in texts if k != key]
        start = rng.choice([0.5, 1, 3, 20, 88, 150])
        step = rng.choice([0.1, 0.25, 1, 7.5])
        count = rng.randint(1, 40)
        stop = start + step * count
        records, out = sweep_both({key: (start, stop, step)},
                                  [key, repr(start), repr(stop), repr(step)] + set_args(texts), inputs=dict(given))
        check_against_csv(records, out, [key])


def test_a_list_gives_the_designs_of_its_values():
    values = ["EE19", "EE25", "abc", "", 7.8, "7.8\r\n"]
    records = corvane.sweep({"bobbin": values[:4], "bw": values[4:]}, texts=True, vac=110)
    assert len(records) == 8
    for i, r in enumerate(records):
        d = corvane.design(vac=110, bobbin=values[i // 2], bw=values[4 + i % 2])
        assert r["complete"] == d.complete and r["messages"] == d.messages and r["problems"] == d.problems
        for key, value in d.values.items():
            assert same(r[key], math.nan if value is None else value), key
            assert r[key + "_text"] == d.texts[key]
    assert np.isnan(records["swept_bobbin"]).all()
    assert records["swept_bw"].tolist() == [7.8, 7.8] * 4
    # A tuple of anything but three numbers lists values too.
    assert corvane.sweep({"bobbin": ("EE19", "EE25", "EE28")}, texts=True)["bobbin_text"].tolist() == [
        "EE19", "EE25", "EE28"]


def test_a_design_files_inputs_apply_to_every_point(tmp_path):
    path = tmp_path / "a.corvane"
    corvane.design(vac=230, k2=1.7, bw="9.75\r\n").save(path)
    assert schema_faults(path) == []
    records, out = sweep_both({"vac": (88, 120, 8)}, ["vac", "88", "120", "8", "--design", str(path)],
                              design=path)
    check_against_csv(records, out, ["vac"])
    # The file's text of the varied key is replaced, as on the command line.
    assert records["vac"].tolist() == [88, 96, 104, 112, 120]


def test_every_number_of_threads_gives_the_same_records():
    vary = {"vac": (88, 264, 0.5), "n": [3.5, "4", "abc"]}
    one = corvane.sweep(vary, jobs=1)
    assert one.tobytes() == corvane.sweep(vary, jobs=3).tobytes() == corvane.sweep(vary).tobytes()


def test_the_frame_has_the_arrays_columns():
    pd = pytest.importorskip("pandas")
    frame = corvane.sweep({"vac": (88, 264, 44)}, as_frame=True, texts=True)
    assert isinstance(frame, pd.DataFrame)
    records = corvane.sweep({"vac": (88, 264, 44)}, texts=True)
    assert list(frame.columns) == list(records.dtype.names)
    assert frame["total_loss"].tolist() == records["total_loss"].tolist()
    assert frame["mode_text"].tolist() == ["CCM", "CCM", "DCM", "DCM", "DCM"]


def test_no_field_name_is_given_twice():
    names = corvane.sweep({"vac": [88], "n": [4]}, texts=True).dtype.names
    assert len(names) == len(set(names))


def test_progress_is_told_and_may_stop_the_sweep():
    told = []
    corvane.sweep({"vac": (88, 264, 0.01)}, progress=lambda done, total: told.append((done, total)), jobs=2)
    assert told[-1] == (17601, 17601)
    assert all(a[0] <= b[0] for a, b in zip(told, told[1:]))

    class Bar:
        def __init__(self, total=None, unit=None):
            self.n, self.total, self.closed = 0, total, False

        def update(self, n):
            self.n += n

        def close(self):
            self.closed = True

    bar = Bar()
    corvane.sweep({"vac": (88, 264, 1)}, progress=bar)
    assert bar.n == 177 and not bar.closed

    class Stop(Exception):
        pass

    def stop(done, total):
        raise Stop()

    with pytest.raises(Stop):
        corvane.sweep({"vac": (88, 264, 0.001)}, progress=stop)
    # The engine is whole afterwards.
    assert corvane.sweep({"vac": [88]})["total_loss"][0] == 7.56


def test_the_text_bar_runs_without_tqdm(capsys, monkeypatch):
    import sys
    monkeypatch.setitem(sys.modules, "tqdm", None)
    corvane.sweep({"vac": (88, 264, 1)}, progress=True)
    assert "177/177 designs" in capsys.readouterr().err


# What the command line refuses, refused with its reason: the Python call
# and the command line's arguments.
REFUSALS = [
    ({"vary": {"vacx": (88, 265, 1)}}, ["--vary", "vacx=88:265:1"]),
    ({"vary": {"total_loss": (1, 2, 1)}}, ["--vary", "total_loss=1:2:1"]),
    ({"vary": {"vac": (88, 265, 0)}}, ["--vary", "vac=88:265:0"]),
    ({"vary": {"vac": (88, 265, -1)}}, ["--vary", "vac=88:265:-1"]),
    ({"vary": {"vac": (0, 1e9, 1e-3)}}, ["--vary", "vac=0:1000000000:0.001"]),
    ({"vary": {"vac": (88, 265, 1)}, "max_points": 100}, ["--vary", "vac=88:265:1", "--max-points", "100"]),
    ({"vary": {"vac": (88, 265, 1)}, "max_points": 0}, ["--vary", "vac=88:265:1", "--max-points", "0"]),
    ({"vary": {"vac": (88, 265, 1)}, "jobs": 0}, ["--vary", "vac=88:265:1", "--jobs", "0"]),
    ({"vary": {"vac": (88, 265, 1)}, "vac": 110}, ["--vary", "vac=88:265:1", "--set", "vac=110"]),
    ({"vary": {"vac": (88, 265, 1)}, "vacx": 110}, ["--vary", "vac=88:265:1", "--set", "vacx=110"]),
    ({"vary": {k: [1] for k in ["vac", "n", "vd", "bw", "h", "mtl", "k1"]}},
     sum((["--vary", k + "=1:1:1"] for k in ["vac", "n", "vd", "bw", "h", "mtl", "k1"]), [])),
    ({"vary": {}}, None),
    ({"vary": {"vac": (88, 265, 1), "n": (1, 1e6, 1)}}, ["--vary", "vac=88:265:1", "--vary", "n=1:1000000:1"]),
]


@pytest.mark.parametrize("call,cli", REFUSALS)
def test_refusals_give_the_command_lines_reason(call, cli):
    call = dict(call)
    with pytest.raises(corvane.UsageError) as refused:
        corvane.sweep(call.pop("vary"), **call)
    if cli is not None:
        code, _, err = run_cli("sweep", *cli)
        assert code == 2
        assert err.splitlines()[0] == "corvane-cli: " + str(refused.value)


@pytest.mark.parametrize("vary", [{"vac": "88"}, {"vac": 88}, {"vac": [88, None]}, {"vac": []}, {"vac": [[1]]},
                                  {3: [1]}])
def test_values_that_are_no_range_nor_list_are_refused(vary):
    with pytest.raises(corvane.UsageError):
        corvane.sweep(vary)


@pytest.mark.parametrize("call", [{"vary": [("vac", [1])]}, {"vary": {"vac": [1]}, "jobs": "2"},
                                  {"vary": {"vac": [1]}, "jobs": True}, {"vary": {"vac": [1]}, "max_points": 1.5},
                                  {"vary": {"vac": [1]}, "progress": 3}, {"vary": {"vac": [1]}, "inputs": [1]}])
def test_wrong_kinds_of_argument_are_type_errors(call):
    call = dict(call)
    with pytest.raises(TypeError):
        corvane.sweep(call.pop("vary"), **call)
