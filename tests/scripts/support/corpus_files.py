"""The corpus's list of top-level files, and running a check over them.

TOPLEVEL.txt holds a path, a tab and the load result, one a line; '#' lines
are comments.
"""

import concurrent.futures
import os


def top_level_files(corpus):
    """(path, expected load result) of every top-level file, in list order."""
    files = []
    with open(os.path.join(corpus, "TOPLEVEL.txt"), encoding="utf-8") as f:
        for line in f:
            if not line.strip() or line.startswith("#"):
                continue
            path, result = line.rstrip("\n").split("\t")[:2]
            files.append((path, int(result)))
    return files


def check_all(paths, check, summary):
    """Runs check(path) -> [problem, ...] over paths, four at a time; prints
    the problems and the summary ("N <summary>, M problems"); the exit status."""
    problems = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=min(4, os.cpu_count() or 1)) as pool:
        for found in pool.map(check, paths):
            problems += found
    for problem in problems:
        print(problem)
    print(f"{len(paths)} {summary}, {len(problems)} problems")
    return 1 if problems else 0
