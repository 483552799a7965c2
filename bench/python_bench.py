#!/usr/bin/env python3
"""The Python package on the generated 100 MB file, next to the C++ load.

Usage: PYTHON bench/python_bench.py [--file FILE] [--runs N] [--build BUILD_DIR]
PYTHON is an interpreter with the package installed (see the README's Python
section); the file is generated with bench/gen_a2l.py when it is missing.

Every run is a fresh process, on both sides, with the file in the page cache
(one untimed load first):
- the C++ load: `varnel info FILE --json`, whose load.milliseconds is the
  time of the library's load call alone (process start, the module and the
  output are not in it; from its build folder the program reads no reader
  configuration, the package reads the one it ships);
- the Python load: the time of `varnel.load(FILE)` in a fresh interpreter
  (the two taken in turn);
- the walk: after the loads, in fresh interpreters again, every measurement
  of the first module read for its name, ecu_address, datatype and
  conversion name (the load before it is not timed).
Prints one line per figure: the medians of the runs and the ratio of the two
loads (targets: at most 1.2, and under 3 s for the walk).
"""

import argparse
import json
import os
import statistics
import subprocess
import sys
from pathlib import Path

SOURCE = Path(__file__).resolve().parent.parent

RUN = r"""
import sys, time, varnel
start = time.perf_counter()
db = varnel.load(sys.argv[1])
loaded = time.perf_counter()
count = 0
if sys.argv[2] == "walk":
    for meas in db.module().measurements.values():
        conversion = meas.conversion
        fields = (meas.name, meas.ecu_address, meas.datatype, conversion.name if conversion is not None else None)
        count += 1
walked = time.perf_counter()
print(loaded - start, walked - loaded, count)
"""


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--file", type=Path, default=SOURCE / "bench" / "data" / "gen100.a2l")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--build", type=Path,
                        default=Path(os.environ.get("VARNEL_BUILD_DIR") or SOURCE / "build" / "release"))
    args = parser.parse_args()
    program = args.build / "cli" / "varnel"
    if not os.access(program, os.X_OK):
        sys.exit(f"{program} is not built: build the release preset first (or give --build)")
    if not args.file.exists():
        print(f"generating {args.file} ...", file=sys.stderr)
        subprocess.run([sys.executable, SOURCE / "bench" / "gen_a2l.py", "-q", "--size", "100M", "-o", args.file],
                       check=True)

    def cpp_load():
        out = subprocess.run([program, "info", args.file, "--json"], capture_output=True, check=True).stdout
        return json.loads(out)["load"]["milliseconds"] / 1000

    def python_run(what):
        out = subprocess.run([sys.executable, "-c", RUN, args.file, what], capture_output=True, text=True,
                             check=True)
        load, walk, count = out.stdout.split()
        return float(load), float(walk), int(count)

    cpp_load()  # the file into the page cache
    cpp, python = [], []
    for _ in range(args.runs):  # in turn, so that a slower stretch of the machine falls on both
        cpp.append(cpp_load())
        python.append(python_run("load")[0])
    cpp_s, python_s = statistics.median(cpp), statistics.median(python)
    print(f"file: {args.file} ({args.file.stat().st_size / 2**20:.0f} MiB)", flush=True)
    print(f"C++ load (varnel info --json, load.milliseconds): {cpp_s:.3f} s, median of {args.runs}")
    print(f"Python varnel.load: {python_s:.3f} s, median of {args.runs}")
    print(f"Python / C++ load: {python_s / cpp_s:.2f} (target <= 1.2)", flush=True)
    walks = [python_run("walk")[1:] for _ in range(args.runs)]
    print(f"walk of {walks[0][1]} measurements (name, ecu_address, datatype, conversion name): "
          f"{statistics.median(w for w, _ in walks):.2f} s, median of {args.runs} (target < 3 s)")


if __name__ == "__main__":
    main()
