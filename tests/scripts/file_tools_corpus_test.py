"""The file tools on every top-level corpus file that loads, judged by check.

Usage: file_tools_corpus_test.py BUILD_DIR CORPUS_DIR
- The scrambled file finds exactly the problems of its input (counts per
  kind of finding), and no name of a renamed object is left in it outside
  quoted texts (names that another, unrenamed object or a keyword also
  carries excepted).
- The copy scrambled with --texts finds the same problems as the one without,
  and no renamed name is left in it at all, quoted texts included, but for
  the texts that stay: formats, units, formulas, the value texts of
  conversion tables, linker symbols and IF_DATA.
- The file reduced to the first measurement, characteristic and axis points
  loads and finds no more problems of any kind than its input.
"""

import collections
import json
import os
import re
import subprocess
import sys
import tempfile

from support.corpus_files import check_all, top_level_files

BUILD = os.path.abspath(sys.argv[1])
CORPUS = os.path.abspath(sys.argv[2])
VARNEL = os.path.join(BUILD, "cli", "varnel")

RENAMED = ["measurement", "characteristic", "axis_pts", "compu_method", "compu_tab", "compu_vtab",
           "compu_vtab_range", "record_layout", "function", "group"]
RENAMED_BLOCKS = {k.upper() for k in RENAMED}
# Record layouts are often named after the data type they hold: the keyword
# itself stays where it stands as a keyword.
KEYWORDS = {b"UBYTE", b"SBYTE", b"UWORD", b"SWORD", b"ULONG", b"SLONG", b"A_UINT64", b"A_INT64",
            b"FLOAT16_IEEE", b"FLOAT32_IEEE", b"FLOAT64_IEEE", b"FNC_VALUES"}
IDENTIFIER = re.compile(rb"[A-Za-z_]")


def run(*args):
    result = subprocess.run([VARNEL, *args], capture_output=True, cwd=CORPUS, timeout=300)
    return result.returncode, result.stdout, result.stderr.decode("utf-8", "replace")


def finding_kinds(path):
    code, out, err = run("check", path, "--json")
    if code not in (0, 1):
        return None
    return collections.Counter(f["kind"] for f in json.loads(out)["findings"])


def names(path, config):
    found = set()
    for kind in RENAMED:
        code, out, err = run("list", path, kind, "--config", config)
        found |= set(out.split())
    return {n for n in found if IDENTIFIER.match(n)}


def without_texts(data):
    """The text less A2ML sections, the HEADER, quoted strings and comments."""
    data = re.sub(rb"/begin\s+A2ML\b.*?/end\s+A2ML", b" ", data, flags=re.S)
    data = re.sub(rb"/begin\s+HEADER\b.*?/end\s+HEADER", b" ", data, flags=re.S)
    data = re.sub(rb'"(?:[^"\\]|\\.|"")*"', b" ", data)
    data = re.sub(rb"/\*.*?\*/", b" ", data, flags=re.S)
    return re.sub(rb"//[^\r\n]*", b" ", data)


# Blocks whose quoted texts stay, but for the long identifier (which goes):
# units, formats and formulas, value texts of conversion tables; IF_DATA
# keeps everything in it. Formats, units and linker symbols follow keywords.
KEPT_TEXT_BLOCKS = {b"UNIT", b"COMPU_METHOD", b"FORMULA", b"COMPU_TAB", b"COMPU_VTAB", b"COMPU_VTAB_RANGE"}
KEPT_TEXT_KEYWORDS = {b"FORMAT", b"PHYS_UNIT", b"SYMBOL_LINK"}
WRITTEN_TOKEN = re.compile(rb'"(?:[^"\\]|\\.)*"|\S+')
WORD = re.compile(rb"[A-Za-z_][A-Za-z0-9_.\[\]]*")


def replaced_text_words(data):
    """Words of the quoted texts of a file the scrambler wrote that --texts
    replaces or has no reason to keep."""
    data = re.sub(rb"/begin\s+A2ML\b.*?/end\s+A2ML", b" ", data, flags=re.S)
    words, blocks, previous = set(), [], b""
    for token in WRITTEN_TOKEN.findall(data):
        if previous == b"/begin":
            blocks.append(token)
        elif previous == b"/end":
            blocks.pop()
        elif token.startswith(b'"') and not (blocks and blocks[-1] in KEPT_TEXT_BLOCKS) \
                and b"IF_DATA" not in blocks and previous not in KEPT_TEXT_KEYWORDS:
            for word in WORD.findall(token):
                words |= {word, word.rstrip(b".")}
        previous = token
    return words


def unrenamed_names(data):
    """Names (item 0) of blocks of the kinds that keep their names."""
    return {m.group(2) for m in re.finditer(rb"/begin\s+(\w+)\s+(\S+)", without_texts(data))
            if m.group(1).decode() not in RENAMED_BLOCKS}


def check_file(path, tmp, config):
    problems = []
    before = finding_kinds(path)
    if before is None:
        return [f"{path}: check of the input failed"]
    base = os.path.join(tmp, re.sub(r"\W", "_", path))

    scrambled = base + ".scrambled.a2l"
    code, out, err = run("scramble", path, scrambled)
    if code != 0:
        return [f"{path}: scramble exited {code}: {err.strip()}"]
    after = finding_kinds(scrambled)
    if after != before:
        problems.append(f"{path}: scrambled file finds {dict(after or {})}, its input {dict(before)}")
    with open(os.path.join(CORPUS, path), "rb") as f:
        allowed = unrenamed_names(f.read()) | KEYWORDS
    with open(scrambled, "rb") as f:
        tokens = set(without_texts(f.read()).split())
    left = sorted((names(path, config) & tokens) - allowed)
    if left:
        problems.append(f"{path}: scrambled file still names {[n.decode('latin-1') for n in left[:10]]}")

    neutral = base + ".neutral.a2l"
    code, out, err = run("scramble", "--texts", path, neutral)
    if code != 0:
        return problems + [f"{path}: scramble --texts exited {code}: {err.strip()}"]
    if finding_kinds(neutral) != after:
        problems.append(f"{path}: scrambled file with neutral texts finds {dict(finding_kinds(neutral) or {})}, "
                        f"without {dict(after or {})}")
    with open(neutral, "rb") as f:
        data = f.read()
    left = sorted((names(path, config) & (replaced_text_words(data) | set(without_texts(data).split()))) - allowed)
    if left:
        problems.append(f"{path}: scrambled file with neutral texts still names "
                        f"{[n.decode('latin-1') for n in left[:10]]}")

    kept = {}
    for kind in ("measurement", "characteristic", "axis_pts"):
        code, out, err = run("list", path, kind, "--config", config)
        kept[kind] = out.split(b"\n")[0].decode("latin-1") if out else ""
    reduced = base + ".reduced.a2l"
    characteristics = ",".join(n for n in (kept["characteristic"], kept["axis_pts"]) if n)
    lists = (["-M", kept["measurement"]] if kept["measurement"] else []) + (
        ["--characteristics", characteristics] if characteristics else [])
    if not lists:
        return problems
    code, out, err = run("reduce", path, reduced, *lists)
    if code != 0:
        return problems + [f"{path}: reduce exited {code}: {err.strip()}"]
    after = finding_kinds(reduced)
    if after is None or any(after[k] > before[k] for k in after):
        problems.append(f"{path}: reduced file finds {dict(after or {})}, its input {dict(before)}")
    return problems


def main():
    files = [path for path, result in top_level_files(CORPUS) if result == 0]
    with tempfile.TemporaryDirectory() as tmp:
        config = os.path.join(tmp, "reader.cfg")
        with open(config, "w") as f:
            f.write("/begin READERCFG /begin A2LPARSERCFG USE_MEASUREMENT_ARRAYS 0 /end A2LPARSERCFG /end READERCFG\n")
        return check_all(files, lambda p: check_file(p, tmp, config), "corpus files scrambled and reduced")


if __name__ == "__main__":
    sys.exit(main())
