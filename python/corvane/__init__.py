"""Corvane's flyback transformer designs in Python, on the batch calculator's engine.

Every figure is the one ``corvane-cli`` gives for the same inputs, to the
character: the module walks the same four wizard pages.
"""

from . import _corvane
from ._corvane import Design, DesignFile, DesignFileError, Error, UsageError, __version__

__all__ = [
    "Design",
    "DesignFile",
    "DesignFileError",
    "Error",
    "UsageError",
    "__version__",
    "design",
    "keys",
    "load",
    "sweep",
]


def design(inputs=None, *, design=None, **keys):
    """Walks one design."""
    return _corvane._design(inputs, design=design, **keys)


def sweep(vary, *, inputs=None, design=None, jobs=None, texts=False, as_frame=False, progress=None,
          max_points=None, **keys):
    """Walks one design per point."""
    callback, close = _progress(progress)
    try:
        records = _corvane._sweep(vary, inputs, design, jobs, texts, max_points, callback, keys)
    finally:
        close()
    if as_frame:
        try:
            import pandas
        except ImportError as e:
            raise ImportError("sweep(as_frame=True) needs pandas (Debian: python3-pandas)") from e
        return pandas.DataFrame(records)
    return records


def keys():
    """Every key."""
    return _corvane._keys()


def load(path):
    """Reads a design file."""
    return _corvane._load(path)


def _progress(progress):
    return None, lambda: None
