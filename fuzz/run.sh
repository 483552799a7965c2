#!/usr/bin/env bash
# Builds the fuzz targets and runs them side by side for SECONDS (default 60). Fails when a
# target finds a crash, a leak, undefined behaviour, a timeout or a broken
# invariant; the input is kept under build/fuzz/findings/.
#   bash fuzz/run.sh 60      # CI
#   bash fuzz/run.sh 3600    # a longer run; the corpus in build/fuzz/corpus grows
set -uo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
root="$PWD"
bash fuzz/build.sh >/dev/null || { echo "fuzz/run.sh: build failed" >&2; bash fuzz/build.sh; exit 1; }

out="$root/build/fuzz"
mkdir -p "$out/findings" "$out/work"
# A small file for relative /include directives of buffer inputs.
printf '/begin MEASUREMENT inc_meas "" UBYTE NO_COMPU_METHOD 0 0 0 255 /end MEASUREMENT\n' >"$out/work/inc.a2l"

seeds=("$root/tests/data")
[ -d "$root/../shared/corpus" ] && seeds+=("$root/../shared/corpus")

# The ELF target's seeds: the test program compiled for each target whose
# compiler is installed, small (4 KiB pages), with and without DWARF.
elf_seeds="$out/elf_seeds"
mkdir -p "$elf_seeds"
for build in "gcc -gdwarf-5 -no-pie" "arm-none-eabi-gcc -gdwarf-4" "powerpc-linux-gnu-gcc -gdwarf-3"; do
  cc=${build%% *}
  command -v "$cc" >/dev/null || continue
  $build -g -O0 -ffreestanding -nostdlib -Wl,--entry=0 -Wl,-z,max-page-size=4096 -Wl,-z,noseparate-code \
    -o "$elf_seeds/$cc" "$root/tests/elf/variables.c" 2>/dev/null || continue
  objcopy --strip-debug "$elf_seeds/$cc" "$elf_seeds/$cc-nodebug" 2>/dev/null || true
done

# The targets run side by side (each in a scratch folder of its own); their
# results are reported in order once all have ended.
targets=(fuzz_load fuzz_roundtrip fuzz_tools fuzz_elf)
pids=()
for target in "${targets[@]}"; do
  corpus="$out/corpus/$target"
  mkdir -p "$corpus"
  if [ "$target" = fuzz_elf ]; then
    inputs=(-max_len="${FUZZ_ELF_MAX_LEN:-32768}" "$corpus" "$elf_seeds")
  else
    inputs=(-max_len="${FUZZ_MAX_LEN:-16384}" -dict="$root/fuzz/a2l.dict" "$corpus" "${seeds[@]}")
  fi
  (cd "$out/work" && "$out/$target" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=3072 \
    -close_fd_mask=1 -print_final_stats=1 -artifact_prefix="$out/findings/$target-" "${inputs[@]}") \
    >"$out/$target.log" 2>&1 &
  pids+=($!)
done
status=0
for i in "${!targets[@]}"; do
  target=${targets[$i]}
  corpus="$out/corpus/$target"
  log="$out/$target.log"
  wait "${pids[$i]}"
  rc=$?
  runs=$(grep -o 'Done [0-9]* runs in [0-9]* second' "$log" | tail -1)
  cov=$(grep -E '^#[0-9]+' "$log" | tail -1 | grep -o 'cov: [0-9]* ft: [0-9]*')
  if [ $rc -eq 0 ]; then
    echo "$target: ok, ${runs:-no summary}, ${cov:-}, corpus $(ls "$corpus" | wc -l) inputs"
  else
    status=1
    echo "$target: FINDING (exit $rc), log $log"
    grep -E 'ERROR|finding|SUMMARY|Test unit written|artifact' "$log" | head -20
  fi
done
[ $status -eq 0 ] || echo "Reproduce with build/fuzz/<target> <file>; once fixed, add the input under tests/data/regress/."
exit $status
