"""varnel on every top-level file of the corpus: no crash, and JSON that parses.

Usage: cli_corpus_test.py BUILD_DIR CORPUS_DIR
Runs info (JSON and text), check (JSON, and SARIF validated against the
schema the tests carry), xcp and ccp, and list and show for one object of
several kinds of each file. Exit statuses must be those the program documents (0 to 3); a
crash or a sanitizer report shows up as another status.
"""

import json
import os
import subprocess
import sys

import jsonschema

from support.corpus_files import check_all, top_level_files

BUILD = os.path.abspath(sys.argv[1])
CORPUS = os.path.abspath(sys.argv[2])
VARNEL = os.path.join(BUILD, "cli", "varnel")
with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "cli",
                       "sarif-2.1.0-results.schema.json")) as schema_file:
    SARIF_SCHEMA = json.load(schema_file)


def run(*args):
    result = subprocess.run([VARNEL, *args], capture_output=True, cwd=CORPUS, timeout=300)
    return result.returncode, result.stdout, result.stderr.decode("utf-8", "replace")


def check_file(path):
    """Problems found for one corpus file, as texts."""
    problems = []

    def expect(args, allowed, as_json):
        code, out, err = run(*args)
        if code not in allowed:
            problems.append(f"{' '.join(args)}: exit status {code}: {err.strip()[-400:]}")
            return None
        if not as_json:
            return out
        try:
            return json.loads(out.decode("utf-8"))
        except (UnicodeDecodeError, json.JSONDecodeError) as error:
            problems.append(f"{' '.join(args)}: no valid JSON: {error}")
            return None

    info = expect(["info", path, "--json"], (0, 3), True)
    if info is not None and ("error" in info) != ("modules" not in info):
        problems.append(f"info {path}: neither modules nor an error in the JSON")
    expect(["info", path], (0, 3), False)
    report = expect(["check", path, "--json"], (0, 1, 3), True)
    if report is not None:
        findings = report.get("findings", [])
        if report.get("clean") != (not findings) or any("message" not in f or "file" not in f for f in findings):
            problems.append(f"check {path}: inconsistent findings")
    log = expect(["check", path, "--format", "sarif"], (0, 1, 3), True)
    if log is not None:
        errors = list(jsonschema.Draft4Validator(SARIF_SCHEMA, format_checker=jsonschema.FormatChecker()).iter_errors(log))
        if errors:
            problems.append(f"check {path} --format sarif: {errors[0].message} at {list(errors[0].absolute_path)}")
        elif report is not None and len(log["runs"][0]["results"]) != len(report.get("findings", [])):
            problems.append(f"check {path}: SARIF and JSON give different numbers of findings")
    if info is None or "modules" not in info:
        return problems
    expect(["xcp", path, "--json"], (0, 1), True)
    expect(["ccp", path, "--json"], (0, 1), True)
    # One object of each kind with the most accessors.
    for kind in ("measurement", "characteristic", "axis_pts", "compu_method"):
        names = expect(["list", path, kind], (0,), False)
        name = (names or b"").split(b"\n")[0]
        if name:
            expect(["show", path, kind, os.fsdecode(name), "--json"], (0,), True)
    return problems


def main():
    return check_all([path for path, _ in top_level_files(CORPUS)], check_file, "corpus files")


if __name__ == "__main__":
    sys.exit(main())
