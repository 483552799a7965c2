#!/usr/bin/env bash
# Time and peak memory of "varnel check" next to "varnel info" (GNU time).
# Usage: bench/cli_check.sh [BUILD_DIR]   (default build/release)
# Files: bench/data/gen100.a2l (generated when missing), the same with one
# finding (so that check places it with its one pass over the text), and
# deeply nested IF_DATA blocks (a load that fails and is described by the scan).
set -euo pipefail
cd "$(dirname "$0")/.."
varnel="${1:-build/release}/cli/varnel"
data=bench/data
[ -f $data/gen100.a2l ] || python3 bench/gen_a2l.py --size 100M -o $data/gen100.a2l
[ -f $data/gen100_finding.a2l ] || python3 - $data/gen100.a2l $data/gen100_finding.a2l <<'PY'
import sys
text = open(sys.argv[1], "rb").read()
cut = text.rindex(b"/end MODULE")
extra = b'/begin MEASUREMENT benchOrphan "" UWORD CM_DoesNotExist 1 0 0 1\r\n/end MEASUREMENT\r\n'
open(sys.argv[2], "wb").write(text[:cut] + extra + text[cut:])
PY
measure() {
  /usr/bin/time -f "%e s  %M KB" "$varnel" "$@" >/dev/null 2>/tmp/varnel_bench.$$ || true
  printf '%-40s %s\n' "$*" "$(tail -1 /tmp/varnel_bench.$$)"
}
for file in $data/gen100.a2l $data/gen100_finding.a2l; do
  measure info "$file"
  measure check "$file"
done
for depth in 25000 50000 100000 200000; do
  [ -f $data/nested$depth.a2l ] || python3 bench/nested_a2l.py $depth $data/nested$depth.a2l
  measure check $data/nested$depth.a2l
done
rm -f /tmp/varnel_bench.$$
