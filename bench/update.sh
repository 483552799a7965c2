#!/usr/bin/env bash
# Time and peak memory of "varnel update" (GNU time) on a program of 100 000
# variables and an A2L file of 100 000 objects naming them, every address 0.
# Usage: bench/update.sh [BUILD_DIR]   (default build/release)
# Files: bench/data/update100k.c and its ELF (gcc -g; built when missing), and
# bench/data/update100k.a2l (written when missing); the output goes to
# bench/data/update100k_out.a2l.
set -euo pipefail
cd "$(dirname "$0")/.."
varnel="${1:-build/release}/cli/varnel"
data=bench/data
mkdir -p $data
# Variable i: a struct (i % 4 == 0), an array (1), a double (2) or an int (3);
# object i names it, a member or an element of it.
[ -f $data/update100k.c ] && [ -f $data/update100k.a2l ] || python3 - $data/update100k.c $data/update100k.a2l <<'PY'
import sys
count = 100000
with open(sys.argv[1], "w") as c:
    c.write("#include <stdint.h>\n"
            "struct Part { uint8_t id; struct { float gain; int16_t map[4][8]; } in; uint32_t flags : 5; };\n")
    for i in range(count):
        c.write(("struct Part s%d;\n", "uint16_t a%d[16];\n", "double v%d;\n", "int32_t v%d;\n")[i % 4] % i)
widths = ("0x0", "0x00000000", "0X0000", "0")
with open(sys.argv[2], "w", newline="\r\n") as a2l:
    a2l.write('ASAP2_VERSION 1 71\n/begin PROJECT Bench ""\n  /begin MODULE Ecu ""\n'
              "    /begin RECORD_LAYOUT RL_U16 FNC_VALUES 1 UWORD ROW_DIR DIRECT /end RECORD_LAYOUT\n"
              "    /begin RECORD_LAYOUT RL_F64 FNC_VALUES 1 FLOAT64_IEEE ROW_DIR DIRECT /end RECORD_LAYOUT\n")
    for i in range(count):
        address = widths[i % 7 % 4]
        kind = i % 4
        if kind == 0:
            member, datatype = (("in.gain", "FLOAT32_IEEE -1e6 1e6"), ("in.map[2][5]", "SWORD -100 100"),
                                ("id", "UBYTE 0 255"))[i // 4 % 3]
            datatype, low, high = datatype.split()
            a2l.write('    /begin MEASUREMENT s%d.%s "member" %s NO_COMPU_METHOD 0 0 %s %s\n'
                      "      ECU_ADDRESS %s\n    /end MEASUREMENT\n" % (i, member, datatype, low, high, address))
        elif kind == 1 and i // 4 % 2:
            a2l.write('    /begin CHARACTERISTIC a%d "array" VAL_BLK %s RL_U16 0 NO_COMPU_METHOD 0 65535 MATRIX_DIM 16'
                      " /end CHARACTERISTIC\n" % (i, address))
        elif kind == 1:
            name = ("a%d[7]", "a%d._3_")[i // 8 % 2] % i
            a2l.write('    /begin MEASUREMENT %s "element" UWORD NO_COMPU_METHOD 0 0 0 65535 ECU_ADDRESS %s'
                      " /end MEASUREMENT\n" % (name, address))
        elif kind == 2:
            a2l.write('    /begin CHARACTERISTIC v%d "" VALUE %s RL_F64 0 NO_COMPU_METHOD -1e6 1e6 /end CHARACTERISTIC\n'
                      % (i, address))
        else:
            a2l.write('    /begin MEASUREMENT v%d "" SLONG NO_COMPU_METHOD 0 0 -1000 1000 ECU_ADDRESS %s'
                      " /end MEASUREMENT\n" % (i, address))
    a2l.write("  /end MODULE\n/end PROJECT\n")
PY
[ -f $data/update100k.elf ] || gcc -g -O0 -no-pie -nostdlib -Wl,--entry=0 -o $data/update100k.elf $data/update100k.c
out=$data/update100k_out.a2l
/usr/bin/time -f "%e s  %M KB" "$varnel" update $data/update100k.a2l $data/update100k.elf -o $out \
  >/tmp/varnel_bench_out.$$ 2>/tmp/varnel_bench.$$ || true
grep -qx "100000 updated, 0 unchanged, 0 not found" /tmp/varnel_bench_out.$$ ||
  { echo "unexpected result:"; head -5 /tmp/varnel_bench_out.$$ /tmp/varnel_bench.$$; } >&2
printf '%-40s %s\n' "update update100k.a2l (100 000 objects)" "$(tail -1 /tmp/varnel_bench.$$)"
rm -f /tmp/varnel_bench.$$ /tmp/varnel_bench_out.$$
