"""The varnel program's outputs compared with recorded ones.

Usage: cli_golden.py BUILD_DIR SOURCE_DIR [--corpus CORPUS_DIR] [--update]

For every file it runs info, list of every kind, show of the objects (text and
--json), mod_par and mod_common, show without KIND, xcp under each transport,
ccp and check (text and --json), and the same with --module for every further
module. The kinds are the ones the program itself names for an unknown KIND.

- examples/demo.a2l and tests/data/cli/*.a2l: the outputs themselves, one file
  per A2L file under tests/data/golden/ (every object shown).
- every top-level file of the corpus (--corpus): one SHA-256 per output under
  tests/data/golden/corpus/, objects named by kind and position only, so that
  nothing of the corpus is stored. A file with more than SAMPLE_LIMIT listed
  names is sampled: the first SAMPLE_PER_KIND objects of each kind are shown
  (showing all of them would take thousands of processes on the large files).

The load time that info reports is replaced by a placeholder. --update records
the outputs anew (for a deliberate change of the program's output).
"""

import argparse
import concurrent.futures
import difflib
import glob
import hashlib
import json
import os
import re
import subprocess
import sys

from support.corpus_files import top_level_files

SAMPLE_LIMIT = 600
SAMPLE_PER_KIND = 30
TRANSPORTS = ("XCP:CAN", "XCP:UDP", "XCP:TCP")

parser = argparse.ArgumentParser()
parser.add_argument("build")
parser.add_argument("source")
parser.add_argument("--corpus")
parser.add_argument("--update", action="store_true")
ARGS = parser.parse_args()
VARNEL = os.path.join(os.path.abspath(ARGS.build), "cli", "varnel")
SOURCE = os.path.abspath(ARGS.source)
GOLDEN = os.path.join(SOURCE, "tests", "data", "golden")
POOL = concurrent.futures.ThreadPoolExecutor(max_workers=max(2, os.cpu_count() or 1))

TIMING_TEXT = re.compile(rb"^load: milliseconds [^,\n]+, mib per second [^\n]+$", re.M)
TIMING_JSON = re.compile(rb'("(?:milliseconds|mib_per_second)": )[^,\n}]+')


def run(cwd, args):
    """(exit status, stdout, stderr) of one run, the load time masked."""
    result = subprocess.run([VARNEL, *args], capture_output=True, cwd=cwd, timeout=300)
    out = TIMING_TEXT.sub(b"load: milliseconds T, mib per second T", result.stdout)
    out = TIMING_JSON.sub(rb"\1 0", out)
    return result.returncode, out, result.stderr


def listed_kinds():
    code, out, _ = run(SOURCE, ["list", "examples/demo.a2l", "no-such-kind", "--json"])
    message = json.loads(out)["error"]
    return message.split(":", 2)[-1].split()


def commands(cwd, path, kinds):
    """Every command of one file as (key, arguments); the key names objects by
    kind and position, never by name."""
    def names(args):
        code, out, _ = run(cwd, args + ["--json"])
        return json.loads(out).get("names", []) if code == 0 else []

    todo = [(f"list {path} no-such-kind", ["list", path, "no-such-kind"])]
    modules = names(["list", path, "module"])
    for m, module in enumerate(modules or [None]):
        extra = ["--module", module] if m > 0 else []
        tag = f" --module #{m}" if m > 0 else ""
        for form in ([], ["--json"]):
            end = extra + form
            suffix = tag + (" --json" if form else "")
            todo.append((f"info {path}{suffix}", ["info", path] + end))
            todo.append((f"ccp {path}{suffix}", ["ccp", path] + end))
            todo.append((f"check {path}{suffix}", ["check", path] + end))
            todo.append((f"xcp {path}{suffix}", ["xcp", path] + end))
            for transport in TRANSPORTS:
                todo.append((f"xcp {path} --protocol {transport}{suffix}",
                             ["xcp", path, "--protocol", transport] + end))
            for kind in ("mod_par", "mod_common"):
                todo.append((f"show {path} {kind}{suffix}", ["show", path, kind] + end))
        if module is None and m == 0 and not modules:
            continue
        by_kind = {kind: names(["list", path, kind] + extra) for kind in kinds}
        sampled = sum(len(n) for n in by_kind.values()) > SAMPLE_LIMIT
        for kind in kinds:
            for form in ([], ["--json"]):
                todo.append((f"list {path} {kind}{tag}{' --json' if form else ''}",
                             ["list", path, kind] + extra + form))
            shown = by_kind[kind][:SAMPLE_PER_KIND] if sampled else by_kind[kind]
            for i, name in enumerate(shown):
                for form in ([], ["--json"]):
                    todo.append((f"show {path} {kind} #{i}{tag}{' --json' if form else ''}",
                                 ["show", path, kind, name] + extra + form))
            if shown:
                todo.append((f"show {path} #{kind}.0{tag}", ["show", path, shown[0]] + extra))
    return todo


def outputs(cwd, path, kinds):
    """(key, record bytes) of every command of one file, in a fixed order."""
    todo = commands(cwd, path, kinds)
    results = POOL.map(lambda c: run(cwd, c[1]), todo)
    records = []
    for (key, _), (code, out, err) in zip(todo, results):
        record = b"==== " + key.encode() + b" -> %d\n" % code + out
        if err:
            record += b"---- stderr\n" + err
        records.append((key, record))
    return records


def compare(golden, text):
    """'' when the golden file holds text, else what differs (or records it)."""
    if ARGS.update:
        os.makedirs(os.path.dirname(golden), exist_ok=True)
        with open(golden, "wb") as f:
            f.write(text)
        return ""
    try:
        with open(golden, "rb") as f:
            recorded = f.read()
    except FileNotFoundError:
        return f"{golden}: not recorded (run with --update)\n"
    if recorded == text:
        return ""
    diff = difflib.unified_diff(recorded.decode("utf-8", "replace").splitlines(),
                                text.decode("utf-8", "replace").splitlines(),
                                os.path.relpath(golden, SOURCE), "now", lineterm="", n=2)
    return "\n".join(list(diff)[:80]) + "\n"


def slug(path):
    return re.sub(r"[^A-Za-z0-9._-]+", "_", path.replace("/", "__")) + ".sha256"


def main():
    kinds = listed_kinds()
    problems = []
    files = ["examples/demo.a2l"] + sorted(
        os.path.relpath(p, SOURCE) for p in glob.glob(os.path.join(SOURCE, "tests", "data", "cli", "*.a2l")))
    count = 0
    for path in files:
        records = outputs(SOURCE, path, kinds)
        count += len(records)
        problems.append(compare(os.path.join(GOLDEN, os.path.basename(path) + ".txt"),
                                b"".join(r for _, r in records)))
    if ARGS.corpus:
        corpus = os.path.abspath(ARGS.corpus)
        toplevel = [path for path, _ in top_level_files(corpus)]
        slugs = [slug(p) for p in toplevel]
        assert len(set(slugs)) == len(slugs), "two corpus files share a golden file name"
        for path, name in zip(toplevel, slugs):
            records = outputs(corpus, path, kinds)
            count += len(records)
            lines = "".join(f"{hashlib.sha256(r).hexdigest()}  {k.replace(path, 'FILE')}\n" for k, r in records)
            problems.append(compare(os.path.join(GOLDEN, "corpus", name), lines.encode()))
    problems = [p for p in problems if p]
    sys.stdout.write("".join(problems))
    verb = "recorded" if ARGS.update else "compared"
    print(f"{count} outputs of {len(files)} files{' and the corpus' if ARGS.corpus else ''} {verb}, "
          f"{len(problems)} files differ")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
