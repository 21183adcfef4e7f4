"""design() against `corvane-cli design --format json`, value by value."""

import json
import math

import pytest

import corvane
from conftest import random_inputs, run_cli, set_args


def check_against_cli(d, texts, extra=()):
    """Every view of the design is the command line's JSON of the same --set."""
    code, out, err = run_cli("design", "--format", "json", *set_args(texts), *extra)
    assert code in (0, 1), err
    assert d.to_json() == out
    j = json.loads(out)
    assert d.complete == (code == 0)
    assert d.messages == j["messages"]
    assert d.problems == j["problems"]
    assert d.pages == {w: j[w] for w in ("frmFB", "frmFB2", "FrmFB3", "frmFB4")}
    assert list(d.values) == list(j["values"])
    for key, v in j["values"].items():
        assert d.texts[key] == v["text"], key
        assert d.units[key] == v["unit"], key
        if v["value"] is None:
            assert d.values[key] is None, key
        else:
            assert d.values[key] == v["value"], key
            assert math.isfinite(d.values[key])


def test_the_typical_run_is_the_command_lines():
    d = corvane.design()
    check_against_cli(d, [])
    assert d.complete and d.values["total_loss"] == 7.56
    assert repr(d) == "<corvane.Design complete, total_loss 7.56 W>"


def test_random_designs_are_the_command_lines(rng):
    # Texts and numbers, refusals, messages, gates and failures among them.
    incomplete = with_messages = 0
    for _ in range(400):
        given, texts = random_inputs(rng)
        check_against_cli(by_mapping_and_keywords(given), texts)
        d = corvane.design(dict(given))
        incomplete += not d.complete
        with_messages += bool(d.messages)
    # The designs reach the paths that matter.
    assert incomplete > 40 and with_messages > 40


def by_mapping_and_keywords(given):
    """The design of key-value pairs in order, the first half given as the
    mapping, the rest as keywords, which apply after it."""
    half = len(given) // 2
    return corvane.design(dict(given[:half]), **dict(given[half:]))


def test_a_number_is_typed_as_its_shortest_text():
    cases = [(88, "88"), (88.0, "88"), (0.1 + 0.2, "0.3"), (1e-5, "1E-05"), (-5, "-5"), (2.5e20, "2.5E+20"),
             (0.35, "0.35"), (3.14159265358979, "3.14159265358979")]
    for value, text in cases:
        assert corvane.design(vd=value).inputs == {"vd": text}
        assert corvane.design(vd=value).texts["vd"] == text
    np = pytest.importorskip("numpy")
    assert corvane.design(vd=np.float32(0.5), n=np.int64(4)).inputs == {"vd": "0.5", "n": "4"}


def test_none_leaves_a_key_alone_and_later_texts_replace_earlier_ones():
    assert corvane.design(vac=None).to_json() == corvane.design().to_json()
    d = corvane.design({"vac": 110, "n": 3}, vac=132)
    assert d.inputs == {"vac": "132", "n": "3"}
    check_against_cli(d, [("vac", "110"), ("n", "3"), ("vac", "132")])


def test_the_html_view_shows_the_key_figures_and_loss_bars():
    html = corvane.design(vac=230)._repr_html_()
    assert "Turns ratio" in html and "<svg" in html and "Loss budget" in html and "4.29" in html
    broken = corvane.design(n="abc", k1="<b>")._repr_html_()
    assert "INCOMPLETE" in broken and "<b>\"" not in broken and "&lt;b&gt;" in broken


def test_a_catalogue_core_types_its_figures_and_an_explicit_text_wins():
    d = corvane.design(core="ETD 29/16/10")
    assert [d.texts[k] for k in ("ae", "bobbin", "bw", "h", "mtl")] == ["76.5", "ETD 29/16/10", "19", "4.8", "52.8"]
    assert corvane.design({"ae": 80}, core="ETD 29/16/10").texts["ae"] == "80"
    assert corvane.design(material="N87").texts == corvane.design().texts
    with pytest.raises(corvane.UsageError, match=r"unknown core 'PQ 26/21' \(the closest: PQ 26/20"):
        corvane.design(core="PQ 26/21")
    with pytest.raises(corvane.UsageError, match="unknown material 'N86'"):
        corvane.design(material="N86")
