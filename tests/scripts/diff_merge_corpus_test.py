"""diff and merge on every top-level corpus file that loads.

Usage: diff_merge_corpus_test.py BUILD_DIR CORPUS_DIR [unittest arguments]
- Each file against itself: exit 0 and no difference.
- Against its copy reduced to the first measurement and characteristic:
  nothing added; nothing changed but groups and functions, whose lists lose
  exactly the objects removed; the objects kept are not removed.
- Against its scrambled copy: of every renamed kind as many added as
  removed; units and memory segments untouched; every field that changed
  is a reference from a name removed to a name added. With --match-address
  --kind measurement the renamed measurements pair up.
- Merges: the multi-file fixtures (merge_inc_test.a2l with its include, and
  software_b.a2l, both ways, the include kept and flattened), and every file
  with its reduced copy both ways: the output loads and check finds no more
  of any category than the inputs together.
"""

import collections
import concurrent.futures
import functools
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

from support.corpus_files import top_level_files

BUILD = os.path.abspath(sys.argv[1])
CORPUS = os.path.abspath(sys.argv[2])
VARNEL = os.path.join(BUILD, "cli", "varnel")
FIXTURES = os.path.join(CORPUS, "DanielT__a2ltool", "fixtures", "a2l")

RENAMED = ["MEASUREMENT", "CHARACTERISTIC", "AXIS_PTS", "COMPU_METHOD", "COMPU_TAB", "COMPU_VTAB",
           "COMPU_VTAB_RANGE", "RECORD_LAYOUT", "FUNCTION", "GROUP"]
UNTOUCHED = ["UNIT", "MEMORY_SEGMENT"]


def run(*args):
    result = subprocess.run([VARNEL, *args], capture_output=True, cwd=CORPUS, timeout=120)
    return result.returncode, result.stdout.decode("utf-8", "replace"), result.stderr.decode("utf-8", "replace")


def findings(path):
    """check's findings by category, or None when the file does not load."""
    code, out, err = run("check", path, "--json")
    if code not in (0, 1):
        return None
    return collections.Counter(f["category"] for f in json.loads(out)["findings"])


def more_findings(out, *inputs):
    """What check finds in out beyond its inputs together ("" for nothing)."""
    after = findings(out)
    if after is None:
        return f"{out} does not load: {run('info', out)[2].strip()}"
    before = sum((findings(p) for p in inputs), collections.Counter())
    extra = after - before
    return f"{out} finds {dict(extra)} more than {', '.join(inputs)}" if extra else ""


def merged(base, other, out, *options):
    """Merges other into base; the problems: an exit status not 0, or more
    findings than the inputs together."""
    code, stdout, err = run("merge", base, other, "-o", out, *options)
    if code != 0:
        return [f"merge {base} {other} {' '.join(options)}: exited {code}: {err.strip()}"]
    return list(filter(None, [more_findings(out, base, other)]))


def names_of(entries):
    """The names of diff entries, array elements also by their array's name."""
    return {e["name"] for e in entries} | {e["name"].split("[")[0] for e in entries}


# The kinds of the members of the lists of groups and functions.
MEMBERS = {"ref_characteristics": ("characteristic", "axis_pts"), "def_characteristics": ("characteristic", "axis_pts"),
           "ref_measurements": ("measurement",), "in_measurements": ("measurement",),
           "loc_measurements": ("measurement",), "out_measurements": ("measurement",),
           "sub_groups": ("group",), "functions": ("function",), "sub_functions": ("function",)}


@functools.lru_cache(maxsize=None)
def objects(path, kind):
    """The names of a file's objects of a kind, array elements also by their array's name."""
    names = set(run("list", path, kind)[1].split("\n")) - {""}
    return names | {n.split("[")[0] for n in names}


def each(paths, check):
    """check(path) -> [problem, ...] over paths, four at a time."""
    with concurrent.futures.ThreadPoolExecutor(max_workers=min(4, os.cpu_count() or 1)) as pool:
        return [problem for found in pool.map(check, paths) for problem in found]


class Copy:
    """A corpus file with its reduced and scrambled copies."""

    def __init__(self, path, tmp, config):
        self.path = path
        base = os.path.join(tmp, re.sub(r"\W", "_", path))
        self.problems = []
        self.jobs = []
        self.kept = {}
        for kind in ("measurement", "characteristic"):
            code, out, err = run("list", path, kind, "--config", config)
            self.kept[kind] = out.split("\n")[0] if out else ""
        lists = [option for kind, option in (("measurement", "-M"), ("characteristic", "-C")) if self.kept[kind]
                 for option in (option, self.kept[kind])]
        self.reduced = base + ".reduced.a2l" if lists else None
        if self.reduced:
            code, out, err = run("reduce", path, self.reduced, *lists)
            if code != 0:
                self.problems.append(f"{path}: reduce exited {code}: {err.strip()}")
                self.reduced = None
        self.scrambled = base + ".scrambled.a2l"
        code, out, err = run("scramble", path, self.scrambled)
        if code != 0:
            self.problems.append(f"{path}: scramble exited {code}: {err.strip()}")
            self.scrambled = None

    def diff(self, old, new, *options):
        code, out, err = run("diff", old, new, "--json", *self.jobs, *options)
        if code not in (0, 1):
            return None, f"{old} against {new}: diff exited {code}: {err.strip()}"
        return json.loads(out), ""


class Corpus(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.mkdtemp(prefix="varnel-diff-corpus-")
        config = os.path.join(cls.tmp, "reader.cfg")
        with open(config, "w") as f:
            f.write("/begin READERCFG /begin A2LPARSERCFG USE_MEASUREMENT_ARRAYS 0 /end A2LPARSERCFG /end READERCFG\n")
        paths = [path for path, result in top_level_files(CORPUS) if result == 0]
        with concurrent.futures.ThreadPoolExecutor(max_workers=min(4, os.cpu_count() or 1)) as pool:
            cls.copies = list(pool.map(lambda p: Copy(p, cls.tmp, config), paths))

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.tmp)

    def assert_none(self, problems):
        self.assertFalse(problems, "\n".join(problems))

    def test_copies_are_made(self):
        self.assert_none([p for copy in self.copies for p in copy.problems])

    def test_a_file_against_itself(self):
        def check(copy):
            code, out, err = run("diff", copy.path, copy.path, *copy.jobs)
            return [] if (code, out) == (0, "0 added, 0 removed, 0 changed\n") else [
                f"{copy.path}: diff with itself exited {code}: {out[:300]}{err.strip()}"]
        self.assert_none(each(self.copies, check))

    def against_copies(self, copy_of, judge):
        """judge(copy, document) -> [problem, ...] of the diff (JSON) of each
        file against the copy copy_of gives, where there is one."""
        def check(copy):
            if not copy_of(copy):
                return []
            document, problem = copy.diff(copy.path, copy_of(copy))
            return judge(copy, document) if document else [problem]
        self.assert_none(each(self.copies, check))

    def test_a_file_against_its_reduced_copy(self):
        def judge(copy, document):
            problems = []
            if document["added"]:
                problems.append(f"{copy.path}: its reduced copy adds {document['added'][:5]}")
            gone = names_of(document["removed"])
            for kept in copy.kept.values():
                if kept in gone:
                    problems.append(f"{copy.path}: {kept} is kept in the reduced copy, but diff says removed")
            for changed in document["changed"]:
                if changed["kind"] not in ("GROUP", "FUNCTION"):
                    problems.append(f"{copy.path}: reduced: {changed['kind']} {changed['name']} changed: "
                                    f"{changed['fields'][:3]}")
                    continue
                # Its lists lose the members removed (and those that name
                # nothing of their kind); nothing else changes.
                before = json.loads(run("show", copy.path, changed["kind"], changed["name"], "--json")[1])
                after = json.loads(run("show", copy.reduced, changed["kind"], changed["name"], "--json")[1])
                for key, value in before.items():
                    if key in MEMBERS:
                        defined = set().union(*(objects(copy.path, kind) for kind in MEMBERS[key])) - gone
                        explained = [n for n in value if n in defined] == after[key] or value == after[key]
                    else:
                        explained = key == "file" or after.get(key) == value
                    if not explained:
                        problems.append(f"{copy.path}: reduced: {changed['kind']} {changed['name']}: {key} "
                                        f"{value} became {after.get(key)}")
            return problems
        self.against_copies(lambda copy: copy.reduced, judge)

    def test_a_file_against_its_scrambled_copy(self):
        def judge(copy, document):
            problems = []
            added = collections.Counter(e["kind"] for e in document["added"])
            removed = collections.Counter(e["kind"] for e in document["removed"])
            if (set(added) | set(removed)) - set(RENAMED):
                problems.append(f"{copy.path}: scrambled: added {dict(added)}, removed {dict(removed)}")
            for kind in RENAMED:
                if added[kind] != removed[kind]:
                    problems.append(f"{copy.path}: scrambled: {added[kind]} {kind} added, {removed[kind]} removed")
            gone, new = names_of(document["removed"]), names_of(document["added"])
            for changed in document["changed"]:
                if changed["kind"] in UNTOUCHED:
                    problems.append(f"{copy.path}: scrambled: {changed['kind']} {changed['name']} changed")
                for field in changed["fields"]:
                    if not (field["old"] in gone and field["new"] in new):
                        problems.append(f"{copy.path}: scrambled: {changed['kind']} {changed['name']}: "
                                        f"{field} is no reference renamed")
                        break
            document, problem = copy.diff(copy.path, copy.scrambled, "--match-address", "--kind", "measurement")
            if not document:
                return problems + [problem]
            unpaired = document["counts"]["removed"]
            if unpaired > removed["MEASUREMENT"] / 10:
                problems.append(f"{copy.path}: scrambled: {unpaired} of {removed['MEASUREMENT']} measurements "
                                "not paired by their addresses")
            return problems
        self.against_copies(lambda copy: copy.scrambled, judge)

    def test_merge_of_the_multi_file_fixtures(self):
        folder = os.path.join(self.tmp, "fixtures")
        shutil.copytree(FIXTURES, folder)
        included, single = os.path.join(folder, "merge_inc_test.a2l"), os.path.join(folder, "software_b.a2l")
        problems = []
        for base, other in ((included, single), (single, included)):
            for flatten in ([], ["--flatten"]):
                out = os.path.join(folder, f"merged_{os.path.basename(base)}{'_flat' if flatten else ''}.a2l")
                problems += merged(base, other, out, *flatten)
                # What the two files hold, once: no more and no less.
                code, text, err = run("diff", single, out)
                if text != "+ MEASUREMENT Measurement_Value\n1 added, 0 removed, 0 changed\n":
                    problems.append(f"{out} against {single}: {text[:300]}{err.strip()}")
                with open(out, "rb") as f:
                    includes = b"/include" in f.read()
                if includes != (base == included and not flatten):
                    problems.append(f"{out}: the /include of {base} is {'kept' if includes else 'gone'}")
        self.assert_none(problems)

    def merges_with_reduced_copies(self, first, second):
        def check(copy):
            if not copy.reduced:
                return []
            problems = []
            for base, other, prefer, out in ((copy.path, copy.reduced, first, f"{copy.reduced}.into_file_{first}.a2l"),
                                             (copy.reduced, copy.path, second, f"{copy.reduced}.file_into_{second}.a2l")):
                problems += merged(base, other, out, "--flatten", "--prefer", prefer)
                if base == copy.path and prefer == "base":
                    # All the reduced copy holds is in the file.
                    code, text, err = run("diff", copy.path, out, *copy.jobs)
                    if code != 0:
                        problems.append(f"{out} against {copy.path}: {text[:300]}{err.strip()}")
            return problems
        self.assert_none(each(self.copies, check))

    def test_merge_with_the_reduced_copy(self):
        self.merges_with_reduced_copies("base", "other")

    def test_merge_with_the_reduced_copy_keeping_both(self):
        self.merges_with_reduced_copies("both", "both")


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0]] + sys.argv[3:], verbosity=1)
