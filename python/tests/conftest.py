"""What the tests of the Python package share: where the repository, the
varnel program, the sample and the corpus are, the program's answers (each
command run once per session), and the files every comparison runs over.

The program is the reference: the package must say what `varnel list`,
`varnel show --json`, `varnel xcp --json` and `varnel ccp --json` say.
"""

import concurrent.futures
import dataclasses
import enum
import functools
import json
import os
import subprocess
import sys
from collections.abc import Mapping
from pathlib import Path

import pytest

REPO = Path(__file__).resolve().parents[2]
BUILD = Path(os.environ.get("VARNEL_BUILD_DIR") or REPO / "build" / "release").resolve()
VARNEL = BUILD / "cli" / "varnel"
SAMPLE = REPO / "examples" / "demo.a2l"
DATA = REPO / "tests" / "data" / "cli"
CORPUS = Path(os.environ.get("VARNEL_CORPUS") or REPO.parent / "shared" / "corpus").resolve()

sys.path.insert(0, str(REPO / "tests" / "scripts"))
from support.corpus_files import top_level_files  # noqa: E402

# Every kind `varnel list` accepts, as its help names them.
KINDS = (
    "measurement", "characteristic", "axis_pts", "compu_method", "compu_tab", "compu_vtab",
    "compu_vtab_range", "record_layout", "unit", "group", "function", "frame", "blob", "instance",
    "transformer", "typedef_measurement", "typedef_characteristic", "typedef_axis", "typedef_structure",
    "typedef_blob", "user_rights", "if_data", "defined_pages", "xcp_on_can", "xcp_on_udp_ip",
    "xcp_on_tcp_ip", "xcp_on_sxi", "module", "memory_segment", "calibration_method", "system_constant",
    "source", "raster",
)

# The small files of the repository that every comparison runs on besides the corpus.
LOCAL_FILES = (SAMPLE, DATA / "kinds.a2l", DATA / "two_modules.a2l")

# How `varnel show` marks a name that refers to nothing.
NOT_FOUND = " (not found)"

CORPUS_MISSING = (f"the shared A2L corpus is missing ({CORPUS}): set VARNEL_CORPUS to a folder "
                  "with TOPLEVEL.txt to run the corpus cases")


def corpus_files(expected=None):
    """Paths of the corpus's top-level files (those whose load result is
    expected, when given); empty when there is no corpus."""
    if not (CORPUS / "TOPLEVEL.txt").is_file():
        return []
    return [CORPUS / path for path, result in top_level_files(str(CORPUS))
            if expected is None or result == expected]


def file_params(with_corpus=True):
    """pytest parameters: the local files and the corpus files that load,
    or one skipped case that says why there is no corpus."""
    params = [pytest.param(path, id=path.name) for path in LOCAL_FILES]
    if not with_corpus:
        return params
    found = corpus_files(expected=0)
    if not found:
        return params + [pytest.param(None, id="corpus", marks=pytest.mark.skip(reason=CORPUS_MISSING))]
    return params + [pytest.param(path, id=str(path.relative_to(CORPUS))) for path in found]


@functools.lru_cache(maxsize=None)
def _run(args):
    result = subprocess.run([str(VARNEL), *args], capture_output=True, timeout=120)
    return result.returncode, result.stdout.decode("utf-8"), result.stderr.decode("utf-8", "replace")


class Cli:
    """The varnel program; every command runs once, its answer is kept."""

    def run(self, *args):
        """(exit status, standard output, standard error) of `varnel ARGS`."""
        return _run(tuple(str(a) for a in args))

    def json(self, *args):
        """The JSON document `varnel ARGS --json` writes; it must succeed."""
        code, out, err = self.run(*args, "--json")
        assert code == 0, f"varnel {' '.join(map(str, args))}: exit status {code}: {err}"
        return json.loads(out)

    def names(self, path, kind):
        """The names `varnel list PATH KIND` writes, in its order."""
        return self.json("list", path, kind)["names"]

    def show(self, path, kind, name=None):
        """`varnel show PATH KIND [NAME] --json` without its file and module."""
        document = self.json("show", path, kind, *([] if name is None else [name]))
        del document["file"], document["module"]
        return document

    def prefetch(self, calls):
        """Runs the argument tuples side by side, so that the answers are
        ready when the test asks for them one by one."""
        with concurrent.futures.ThreadPoolExecutor(max_workers=8) as pool:
            list(pool.map(lambda args: self.run(*args), calls))


@pytest.fixture(scope="session")
def cli():
    if not os.access(VARNEL, os.X_OK):
        pytest.skip(f"the varnel program is not built ({VARNEL}); set VARNEL_BUILD_DIR")
    return Cli()


@pytest.fixture(scope="session")
def sample_db():
    import varnel
    return varnel.load(SAMPLE)


def as_json(value, like=None):
    """A property's value in the form `varnel show --json` writes it: an
    enumeration by its keyword, a record as an object, a reference by name
    when the program names it (like is a text) and an object in full
    otherwise, a tuple as a list, None for a name marked (not found). like is the program's value, the guide
    between those two forms of an object."""
    if value is None and isinstance(like, str) and like.endswith(NOT_FOUND):
        return like  # a reference that names nothing is None
    if value is None or isinstance(value, (bool, int, float, str)) and not isinstance(value, enum.Enum):
        return value
    if isinstance(value, enum.Enum):
        return value.name
    if dataclasses.is_dataclass(value):
        like = like if isinstance(like, dict) else {}
        return {f.name: as_json(getattr(value, f.name), like.get(f.name)) for f in dataclasses.fields(value)}
    if isinstance(value, Mapping):
        like = like if isinstance(like, dict) else {}
        return {k: as_json(v, like.get(k)) for k, v in value.items()}
    if isinstance(value, (tuple, list)):
        likes = like if isinstance(like, list) else []
        return [as_json(v, likes[i] if i < len(likes) else None) for i, v in enumerate(value)]
    if isinstance(like, str) and hasattr(value, "name"):
        return value.name
    if hasattr(value, "to_dict"):
        # An object the program writes inside another leaves out what its
        # own document adds (kind, name, ...).
        document = value.to_dict()
        if not isinstance(like, dict):
            return document
        # Written as a part, an object's name may stand under a key of the
        # part's own (a calibration method's "method").
        if "name" in document and "name" not in like:
            missing = [k for k in like if k not in document]
            if len(missing) == 1:
                document = {**document, missing[0]: document["name"]}
        return {k: document[k] for k in like if k in document}
    return value


def differences(got, want, where=""):
    """The places (key paths) where two JSON-like values differ, with both
    values; numbers differ in type too (1 is not 1.0, nor True)."""
    if isinstance(got, dict) and isinstance(want, dict):
        found = []
        for key in sorted(set(got) | set(want), key=str):
            if key not in got or key not in want:
                found.append(f"{where}.{key}: {'missing' if key not in got else 'extra'}")
            else:
                found += differences(got[key], want[key], f"{where}.{key}")
        return found
    if isinstance(got, list) and isinstance(want, list) and len(got) == len(want):
        return [d for i, (g, w) in enumerate(zip(got, want)) for d in differences(g, w, f"{where}[{i}]")]
    if got != want or type(got) is not type(want) and not (got is None or want is None):
        return [f"{where or '.'}: {got!r} != {want!r}"]
    return []


def property_differences(obj, document):
    """Where the object's properties differ from the document's values, key
    by key."""
    found = []
    for key, want in document.items():
        try:
            value = getattr(obj, key)
        except AttributeError:
            found.append(f".{key}: no such property")
            continue
        found += differences(as_json(value, want), want, f".{key}")
    return found
