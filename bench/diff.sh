#!/usr/bin/env bash
# Time and peak memory of "varnel diff" and "varnel merge" (GNU time) on two
# generated 100 MB files.
# Usage: bench/diff.sh [BUILD_DIR]   (default build/release)
# Files: bench/data/gen100.a2l (generated when missing) and
# bench/data/gen100_changed.a2l, the same with every 100th ECU_ADDRESS moved,
# every 500th measurement removed and 1000 measurements added (written when
# missing); the merge writes bench/data/gen100_merged.a2l.
set -euo pipefail
cd "$(dirname "$0")/.."
varnel="${1:-build/release}/cli/varnel"
data=bench/data
[ -f $data/gen100.a2l ] || python3 bench/gen_a2l.py --size 100M -o $data/gen100.a2l
[ -f $data/gen100_changed.a2l ] || python3 - $data/gen100.a2l $data/gen100_changed.a2l <<'PY'
import re, sys
text = open(sys.argv[1], "rb").read()
seen = {"address": 0, "measurement": 0}
def address(m):
    seen["address"] += 1
    if seen["address"] % 100:
        return m.group(0)
    return b"ECU_ADDRESS 0x%08X" % (int(m.group(1), 16) + 0x100)
def measurement(m):
    seen["measurement"] += 1
    return b"" if seen["measurement"] % 500 == 0 else m.group(0)
text = re.sub(rb"ECU_ADDRESS 0x([0-9A-Fa-f]+)", address, text)
text = re.sub(rb"    /begin MEASUREMENT .*?/end MEASUREMENT\r\n", measurement, text, flags=re.S)
added = b"".join(b'    /begin MEASUREMENT benchAdded%d "added" UWORD NO_COMPU_METHOD 0 0 0 65535\r\n'
                 b"      ECU_ADDRESS 0x%08X\r\n    /end MEASUREMENT\r\n" % (i, 0x7F000000 + 2 * i) for i in range(1000))
cut = text.rindex(b"  /end MODULE")
open(sys.argv[2], "wb").write(text[:cut] + added + text[cut:])
PY
measure() {
  local label=$1
  shift
  /usr/bin/time -o /tmp/varnel_bench.$$ -f "%e s  %M KB" "$varnel" "$@" >/tmp/varnel_bench_out.$$ 2>/dev/null || true
  printf '%-40s %s   (%s)\n' "$label" "$(tail -1 /tmp/varnel_bench.$$)" "$(tail -1 /tmp/varnel_bench_out.$$)"
}
measure "diff gen100.a2l gen100_changed.a2l" diff $data/gen100.a2l $data/gen100_changed.a2l
measure "merge gen100.a2l gen100_changed.a2l" merge $data/gen100.a2l $data/gen100_changed.a2l -o $data/gen100_merged.a2l
rm -f /tmp/varnel_bench.$$ /tmp/varnel_bench_out.$$
