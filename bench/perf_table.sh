#!/usr/bin/env bash
# The README's performance table, measured in one run on the generated 1 MB,
# 10 MB, 100 MB and 1 GB files (MB: 2^20 bytes), pinned to one core, the
# median of several runs each. Prints the Markdown table on standard output,
# progress on standard error.
#
# Usage: bench/perf_table.sh [BUILD_DIR]   (default build/release; configured
#        and built here when it is not: the benchmarks and the program only)
# Environment:
#   PERF_CORE     the core to pin to (default 13)
#   PERF_RUNS     runs per figure (default 5)
#   PERF_RUNS_1G  runs per figure on the 1 GB file (default 3)
#   PERF_SIZES    the sizes in MB (default "1 10 100 1024"); 1024 is gen1G.a2l
#
# What is measured, per file (bench/data/gen<size>.a2l, generated when missing):
# - varnel_bench (Google Benchmark): the syntax tree from the file and from
#   a buffer in memory, the peak memory of a load and of a load with its module
#   open (each in a child process, as a multiple of the file size), OpenModule,
#   and the walk that opens every measurement and characteristic;
# - `varnel info FILE` under GNU time: wall time and peak memory;
# - `wc -l FILE` with the file in the page cache: a plain scan of the same bytes.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build/release}
build=${build%/}
core=${PERF_CORE:-13}
runs=${PERF_RUNS:-5}
runs_1g=${PERF_RUNS_1G:-3}
sizes=${PERF_SIZES:-1 10 100 1024}

say() { printf '%s\n' "$*" >&2; }
fail() { say "perf_table: $*"; exit 1; }

for tool in taskset python3 wc; do command -v $tool >/dev/null || fail "$tool is missing"; done
[ -x /usr/bin/time ] || fail "GNU time (/usr/bin/time) is missing: apt-get install time"
taskset -c "$core" true 2>/dev/null || fail "cannot pin to core $core (set PERF_CORE)"

# A build folder of a preset is configured the way scripts/test.sh does it.
if [ ! -f "$build/CMakeCache.txt" ]; then
  preset=$(basename "$build")
  [ "$build" = "build/$preset" ] || fail "$build is not configured (configure it, or name build/<preset>)"
  say "configuring $build"
  # shellcheck disable=SC1091
  source scripts/configure.sh
  configure_preset "$preset"
fi
case $(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$build/CMakeCache.txt") in
  Release | RelWithDebInfo) ;;
  *) say "perf_table: warning: $build is not an optimized build" ;;
esac
grep -q '^VARNEL_BUILD_BENCH:BOOL=ON' "$build/CMakeCache.txt" ||
  fail "$build has the benchmarks off (VARNEL_BUILD_BENCH)"
say "building varnel_bench and varnel in $build"
if ! cmake --build "$build" --target varnel_bench varnel_cli >"$build/perf_table_build.log" 2>&1; then
  tail -20 "$build/perf_table_build.log" >&2
  fail "the build failed (Google Benchmark missing? apt-get install libbenchmark-dev)"
fi
bench=$build/bench/varnel_bench
varnel=$build/cli/varnel

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

name_of() { if [ $(($1 % 1024)) -eq 0 ]; then echo "$(($1 / 1024))G"; else echo "${1}M"; fi; }

# Wall time of a command in ms, pinned (bash's clock, in microseconds); its
# standard output goes to $WALL_OUT (default: nowhere).
wall_ms() {
  local start=$EPOCHREALTIME
  taskset -c "$core" "$@" >"${WALL_OUT:-/dev/null}" || fail "failed: $*"
  local end=$EPOCHREALTIME
  local us=$((${end/[.,]/} - ${start/[.,]/}))
  printf '%d.%03d\n' $((us / 1000)) $((us % 1000))
}

for size in $sizes; do
  file=bench/data/gen$(name_of "$size").a2l
  [ -f "$file" ] || { say "generating $file"; python3 bench/gen_a2l.py -q --size "$(name_of "$size")" -o "$file"; }
  n=$runs
  [ "$size" -ge 1024 ] && n=$runs_1g
  cat "$file" >/dev/null  # into the page cache

  # One process per benchmark: what one leaves in the heap does not slow the next.
  for name in TreeFromFile TreeFromBuffer OpenModule OpenEveryMeasurementAndCharacteristic; do
    say "$file: BM_$name"
    out=$work/bench_${size}_$name
    if ! taskset -c "$core" "$bench" --benchmark_filter="^BM_$name/$size/real_time\$" --benchmark_repetitions="$n" \
        --benchmark_report_aggregates_only=true --benchmark_out="$out.json" --benchmark_out_format=json \
        >"$out.log" 2>&1; then
      cat "$out.log" >&2
      fail "varnel_bench failed on $file"
    fi
  done

  say "$file: varnel info and wc -l"
  taskset -c "$core" "$varnel" info "$file" >/dev/null  # warm-up
  for _ in $(seq "$n"); do
    ms=$(WALL_OUT=$work/info.json wall_ms /usr/bin/time -f %M -o "$work/rss" "$varnel" info --json "$file")
    own=$(python3 -c 'import json, sys; print(json.load(open(sys.argv[1]))["load"]["milliseconds"])' "$work/info.json")
    echo "$size info $ms $(tail -1 "$work/rss") $own" >>"$work/runs"
  done
  for _ in $(seq "$n"); do echo "$size wc $(wall_ms wc -l "$file")" >>"$work/runs"; done
  echo "$size bytes $(stat -L -c %s "$file")" >>"$work/runs"
done

# shellcheck disable=SC2086  # one argument per size
python3 - "$work" "$runs" "$runs_1g" "$core" $sizes <<'PY'
import json, os, statistics, sys

work, runs, runs_1g, core = sys.argv[1:5]
sizes = [int(s) for s in sys.argv[5:]]
MB = 1 << 20

measured = {}  # (size, what) -> [values...]
with open(os.path.join(work, "runs")) as f:
    for line in f:
        size, what, *values = line.split()
        measured.setdefault((int(size), what), []).append([float(v) for v in values])

def median(size, what, column=0):
    return statistics.median(v[column] for v in measured[(size, what)])

bench = {}  # (size, benchmark) -> median aggregate
for name in sorted(n for n in os.listdir(work) if n.startswith("bench_") and n.endswith(".json")):
    with open(os.path.join(work, name)) as f:
        for b in json.load(f)["benchmarks"]:
            if b.get("error_occurred"):
                sys.exit(f"perf_table: {b['run_name']}: {b.get('error_message')}")
            # A single run has no aggregates: it is its own median.
            if b.get("aggregate_name") == "median" or b.get("repetitions") == 1:
                assert b["time_unit"] == "ms"
                benchmark, size = b["run_name"].split("/")[:2]
                bench[(int(size), benchmark)] = b

for size in sizes:
    for name in ("BM_TreeFromFile", "BM_TreeFromBuffer", "BM_OpenModule", "BM_OpenEveryMeasurementAndCharacteristic"):
        if (size, name) not in bench:
            sys.exit(f"perf_table: no median of {name}/{size} in the output of varnel_bench")

def g(x):
    """Three significant digits, no exponent."""
    if x >= 100:
        return f"{x:.0f}"
    return f"{x:.3g}"

def ms(x):
    if x >= 1000:
        return f"{g(x / 1000)} s"
    return f"{g(x)} ms" if x >= 0.1 else f"{g(x * 1000)} µs"

def size_text(bytes):
    return f"{g(bytes / (1 << 30))} GB" if bytes >= 1 << 30 else f"{g(bytes / MB)} MB"

rows = []
def row(what, cell):
    rows.append([what] + [cell(s) for s in sizes])

def mb(size):
    return median(size, "bytes") / MB

def load_ms(size):
    return bench[(size, "BM_TreeFromFile")]["real_time"]

def rate(name):
    def cell(size):
        t = bench[(size, name)]["real_time"]
        return f"{g(mb(size) / t * 1000)} MB/s, {g(t / mb(size))} ms/MB"
    return cell

def timed(name):
    def cell(size):
        t = bench[(size, name)]["real_time"]
        per_mb = t / mb(size)
        per_mb_text = f"{g(per_mb)} ms/MB" if per_mb >= 0.01 else f"{g(per_mb * 1000)} µs/MB"
        ratio = t / load_ms(size)
        ratio_text = f"{g(ratio)} × load" if ratio >= 0.001 else "< 0.001 × load"
        return f"{ms(t)}, {per_mb_text}, {ratio_text}"
    return cell

row("syntax tree from the file", rate("BM_TreeFromFile"))
row("syntax tree from a memory buffer", rate("BM_TreeFromBuffer"))
row("CPU of a load from the file: user / system",
    lambda s: f"{g(bench[(s, 'BM_TreeFromFile')]['user_ms_per_MB'])} / "
              f"{g(bench[(s, 'BM_TreeFromFile')]['system_ms_per_MB'])} ms/MB")
row("the first load in a fresh process",
    lambda s: f"{ms(bench[(s, 'BM_TreeFromFile')]['first_load_s'] * 1000)}, "
              f"{g(bench[(s, 'BM_TreeFromFile')]['first_load_s'] * 1000 / mb(s))} ms/MB")
row("peak memory of a load", lambda s: f"{g(bench[(s, 'BM_TreeFromFile')]['peak_x_file'])} × file")
row("peak memory of a load and `OpenModule`",
    lambda s: f"{g(bench[(s, 'BM_TreeFromFile')]['peak_open_x_file'])} × file")
row("`OpenModule` (name index of fifteen kinds)", timed("BM_OpenModule"))
row("open every measurement and characteristic, read type, address, conversion",
    timed("BM_OpenEveryMeasurementAndCharacteristic"))
row("`varnel info` (GNU time: wall, × the load it reports, × load, peak memory)",
    lambda s: f"{ms(median(s, 'info'))}, {g(median(s, 'info') / median(s, 'info', 2))} × its load, "
              f"{g(median(s, 'info') / load_ms(s))} × load, {size_text(median(s, 'info', 1) * 1024)}")
row("`wc -l`, file cached (a plain scan of the bytes)",
    lambda s: f"{ms(median(s, 'wc'))}; load {g(load_ms(s) / median(s, 'wc'))} × that")

def label(size):
    return f"{size // 1024} GB" if size % 1024 == 0 else f"{size} MB"

print(f"| What | {' | '.join(label(s) + ' file' for s in sizes)} |")
print("|---" * (len(sizes) + 1) + "|")
for r in rows:
    print("| " + " | ".join(r) + " |")
print()
counts = f"{runs} run{'s' if runs != '1' else ''}" + (f", {runs_1g} on 1 GB" if any(s >= 1024 for s in sizes) else "")
print(f"Median of {counts}, pinned to core {core}; MB = 2^20 bytes; load = the syntax tree from the file.")
PY
