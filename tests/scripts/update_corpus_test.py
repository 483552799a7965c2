"""varnel update on every top-level corpus file that loads, against a program
compiled here that defines a variable for each of its objects' names.

Usage: update_corpus_test.py BUILD_DIR CORPUS_DIR
Each file is updated in place in a copy of its folder (its files include
others by relative paths, and files of one folder share them). For every file:
- the updated files load, and differ from the originals only in numbers that
  changed, or in an ECU_ADDRESS line added to a measurement that had none;
- every object whose name the program defines is found (unless the file
  links objects to other symbols), and the address the library reads from
  the updated file is the one nm gives;
- a second update finds everything in place and changes nothing.
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile

from support.corpus_files import check_all, top_level_files

BUILD = os.path.abspath(sys.argv[1])
CORPUS = os.path.abspath(sys.argv[2])
VARNEL = os.path.join(BUILD, "cli", "varnel")

KINDS = ["measurement", "characteristic", "axis_pts", "blob", "instance"]
C_NAME = re.compile(r"[A-Za-z_][A-Za-z0-9_]*\Z")
C_KEYWORDS = set("""auto break case char const continue default do double else enum extern float for goto if
inline int long register restrict return short signed sizeof static struct switch typedef union unsigned void
volatile while _Bool _Complex _Imaginary""".split())
NUMBER = re.compile(r"[-+]?(0[xX][0-9A-Fa-f]+|[0-9]+)\Z")
ADDED = re.compile(r"\s*ECU_ADDRESS 0x[0-9A-F]{8,}\s*\Z")
NOT_FOUND = re.compile(r"^[^\n]+:\d+: not found in ELF: \S+", re.M)


def run(*args, cwd):
    result = subprocess.run(args, capture_output=True, cwd=cwd, timeout=300)
    return result.returncode, result.stdout.decode("utf-8", "replace"), result.stderr.decode("utf-8", "replace")


def text_files(root):
    files = {}
    for folder, _, names in os.walk(root):
        for name in names:
            path = os.path.join(folder, name)
            with open(path, "rb") as f:
                files[os.path.relpath(path, root)] = f.read()
    return files


def numbers_changed(old, new):
    a, b = re.split(r"(\s+)", old), re.split(r"(\s+)", new)
    return len(a) == len(b) and all(x == y or (NUMBER.match(x) and NUMBER.match(y)) for x, y in zip(a, b))


def only_numbers_changed(old, new):
    """Why the new text is more than old with numbers changed, or None."""
    old_lines = old.decode("latin-1").splitlines()
    new_lines = new.decode("latin-1").splitlines()
    i = 0
    for line in new_lines:
        if i < len(old_lines) and line == old_lines[i]:
            i += 1
            continue
        if i < len(old_lines) and numbers_changed(old_lines[i], line):
            i += 1
            continue
        if ADDED.match(line):
            continue
        if i == len(old_lines):
            return f"line {i + 1}: {line.strip()!r} added"
        return f"line {i + 1}: {old_lines[i].strip()!r} became {line.strip()!r}"
    return None if i == len(old_lines) else f"line {i + 1}: {old_lines[i].strip()!r} removed"


def check(entry):
    path, _ = entry
    problems = []
    scratch = tempfile.mkdtemp(prefix="varnel-update-")
    try:
        folder = os.path.join(scratch, "files")
        shutil.copytree(os.path.join(CORPUS, os.path.dirname(path)), folder, symlinks=True)
        return problems + updated(path, folder, scratch)
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


def updated(path, folder, scratch):
    """The problems of updating the copy of path in folder."""
    problems = []
    name = os.path.basename(path)
    names = {}
    for kind in KINDS:
        code, out, err = run(VARNEL, "list", name, kind, cwd=folder)
        if code != 0:
            return [f"{path}: list {kind}: exit {code}: {err.strip()}"]
        for n in out.split():
            names.setdefault(n, kind)
    defined = sorted(n for n in names if C_NAME.match(n) and n not in C_KEYWORDS and not n.startswith("__"))
    source, elf = os.path.join(scratch, "ecu.c"), os.path.join(scratch, "ecu.elf")
    with open(source, "w") as f:
        f.write("".join(f"unsigned int {n}[4] = {{1}};\n" for n in defined) or "int nothing = 1;\n")
    code, out, err = run("gcc", "-O0", "-g", "-ffreestanding", "-nostdlib", "-Wl,--entry=0", "-o", elf, source,
                         cwd=scratch)
    if code != 0:
        return [f"{path}: the program does not compile: {err[:500]}"]
    code, out, err = run("nm", elf, cwd=scratch)
    addresses = {}
    for line in out.splitlines():
        fields = line.split()
        if len(fields) == 3:
            addresses[fields[2]] = int(fields[0], 16)

    before = text_files(folder)
    code, out, err = run(VARNEL, "update", name, elf, cwd=folder)
    if code not in (0, 1):
        return [f"{path}: update: exit {code}: {err.strip()}"]
    missing = {line.rsplit(": ", 1)[1] for line in NOT_FOUND.findall(err)}
    if (code == 1) != bool(missing):
        problems.append(f"{path}: exit {code} with {len(missing)} not found")
    linked = any(b"SYMBOL_LINK" in text for text in before.values())
    if not linked:
        lost = sorted(set(defined) & missing)
        if lost:
            problems.append(f"{path}: defined in the program but not found: {lost[:5]}")
    after = text_files(folder)
    for file, old in before.items():
        why = only_numbers_changed(old, after[file])
        if why:
            problems.append(f"{path}: {file}: {why}")
    code, out, err = run(VARNEL, "info", name, cwd=folder)
    if code != 0:
        problems.append(f"{path}: the updated file does not load: {err.strip()}")
    # The library reads the new addresses (a few of each kind).
    for kind in ("measurement", "characteristic"):
        for n in [n for n in defined if names[n] == kind and n not in missing][:8]:
            code, out, err = run(VARNEL, "show", name, kind, n, "--json", cwd=folder)
            key = '"ecu_address"' if kind == "measurement" else '"address"'
            found = re.search(key + r": (\d+)", out)
            if '"virtual": true' in out:
                continue  # no memory of its own: left as it is
            if not found or int(found.group(1)) != addresses.get(n):
                problems.append(f"{path}: {kind} {n}: address {found and found.group(1)}, nm says {addresses.get(n)}")
    code, out, err = run(VARNEL, "update", name, elf, cwd=folder)
    if not out.startswith("0 updated") or text_files(folder) != after:
        problems.append(f"{path}: a second update changed something: {out.strip()}")
    return problems


def main():
    files = [(path, result) for path, result in top_level_files(CORPUS) if result == 0]
    return check_all(files, check, "top-level files updated in place")


if __name__ == "__main__":
    sys.exit(main())
