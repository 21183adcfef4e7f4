"""The examples of the docstrings and the type hints hold."""

import ast
import doctest
import inspect
import os

import corvane


def test_the_docstrings_examples_give_what_they_show():
    finder = doctest.DocTestFinder()
    runner = doctest.DocTestRunner(optionflags=doctest.ELLIPSIS | doctest.NORMALIZE_WHITESPACE)
    tests = finder.find(corvane, globs={"corvane": corvane})
    for name in ("Analysis", "Design", "DesignFile"):
        tests += finder.find(getattr(corvane, name), "corvane." + name, globs={"corvane": corvane})
    examples = 0
    for test in tests:
        examples += len(test.examples)
        runner.run(test)
    assert runner.summarize(verbose=False).failed == 0
    assert examples >= 15


def test_every_public_name_is_documented_and_hinted():
    stub = os.path.join(os.path.dirname(corvane.__file__), "__init__.pyi")
    with open(stub) as f:
        tree = ast.parse(f.read())
    hinted = {n.name for n in tree.body if isinstance(n, (ast.FunctionDef, ast.ClassDef))}
    hinted |= {t.id for n in tree.body if isinstance(n, ast.AnnAssign) for t in [n.target]}
    for name in corvane.__all__:
        assert name in hinted, name
        if name != "__version__":
            assert inspect.getdoc(getattr(corvane, name)), name
    classes = {n.name: n for n in tree.body if isinstance(n, ast.ClassDef)}
    for cls in (corvane.Analysis, corvane.Design):
        for attribute in dir(cls):
            if not attribute.startswith("__"):
                assert any(getattr(n, "name", None) == attribute for n in classes[cls.__name__].body), attribute
                if attribute != "_repr_html_":
                    assert inspect.getdoc(getattr(cls, attribute)), attribute
