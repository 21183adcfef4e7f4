"""The catalogue and the physical analysis in Python, against the command
line's listings, its JSON with --analysis and its keyed CSV with --analysis."""

import csv
import io
import json
import math

import pytest

import corvane
from conftest import random_inputs, run_cli, set_args
from test_sweep import cell, same, strict

LISTINGS = [
    ("cores", (), {}),
    ("cores", ("--family", "pq"), {"family": "pq"}),
    ("cores", ("--family", "etd", "--family", "pq", "--min-ae", "50", "--max-ve", "8000"),
     {"family": ["etd", "pq"], "min_ae": 50, "max_ve": 8000.0}),
    ("cores", ("--max-ae", "40.5", "--min-ve", "100"), {"max_ae": 40.5, "min_ve": "100"}),
    ("cores", ("--all",), {"all": True}),
    ("cores", ("--family", "epx", "--all"), {"family": "epx", "all": True}),
    ("materials", (), {}),
    ("materials", ("--min-bsat", "400"), {"min_bsat": 400}),
]


def frame_cells(frame):
    """The frame's rows as the CSV's texts: NaN an empty cell, a number the
    float the cell reads as."""
    return [[v for v in row] for row in frame.itertuples(index=False)]


@pytest.mark.parametrize("kind,args,keywords", LISTINGS)
def test_a_listing_is_the_command_lines(kind, args, keywords):
    listing = getattr(corvane, kind)
    code, out, err = run_cli(kind, "--format", "json", *args)
    assert code == 0, err
    assert listing(**keywords) == json.loads(out)
    code, out, err = run_cli(kind, "--format", "csv", *args)
    assert code == 0, err
    rows = list(csv.reader(io.StringIO(out)))
    pytest.importorskip("pandas")
    frame = listing(as_frame=True, **keywords)
    assert list(frame.columns) == rows[0]
    assert len(frame) == len(rows) - 1
    for row, got in zip(rows[1:], frame_cells(frame)):
        for text, value in zip(row, got):
            if text == "":
                assert isinstance(value, float) and math.isnan(value), row
            elif isinstance(value, str):
                assert value == text, row
            else:
                assert float(value) == float(text), row


REFUSALS = [
    (lambda: corvane.cores("xx"), ("cores", "--family", "xx")),
    (lambda: corvane.cores(min_ae=-1), ("cores", "--min-ae", "-1")),
    (lambda: corvane.cores(max_ve="lots"), ("cores", "--max-ve", "lots")),
    (lambda: corvane.materials("Nobody"), ("materials", "--maker", "Nobody")),
    (lambda: corvane.design(core="PQ 26/21"), ("design", "--core", "PQ 26/21")),
    (lambda: corvane.design(core="EPX 10"), ("design", "--core", "EPX 10")),
    (lambda: corvane.design(material="N86"), ("design", "--material", "N86")),
    (lambda: corvane.sweep({"vac": (88, 264, 88)}, core="ETD 29/1"), ("sweep", "vac", "88", "264", "88", "--core",
                                                                     "ETD 29/1")),
    (lambda: corvane.sweep({"core": ["PQ 26/20"]}, core="PQ 26/20"),
     ("sweep", "--vary-list", "core=PQ 26/20", "--core", "PQ 26/20")),
]


@pytest.mark.parametrize("call,cli", REFUSALS)
def test_a_refused_part_or_filter_gives_the_command_lines_reason(call, cli):
    code, _, err = run_cli(*cli)
    assert code == 2
    with pytest.raises(corvane.UsageError) as refused:
        call()
    assert err.splitlines()[0] == "corvane-cli: " + str(refused.value)


def test_an_unknown_part_in_a_list_names_the_closest():
    with pytest.raises(corvane.UsageError, match=r"^--vary-list core: unknown core 'PQ 26/21' \(the closest: PQ 26/20"):
        corvane.sweep({"core": ["E 25/13/7", "PQ 26/21"]})
    with pytest.raises(corvane.UsageError, match=r"^--vary-list material: unknown material 'N86' \(the closest: N87"):
        corvane.sweep({"material": ["N86"]})


SETTINGS = {
    "t_ambient": ["25", 40, 55.5, "abc", "-300"],
    "winding_order": ["P-S", "P/2-S-P/2", "S-P"],
    "insulation": ["0.05", 0.2, "0"],
    "clamp_ratio": [1.2, "2", "0.5"],
    "j_limit": [4, "8.5", "x"],
}


def random_parts(rng, usable):
    """A random choice of core, material and analysis settings, as keywords
    and as the command line's options."""
    keywords, args = {}, []
    if rng.random() < 0.8:
        keywords["core"] = rng.choice(usable)
        args += ["--core", keywords["core"]]
    if rng.random() < 0.8:
        keywords["material"] = rng.choice(["N87", "N97", "N49", "3C95", "PC95"])
        args += ["--material", keywords["material"]]
    for key, values in SETTINGS.items():
        if rng.random() < 0.3:
            value = rng.choice(values)
            keywords[key] = value
            args += ["--set", "%s=%s" % (key, value if isinstance(value, str) else format(value, ".15g"))]
    return keywords, args


def check_analysis_against_cli(d, out):
    """Design.analysis holds what the JSON of --analysis does."""
    assert d.to_json(analysis=True) == out
    j = json.loads(out)
    a = d.analysis
    member = j["analysis"]
    assert (a.settings, a.core, a.material) == (member["settings"], member["core"], member["material"])
    assert (a.checks, a.notes, a.methods, a.not_modelled) == (member["checks"], member["notes"], member["methods"],
                                                             member["not_modelled"])
    assert a.checks_failed == sum(c["verdict"] == "failed" for c in member["checks"])
    for key in a.values:
        v = j["values"][key]
        assert (a.texts[key], a.units[key], a.reasons.get(key)) == (v["text"], v["unit"], v.get("reason")), key
        assert a.values[key] == v["value"], key
        assert a.values[key] is None or math.isfinite(a.values[key]), key
    # The pages' views are the JSON's without --analysis.
    assert list(d.values) + list(a.values) == list(j["values"])


def test_random_designs_on_catalogue_parts_analyse_as_the_command_line(rng):
    usable = [c["name"] for c in corvane.cores() if c["usable"]]
    available = with_core = 0
    for _ in range(150):
        given, texts = random_inputs(rng, rng.randint(0, 3))
        keywords, args = random_parts(rng, usable)
        d = corvane.design(dict(given), **keywords)
        code, out, err = run_cli("design", "--analysis", "--format", "json", *set_args(texts), *args)
        assert code in (0, 1), err
        check_analysis_against_cli(d, out)
        assert d.inputs.get("core") == keywords.get("core")
        available += d.analysis.values["p_core"] is not None
        with_core += d.analysis.core is not None
    # The figures that need both parts were given, and refused, often.
    assert 40 < available < 140 and with_core > 90


def test_a_core_and_material_reach_the_sheet_the_file_and_the_mas_document(tmp_path):
    keywords = {"core": "ETD 29/16/10", "material": "N87", "t_ambient": 50, "winding_order": "P/2-S-P/2"}
    args = ["--core", "ETD 29/16/10", "--material", "N87", "--set", "t_ambient=50", "--set",
            "winding_order=P/2-S-P/2"]
    d = corvane.design(**keywords)
    d.save(tmp_path / "py.corvane")
    code, _, err = run_cli("design", *args, "--save", str(tmp_path / "cli.corvane"))
    assert code == 0, err
    assert (tmp_path / "py.corvane").read_bytes() == (tmp_path / "cli.corvane").read_bytes()
    f = corvane.load(tmp_path / "py.corvane")
    assert {k: f.inputs[k] for k in ("core", "material", "t_ambient", "winding_order")} == {
        "core": "ETD 29/16/10", "material": "N87", "t_ambient": "50", "winding_order": "P/2-S-P/2"}
    again = corvane.design(design=f)
    assert again.to_json(analysis=True) == d.to_json(analysis=True)
    # A core named afresh replaces the file's, its texts typed over the file's.
    other = corvane.design(design=f, core="PQ 26/20")
    code, out, err = run_cli("design", "--design", str(tmp_path / "py.corvane"), "--core", "PQ 26/20", "--analysis",
                             "--format", "json")
    assert code in (0, 1), err
    check_analysis_against_cli(other, out)
    assert other.texts["bobbin"] == "PQ 26/20"
    code, _, err = run_cli("export", "--format", "mas", *args, "--out", str(tmp_path / "cli.json"))
    assert code == 0, err
    assert d.to_mas() == (tmp_path / "cli.json").read_text()
    d.report(tmp_path / "py.html")
    code, _, err = run_cli("report", *args, "--out", str(tmp_path / "cli.html"))
    assert code == 0, err
    assert (tmp_path / "py.html").read_bytes() == (tmp_path / "cli.html").read_bytes()
    assert b"ETD 29/16/10" in (tmp_path / "py.html").read_bytes()


def test_the_html_views_show_the_analysis():
    import html

    d = corvane.design(core="ETD 29/16/10", material="N87")
    a = d.analysis
    shown = a._repr_html_()
    assert "core ETD 29/16/10, material N87" in shown and "%d checks failed" % a.checks_failed in shown
    for key in a.values:
        if key not in a.settings and key not in ("checks", "notes"):
            assert "<code>%s</code>" % key in shown, key
    failed = [c["text"] for c in a.checks if c["verdict"] == "failed"]
    assert failed and all(html.escape(t, quote=True).replace("&#x27;", "&#39;") in shown for t in failed)
    summary = d._repr_html_()
    assert "Physical analysis on ETD 29/16/10, N87" in summary and "<svg" in summary
    assert "Physical analysis" not in corvane.design()._repr_html_()
    # Without parts the reasons are shown in place of the figures.
    bare = corvane.design(winding_order="<b>").analysis._repr_html_()
    assert "core none chosen" in bare and "&lt;b&gt;" in bare and "\"<b>" not in bare


def analysis_columns():
    return [k["key"] for k in corvane.keys(analysis=True) if k["role"] in ("analysis input", "analysis")
            and k["key"] != "notes"]


def check_sweep_against_csv(records, csv_text, varied):
    """The swept names and every analysis column are the CSV's, the keyed
    columns too; `varied` names the varied keys and parts in order."""
    rows = list(csv.reader(io.StringIO(csv_text)))
    header, rows = rows[0], rows[1:]
    columns = analysis_columns()
    keys = [k["key"] for k in corvane.keys() if k["role"] != "part"]
    swept = ["swept"] if len(varied) == 1 else ["swept_" + key for key in varied]
    assert header == swept + keys + ["messages", "feasible"] + columns
    assert len(rows) == len(records)
    for i, row in enumerate(rows):
        r = records[i]
        cells = dict(zip(header, row))
        for key, name in zip(varied, swept):
            if key in ("core", "material", "winding_order"):
                assert r["swept_" + key] == cells[name], i
            else:
                assert same(r["swept_" + key], strict(cells[name]) if strict(cells[name]) is not None else math.nan)
        for key in keys:
            assert cell(r[key + "_text"]) == cells[key], (i, key)
        for key in columns:
            text = r[key + "_text"]
            assert (text if text is not None else "") == cells[key], (i, key)
            number = strict(cells[key]) if key not in ("phys_mode", "phys_low_mode", "checks") else None
            assert same(r[key], math.nan if number is None else number), (i, key)
    return rows


SWEEPS = [
    ({"vac": (88, 265, 59)}, {"core": "ETD 29/16/10", "material": "N87", "t_ambient": 50},
     ["vac", "88", "265", "59", "--core", "ETD 29/16/10", "--material", "N87", "--set", "t_ambient=50"], ["vac"]),
    ({"core": ["E 25/13/7", "PQ 26/20", "ETD 29/16/10"], "vac": (88, 264, 88)}, {"material": "N97"},
     ["--vary-list", "core=E 25/13/7,PQ 26/20,ETD 29/16/10", "--vary", "vac=88:264:88", "--material", "N97"],
     ["core", "vac"]),
    ({"material": ["N87", "3C95"], "core": ["PQ 26/20", "E 25/13/7"]}, {"j_limit": 9, "ae": 100},
     ["--vary-list", "material=N87,3C95", "--vary-list", "core=PQ 26/20,E 25/13/7", "--set", "j_limit=9",
      "--set", "ae=100"], ["material", "core"]),
    ({"vac": (88, 264, 88)}, {}, ["vac", "88", "264", "88"], ["vac"]),
    # The analysis's settings as axes: each point analysed with its own.
    ({"j_limit": (6, 12, 6), "winding_order": ["P-S", "P/2-S-P/2"], "n": [3, 3.5]},
     {"core": "EQ 32/22/14", "material": "N87", "bmax": 0.3, "pri_awg": 26, "sec_awg": 22},
     ["--vary", "j_limit=6:12:6", "--vary-list", "winding_order=P-S,P/2-S-P/2", "--vary-list", "n=3,3.5",
      "--core", "EQ 32/22/14", "--material", "N87", "--set", "bmax=0.3", "--set", "pri_awg=26", "--set",
      "sec_awg=22"], ["j_limit", "winding_order", "n"]),
    ({"t_ambient": [25, 60]}, {"core": "PQ 26/20", "material": "N87"},
     ["--vary-list", "t_ambient=25,60", "--core", "PQ 26/20", "--material", "N87"], ["t_ambient"]),
]


@pytest.mark.parametrize("vary,keywords,cli,varied", SWEEPS)
def test_a_sweeps_analysis_is_the_keyed_csvs(vary, keywords, cli, varied):
    records = corvane.sweep(vary, texts=True, analysis=True, **keywords)
    code, out, err = run_cli("sweep", *cli, "--analysis")
    assert code in (0, 1), err
    rows = check_sweep_against_csv(records, out, varied)
    numbers = corvane.sweep(vary, analysis=True, **keywords)
    for name in numbers.dtype.names:
        assert all(same(a, b) if isinstance(a, float) else a == b
                   for a, b in zip(numbers[name].tolist(), records[name].tolist())), name
    # Each point is the design of its own texts and parts.
    i = len(rows) - 1
    point = {key: records["swept_" + key][i] if key in ("core", "material") else records[key + "_text"][i]
             for key in varied}
    d = corvane.design(**(keywords | point))
    for key in analysis_columns():
        assert same(records[key][i], d.analysis.values[key] if d.analysis.values[key] is not None else math.nan), key
    named = set(keywords) | set(varied)
    if {"core", "material"} <= named:
        assert any(not math.isnan(v) for v in records["p_core"].tolist()), "the parts reach the analysis"


def test_a_sweep_without_analysis_has_no_analysis_columns():
    names = corvane.sweep({"vac": (88, 264, 88)}, core="PQ 26/20").dtype.names
    assert "p_core" not in names and "t_ambient" not in names
    assert "p_core" in corvane.sweep({"vac": (88, 264, 88)}, analysis=True).dtype.names


def test_a_design_files_core_is_varied_with_a_core_list(tmp_path):
    path = tmp_path / "etd.corvane"
    corvane.design(core="ETD 29/16/10", material="N87", h=5).save(path)
    records = corvane.sweep({"core": ["PQ 26/20", "E 25/13/7"]}, design=path, texts=True, analysis=True)
    code, out, err = run_cli("sweep", "--design", str(path), "--vary-list", "core=PQ 26/20,E 25/13/7", "--analysis")
    assert code in (0, 1), err
    # One list: its column is "swept".
    rows = list(csv.reader(io.StringIO(out)))
    assert rows[0][0] == "swept" and [r[0] for r in rows[1:]] == records["swept_core"].tolist()
    # The texts the file's core and the file itself give the boxes a core
    # types are varied with the core; its other texts and its material stay.
    assert records["bobbin_text"].tolist() == ["PQ 26/20", "E 25/13/7"]
    assert records["h_text"].tolist() == ["3.7", "4.2"]
    assert records["p_core_text"].tolist()[0] is not None
    check_sweep_against_csv(records, out, ["core"])


def test_the_analysis_keys_are_the_command_lines():
    code, out, _ = run_cli("keys", "--format", "json", "--analysis")
    assert code == 0 and corvane.keys(analysis=True) == json.loads(out)
