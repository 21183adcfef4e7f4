"""Design files and build sheets from Python, as the command line writes and reads them."""

import json
import os
import re
import subprocess

import pytest

import corvane
from conftest import CLI, run_cli, schema_faults


def test_a_saved_design_is_the_command_lines_file_and_walks_the_same(tmp_path):
    a, b = tmp_path / "a.corvane", tmp_path / "b.corvane"
    d = corvane.design(k2=1.7, bw="9.75\r\n", vac=110)
    d.save(a, name="65 W adapter", notes="first")
    code, _, err = run_cli("design", "--set", "k2=1.7", "--set", "bw=9.75\r\n", "--set", "vac=110", "--save",
                           str(b))
    assert code == 0, err
    ours, theirs = json.loads(a.read_text()), json.loads(b.read_text())
    assert ours["inputs"] == theirs["inputs"] and ours["results"] == theirs["results"]
    assert ours["messages"] == theirs["messages"] == d.messages
    assert (ours["name"], ours["notes"]) == ("65 W adapter", "first")

    f = corvane.load(a)
    assert (f.name, f.notes, f.path) == ("65 W adapter", "first", str(a))
    assert f.inputs == {"k2": "1.7", "bw": "9.75\r\n", "vac": "110"}
    assert corvane.design(design=f).to_json() == d.to_json()
    assert corvane.design(design=str(a)).to_json() == run_cli("design", "--design", str(a), "--format", "json")[1]
    again = corvane.design(design=f, vac=132)
    assert again.to_json() == run_cli("design", "--design", str(a), "--set", "vac=132", "--format", "json")[1]
    assert again.design_file == str(a)
    # A design's own inputs carry on, and so do the file's name and notes.
    again.save(b)
    assert json.loads(b.read_text())["name"] == "65 W adapter"
    assert schema_faults(a, b) == []
    assert corvane.design(design=again).to_json() == again.to_json()


# Files the command line refuses, refused with its reason.
@pytest.mark.parametrize("name,content", [
    ("missing.corvane", None),
    ("unknown.corvane", '{"format": "corvane-design", "version": 1, "inputs": {"vac_mn": "88"}}'),
    ("broken.corvane", '{"format": "corvane-design",\n  oops'),
    ("newer.corvane", '{"format": "corvane-design", "version": 99, "inputs": {}}'),
    ("number.corvane", '{"format": "corvane-design", "version": 1, "inputs": {"vac": 88}}'),
    ("latin1.corvane", b'{"format": "corvane-design", "version": 1, "name": "\xe9"}'),
])
def test_a_refused_file_gives_the_command_lines_reason(tmp_path, name, content):
    path = tmp_path / name
    if isinstance(content, bytes):
        path.write_bytes(content)
    elif content is not None:
        path.write_text(content)
    with pytest.raises(corvane.DesignFileError) as refused:
        corvane.load(path)
    code, _, err = run_cli("design", "--design", str(path))
    assert code == 2 and err.splitlines()[0] == "corvane-cli: " + str(refused.value)
    with pytest.raises(corvane.DesignFileError):
        corvane.design(design=path)
    with pytest.raises(corvane.DesignFileError):
        corvane.sweep({"vac": [88]}, design=path)


def test_a_failed_save_keeps_the_old_file(tmp_path):
    path = tmp_path / "a.corvane"
    path.write_text("old")
    with pytest.raises(corvane.DesignFileError):
        corvane.design().save(tmp_path / "no" / "such" / "folder.corvane")
    os.chmod(tmp_path, 0o500)
    try:
        if os.access(tmp_path, os.W_OK):
            pytest.skip("running as a user who may write anywhere")
        with pytest.raises(corvane.DesignFileError) as refused:
            corvane.design().save(path)
        assert "a.corvane" in str(refused.value)
    finally:
        os.chmod(tmp_path, 0o700)
    assert path.read_text() == "old"


def test_the_build_sheet_is_the_command_lines(tmp_path):
    html, pdf = tmp_path / "sheet.html", tmp_path / "sheet.pdf"
    d = corvane.design(bobbin="EE25", bw=6.6)
    d.report(html)
    d.report(str(pdf))
    theirs = tmp_path / "theirs.html"
    assert run_cli("report", "--set", "bobbin=EE25", "--set", "bw=6.6", "--out", str(theirs))[0] == 0
    # The same sheet but for the date, should the day turn between the two.
    day = re.compile(r"\d{4}-\d{2}-\d{2}")
    assert day.sub("DAY", html.read_text()) == day.sub("DAY", theirs.read_text())
    assert pdf.read_bytes().startswith(b"%PDF-")
    text = subprocess.run(["pdftotext", str(pdf), "-"], capture_output=True, text=True)
    if text.returncode == 0:
        assert "EE25" in text.stdout and "6.6" in text.stdout
    with pytest.raises(corvane.UsageError) as refused:
        d.report(tmp_path / "sheet.txt")
    assert str(refused.value) == run_cli("report", "--out", str(tmp_path / "sheet.txt"))[2].splitlines()[0][13:]
    with pytest.raises(corvane.UsageError):
        d.report(tmp_path / "no" / "sheet.html")


def test_the_key_table_is_the_command_lines():
    code, out, _ = run_cli("keys", "--format", "json")
    assert code == 0 and corvane.keys() == json.loads(out)


def test_the_version_is_the_programs():
    assert run_cli("--version")[1].strip() == "corvane-cli " + corvane.__version__


def test_the_mas_document_is_the_command_lines_or_refused_with_its_reason(tmp_path):
    out = tmp_path / "d.mas.json"
    # The construction sheet's inputs the document holds: the inductance's
    # tolerance and the auxiliary's wire.
    for keys in ({}, {"n": "abc"}, {"core": "PQ 26/20", "material": "N87", "aux_awg": "32", "lp_tolerance": "5"}):
        d = corvane.design(**keys)
        code, _, err = run_cli("export", "--format", "mas", "--out", str(out),
                               *sum((["--set", "%s=%s" % kv] for kv in keys.items()), []))
        if code == 0:
            assert d.to_mas() == out.read_text()
        else:
            with pytest.raises(corvane.Error) as refused:
                d.to_mas()
            assert err.splitlines()[0] == "corvane-cli: " + str(refused.value)
