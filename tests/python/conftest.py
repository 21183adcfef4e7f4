"""What the module's tests share: the command line as built, and random designs."""

import os
import pathlib
import random
import subprocess
import tempfile

import pytest

import corvane

CLI = os.environ.get("CORVANE_CLI", "corvane-cli")


SCHEMA = pathlib.Path(__file__).resolve().parents[2] / "docs" / "design-file.schema.json"


def schema_faults(*paths):
    """Where design files stray from the published JSON Schema of the format, one line each."""
    import json

    from jsonschema import Draft202012Validator

    validator = Draft202012Validator(json.loads(SCHEMA.read_text(encoding="utf-8")))
    faults = []
    for path in paths:
        doc = json.loads(pathlib.Path(path).read_text(encoding="utf-8"))
        faults += ["%s: %s" % (path, e.message) for e in validator.iter_errors(doc)]
    return faults


def run_cli(*args):
    """The command line's exit status, standard output and standard error."""
    done = subprocess.run([CLI, *args], capture_output=True)
    return done.returncode, done.stdout.decode("utf-8"), done.stderr.decode("utf-8")


def set_args(inputs):
    """The --set options of key-to-text pairs, in order."""
    args = []
    for key, text in inputs:
        args += ["--set", "%s=%s" % (key, text)]
    return args


# Texts that pages refuse, reformat or read in odd ways.
ODD = ["abc", "", "0", "-5", "1e40", "1e400", "1,5", " 12", "7.8\r\n", "-", ".", "2e-3", "3.0.1", "0x10",
       "99999999", "1.5e", "\u00bd", "1\n2", "=1+1", "+", " 4 ", "4.00", "\u6d4b\u8bd5"]


def shortest(x):
    """The shortest text of a float in [1e-4, 1e15), as the module types a number."""
    text = format(x, ".15g")
    return "0" if text == "-0" else text


def random_inputs(rng, count=None):
    """A random design: key-to-value pairs, some keys more than once, values
    near the defaults as texts or as numbers, and odd texts. Gives the pairs
    as the module gets them and as texts for --set."""
    inputs = [k for k in corvane.keys() if k["role"] == "input"]
    given, texts = [], []
    for _ in range(count if count is not None else rng.randint(0, 7)):
        key = rng.choice(inputs)
        r = rng.random()
        try:
            base = float(key["default"]) or rng.choice([20.0, 40.0, 60.0])
        except ValueError:
            base = None
        if r < 0.25 or base is None:
            value = rng.choice(ODD + ["EE19", "EE25", "x"])
            text = value
        else:
            factor = rng.choice([0.1, 0.3, 0.5, 0.8, 0.9, 0.97, 1, 1.03, 1.1, 1.25, 1.5, 2, 3, 10])
            number = base * factor
            if r < 0.5:
                value = int(round(number)) if rng.random() < 0.5 else round(number, 3)
                text = shortest(float(value))
            else:
                text = "%.4g" % number
                value = text
        given.append((key["key"], value))
        texts.append((key["key"], text))
    return given, texts


@pytest.fixture
def rng(request):
    """A random source seeded by the test's name, so that a failure repeats."""
    return random.Random(request.node.nodeid)


@pytest.fixture
def tmp_path():
    """A folder of the test's own in the temporary folder, removed afterwards
    (pytest's own keeps its last folders, and the build's temporary folder
    must be left empty)."""
    with tempfile.TemporaryDirectory(prefix="corvane-python-") as folder:
        yield pathlib.Path(folder)
