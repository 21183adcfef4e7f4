"""Corvane's flyback transformer designs in Python, on the batch calculator's engine.

Every figure is the one ``corvane-cli`` gives for the same inputs, to the
character: the module walks the same four wizard pages with the same texts.
Keys are those of ``corvane-cli keys`` (:func:`keys` lists them); a value is a
text, typed into its box as it is, or a number, given its shortest text.

>>> import corvane
>>> d = corvane.design(vo_rated=19, po_rated=65)
>>> d
<corvane.Design complete, total_loss 11.15 W>
>>> d.values["npri"], d.texts["lpri"], d.units["lpri"]
(33.0, '0.22', 'mH')

A sweep walks one design per point on every core and gives a NumPy record
array, or a pandas DataFrame:

>>> frame = corvane.sweep({"vac": (88, 264, 44)}, as_frame=True)
>>> frame[["vac", "total_loss"]].values.tolist()
[[88.0, 7.56], [132.0, 5.71], [176.0, 5.28], [220.0, 4.38], [264.0, 4.09]]

What the command line refuses raises :class:`UsageError` or
:class:`DesignFileError` with the command line's one-line reason:

>>> corvane.design(vac_mn=88)
Traceback (most recent call last):
  ...
corvane.UsageError: unknown key 'vac_mn' (corvane-cli keys lists them)
"""

import sys as _sys

from . import _corvane
from ._corvane import Analysis, Design, DesignFile, DesignFileError, Error, UsageError, __version__

__all__ = [
    "Analysis",
    "Design",
    "DesignFile",
    "DesignFileError",
    "Error",
    "UsageError",
    "__version__",
    "cores",
    "design",
    "keys",
    "load",
    "materials",
    "sweep",
]


def design(inputs=None, *, design=None, **keys):
    """Walks one design through the four wizard pages, as ``corvane-cli design`` does.

    Each page gets its texts pasted into their boxes in the page's tab order,
    each box is left for the next, and Next is clicked; every message a
    window would show is collected and the walk goes on as after OK. A Next
    that refuses stops the walk there.

    Parameters
    ----------
    inputs : mapping of key to value, optional
        Texts for input keys (``corvane-cli keys`` lists them). A ``str`` is
        typed as it is (``"7.8\\r\\n"`` included); an ``int``, ``float`` or
        NumPy number is given its shortest text at 15 significant digits
        (``88.0`` types ``"88"``, ``1e-5`` types ``"1E-05"``); ``None`` leaves
        the key alone.
    design : str, os.PathLike, DesignFile or Design, optional
        A design file (or one :func:`load` read, or an earlier design) whose
        inputs come first, as ``--design`` does.
    **keys
        More texts by key, after ``inputs``; a later text of a key replaces an
        earlier one, as a later ``--set`` does.

    Besides the keys of :func:`keys`, ``inputs`` and ``**keys`` take:

    - ``core`` and ``material``: catalogue names (:func:`cores`,
      :func:`materials`), as ``--core`` and ``--material``. A core types
      page 2's ``ae`` and page 3's ``bobbin``, ``bw``, ``h`` and ``mtl``
      before every explicit text, which wins; an empty text names none.
    - the physical analysis's settings ``t_ambient``, ``winding_order``,
      ``insulation``, ``clamp_ratio`` and ``j_limit``
      (``keys(analysis=True)``), for :attr:`Design.analysis`.
    - the transformer construction sheet's inputs (the names ``--set`` takes for
      ``report``: ``part_name``, ``revision``, ``lp_tolerance``,
      ``hipot_voltage``, ``pin_pri_start`` and the others of the README's
      table), for :meth:`Design.report` and :meth:`Design.save`.

    Returns
    -------
    Design

    Raises
    ------
    UsageError
        An unknown key, a result's key, a value that is neither a text nor a
        finite number, a core or material the catalogue does not know (naming
        the closest).
    DesignFileError
        A design file that cannot be read.

    Examples
    --------
    >>> d = corvane.design({"vo_rated": 24, "po_rated": 48}, vac=110)
    >>> d.complete, d.values["total_loss"]
    (True, 5.03)
    >>> corvane.design(k1=8.5).messages
    ['Pls Type The Correct K1 Value between (0-1)']
    >>> corvane.design(n="abc").problems[0][:40]
    'n (frmFB2 Text30(0)): "abc" is not a num'
    >>> d = corvane.design(core="ETD 29/16/10", material="N87", t_ambient=50)
    >>> d.texts["bobbin"], d.analysis.settings["t_ambient"]
    ('ETD 29/16/10', '50')
    """
    return _corvane._design(inputs, design=design, **keys)


def sweep(vary, *, inputs=None, design=None, jobs=None, texts=False, analysis=False, as_frame=False,
          progress=None, max_points=None, **keys):
    """Walks one design per point, on every core, as ``corvane-cli sweep`` does.

    The points are the cartesian product of the varied keys' values, the last
    key varying fastest, as ``--vary`` gives them. The threads run with the
    interpreter free for other Python threads; Ctrl+C stops the sweep.

    Parameters
    ----------
    vary : mapping of key to values
        For each key, a tuple ``(from, to, step)`` of three numbers, the range
        ``sweep --vary KEY=FROM:TO:STEP`` runs (``to`` included when it lies on
        the grid, each value computed afresh and typed as its shortest text),
        or any other iterable (list, ``range``, NumPy array) of the values to
        type, texts or numbers. ``(88, 264, 8)`` is a range; ``[88, 264, 8]``
        three values. Up to 6 keys. ``core`` and ``material`` vary over lists
        of catalogue names, as ``--vary-list core=A,B``: each point's core
        types its texts (replacing those the design file's core typed), and
        its analysis is of the point's parts. The analysis's settings
        (``t_ambient``, ``winding_order``, ``insulation``, ``clamp_ratio``,
        ``j_limit``) vary as ``--vary-list winding_order=P-S,P/2-S-P/2``: they
        type nothing, and each point is analysed with its own; a text the
        analysis cannot read is refused. A winding order's swept field holds
        its text.
    inputs, design, **keys
        Every point's other inputs, as for :func:`design`, ``core``,
        ``material`` and the analysis's settings among them. A varied key may
        not be given in ``inputs`` or as a keyword too; a design file's text
        of it is replaced.
    jobs : int, optional
        The number of threads, the calling one among them; every CPU the
        process may run on by default. The results are the same for every
        number.
    texts : bool
        Also keep every box's exact text (field ``KEY_text``, ``None`` for a
        page not reached) and each point's messages and problems (fields
        ``messages`` and ``problems``, lists of str).
    analysis : bool
        Add the physical analysis's columns, those of the keyed CSV of
        ``sweep --analysis``: each setting, then every figure
        (``keys(analysis=True)``), a float each (NaN for a figure not
        available, and for ``phys_mode``'s, ``phys_low_mode``'s and
        ``checks``' texts); with ``texts``, ``KEY_text`` is the CSV's cell
        (None for an empty one of a figure not available).
    as_frame : bool
        Give a pandas DataFrame of the same columns instead of the array.
    progress : callable, True or a tqdm-like object, optional
        ``progress(done, total)`` is called on the calling thread about ten
        times a second and at the end. ``True`` shows a bar: tqdm's when tqdm
        is installed, else a line on standard error. A tqdm class or any
        object with ``update(n)`` (a tqdm bar) is fed the points done.
    max_points : int, optional
        Refuses more points than this (1,000,000 by default, at most
        100,000,000), as ``--max-points``.

    Returns
    -------
    numpy.ndarray or pandas.DataFrame
        One record per point, in order: a float ``swept_KEY`` per varied key
        (the value of the text the point gave it), a float per key of
        :func:`keys`, inputs and results, with the number its box's text reads
        as (NaN for a text that is no number, such as ``"CCM"``, and for a page
        the walk did not reach), and ``complete`` (bool). The numbers are those
        of the JSON's ``value`` and the CSV's cells. A varied part's
        ``swept_core`` or ``swept_material`` holds its catalogue name (str).

    Raises
    ------
    UsageError
        What ``sweep`` refuses: an unknown key, a range that is not one, too
        many points or keys, a key both varied and given.

    Examples
    --------
    >>> grid = corvane.sweep({"vac": (88, 264, 88), "n": [3.5, 4]})
    >>> grid[["swept_vac", "swept_n", "total_loss"]].tolist()
    [(88.0, 3.5, 8.0), (88.0, 4.0, 7.56), (176.0, 3.5, 5.48), (176.0, 4.0, 5.28), (264.0, 3.5, 3.93), (264.0, 4.0, 4.09)]
    >>> corvane.sweep({"vac": (88, 264, 88)}, texts=True)["mode_text"].tolist()
    ['CCM', 'DCM', 'DCM']
    >>> cores = corvane.sweep({"core": ["E 25/13/7", "PQ 26/20"]}, material="N87", analysis=True)
    >>> cores["swept_core"].tolist(), cores["ae"].tolist()
    (['E 25/13/7', 'PQ 26/20'], [51.8, 132.2])
    """
    try:
        import numpy  # noqa: F401
    except ImportError as e:
        raise ImportError("corvane.sweep() needs NumPy (Debian: python3-numpy)") from e
    callback, close = _progress(progress)
    try:
        records = _corvane._sweep(vary, inputs, design, jobs, texts, analysis, max_points, callback, keys)
    finally:
        close()
    if as_frame:
        try:
            import pandas
        except ImportError as e:
            raise ImportError("sweep(as_frame=True) needs pandas (Debian: python3-pandas)") from e
        return pandas.DataFrame(records)
    return records


def keys(analysis=False):
    """Every key, inputs and results, page by page in the windows' order.

    Returns
    -------
    list of dict
        One dict per key, as ``corvane-cli keys --format json`` gives them:
        ``key``, ``page`` (1 to 4), ``window``, ``box``, ``symbol``,
        ``description``, ``unit``, ``default`` and ``role`` (``"input"``,
        ``"result"``, or ``"part"`` for ``core`` and ``material``, which name
        parts of the catalogue; their page, window and box are None; a core
        given as an input types page 2's Ae and page 3's coil former texts).
        With ``analysis=True``, as ``keys --analysis``, the physical
        analysis's settings follow (role ``"analysis input"``, with their
        defaults) and its figures (role ``"analysis"``, with ``method`` and
        ``reference``).

    Examples
    --------
    >>> corvane.keys()[0]["key"], corvane.keys()[0]["default"]
    ('vac_min', '88')
    >>> [k["key"] for k in corvane.keys() if k["role"] == "input"][:4]
    ['vac_min', 'vac_max', 'f_line', 'vo_rated']
    """
    return _corvane._keys(analysis)


def load(path):
    """Reads a design file (``*.corvane``).

    Parameters
    ----------
    path : str, bytes or os.PathLike

    Returns
    -------
    DesignFile
        Its ``inputs`` are the texts the file gives a walk: those that differ
        from their box's first text, as ``--design`` types them; ``name`` and
        ``notes`` are the file's. ``design(design=file)`` walks it.

    Raises
    ------
    DesignFileError
        A file that cannot be read, is not a design file, or holds an unknown
        key, with the command line's reason.

    Examples
    --------
    >>> import os, tempfile
    >>> folder = tempfile.TemporaryDirectory()
    >>> path = os.path.join(folder.name, "adapter.corvane")
    >>> corvane.design(vo_rated=19, po_rated=65).save(path, name="65 W adapter")
    >>> f = corvane.load(path)
    >>> f.name, f.inputs
    ('65 W adapter', {'vo_rated': '19', 'po_rated': '65'})
    >>> corvane.design(design=f, vac=230).values["total_loss"]
    5.99
    >>> folder.cleanup()
    """
    return _corvane._load(path)


def _listing(kind, as_frame, filters):
    """A listing of the catalogue as the command line gives it: its JSON's records or its CSV's frame."""
    if as_frame:
        try:
            import pandas
        except ImportError as e:
            raise ImportError("%s(as_frame=True) needs pandas (Debian: python3-pandas)" % kind) from e
        import io

        text = _corvane._listing(kind, "csv", filters)
        return pandas.read_csv(io.StringIO(text), keep_default_na=False, na_values=[""],
                               dtype={"name": str, "family": str, "maker": str, "coil_former": str, "note": str})
    import json

    return json.loads(_corvane._listing(kind, "json", filters))


def cores(family=None, *, min_ae=None, max_ae=None, min_ve=None, max_ve=None, all=False, as_frame=False):
    """The catalogue's core shapes with their coil formers, as ``corvane-cli cores`` lists them.

    Parameters
    ----------
    family : str or list of str, optional
        Only these families (``"pq"``, ``"etd"``, ...), as ``--family``.
    min_ae, max_ae : number, optional
        Effective area limits in mm², as ``--min-ae`` and ``--max-ae``.
    min_ve, max_ve : number, optional
        Effective volume limits in mm³, as ``--min-ve`` and ``--max-ve``.
    all : bool
        Also the shapes without figures (their family has no method yet),
        each with its reason, as ``--all``.
    as_frame : bool
        A pandas DataFrame of the CSV listing (``--format csv``: one column
        per figure, the coil former's ``bw_mm``, ``h_mm`` and ``mtl_mm``)
        instead of the records.

    Returns
    -------
    list of dict or pandas.DataFrame
        The records of ``cores --format json``: ``name``, ``family``,
        ``aliases``, ``usable``, ``ae_mm2``, ``le_mm``, ``ve_mm3``,
        ``amin_mm2``, ``window``, ``outline``, ``coil_former`` (the one a
        ``core=`` types), ``coil_former_note`` and ``coil_formers``.

    Raises
    ------
    UsageError
        An unknown family or a limit that is no number of 0 or more, with the
        command line's reason.

    Examples
    --------
    >>> [c["name"] for c in corvane.cores("pq", max_ae=70)]
    ['PQ 16/11.6', 'PQ 20/13', 'PQ 20/16', 'PQ 20/20']
    >>> corvane.cores("etd", as_frame=True)[["name", "ae_mm2"]].head(2).values.tolist()  # doctest: +SKIP
    [['ETD 19/14/7', ...], ...]
    """
    return _listing("cores", as_frame, {"family": family, "min_ae": min_ae, "max_ae": max_ae, "min_ve": min_ve,
                                        "max_ve": max_ve, "all": all})


def materials(maker=None, *, min_bsat=None, as_frame=False):
    """The catalogue's power ferrites, as ``corvane-cli materials`` lists them.

    Parameters
    ----------
    maker : str or list of str, optional
        Only these makers, as ``--maker``.
    min_bsat : number, optional
        Only materials whose saturation at 100 °C is at least this, in mT, as
        ``--min-bsat``.
    as_frame : bool
        A pandas DataFrame of the CSV listing instead of the records.

    Returns
    -------
    list of dict or pandas.DataFrame
        The records of ``materials --format json``: ``name``, ``maker``,
        ``family``, ``bsat_25_mT``, ``bsat_100_mT``, ``mu_initial``,
        ``curie_C``, ``density_kg_m3``, ``datasheet`` and ``steinmetz`` (the
        ranges, each with its frequency limits and coefficients).

    Raises
    ------
    UsageError
        An unknown maker or a limit that is no number of 0 or more.

    Examples
    --------
    >>> "N87" in [m["name"] for m in corvane.materials()]
    True
    """
    return _listing("materials", as_frame, {"maker": maker, "min_bsat": min_bsat})


class _Bar:
    """Feeds a tqdm-like bar, made at the first call when given its class."""

    def __init__(self, bar=None, factory=None):
        self._bar, self._factory, self._done, self._own = bar, factory, 0, bar is None

    def __call__(self, done, total):
        if self._bar is None:
            self._bar = self._factory(total=total, unit="designs")
        self._bar.update(done - self._done)
        self._done = done

    def close(self):
        if self._own and self._bar is not None:
            self._bar.close()


class _TextBar:
    """A progress line on standard error, for when tqdm is not installed."""

    def __init__(self, total, unit):
        self._total, self._unit, self._done = total, unit, 0

    def update(self, n):
        self._done += n
        share = self._done / self._total if self._total else 1.0
        filled = int(share * 30)
        _sys.stderr.write("\r[%s%s] %d/%d %s" % ("#" * filled, "." * (30 - filled), self._done, self._total,
                                                  self._unit))
        _sys.stderr.flush()

    def close(self):
        _sys.stderr.write("\n")
        _sys.stderr.flush()


def _progress(progress):
    """The callback for the engine and what closes it afterwards."""
    if progress is None or progress is False:
        return None, lambda: None
    if progress is True:
        try:
            from tqdm import tqdm as factory
        except ImportError:
            factory = _TextBar
        bar = _Bar(factory=factory)
        return bar, bar.close
    if isinstance(progress, type):
        bar = _Bar(factory=progress)
        return bar, bar.close
    if hasattr(progress, "update") and not callable(progress):
        return _Bar(bar=progress), lambda: None
    if callable(progress):
        return progress, lambda: None
    raise TypeError("progress must be a callable, True or an object with update(n), not %s"
                    % type(progress).__name__)
