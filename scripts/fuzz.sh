#!/bin/bash
# Runs the libFuzzer targets: scripts/fuzz.sh [-j JOBS] [MINUTES] [TARGET...]
#
# Builds the targets with clang, libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer in
# build/fuzz, then runs each for MINUTES (default 10), JOBS at a time (default: all cores).
# TARGETs are names such as qrcode_bitstream or qrcode_bitstream_fuzzer; default: all of them.
# Grown corpora live outside the repository, in $BARVIK_FUZZ_CACHE (default
# ~/.cache/barvik-fuzz/<target>), and start from the seeds in fuzz/seeds/<target>. A crash (or a
# timeout that repeats when the input runs alone, $BARVIK_FUZZ_TIMEOUT seconds, default 60) is
# minimised and saved to fuzz/regressions/<target>/, where the replay tests pick it up. Prints
# executions, executions per second, coverage (cov) and features (ft) per target, and appends
# each run to $BARVIK_FUZZ_CACHE/log.tsv, which adds up the CPU time every target has had.
# Runs take long: the whole script is one block, read before it starts, so editing or checking
# out another version of this file meanwhile cannot change a run under way.
{
set -euo pipefail
cd "$(dirname "$0")/.."

JOBS=$(nproc 2>/dev/null || echo 2)
if [ "${1:-}" = "-j" ]; then
  JOBS=$2
  shift 2
fi
MINUTES=10
if [[ "${1:-}" =~ ^[0-9]+([.][0-9]+)?$ ]]; then
  MINUTES=$1
  shift
fi
SECONDS_EACH=$(awk -v m="$MINUTES" 'BEGIN { s = int(m * 60); print (s < 1 ? 1 : s) }')
CACHE=${BARVIK_FUZZ_CACHE:-$HOME/.cache/barvik-fuzz}
# Seconds of wall-clock time one input may take before it counts as a hang; generous, because
# these runs are meant to be niced on a shared machine.
TIMEOUT=${BARVIK_FUZZ_TIMEOUT:-60}
BUILD=build/fuzz

CC=clang CXX=clang++ cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_CXX_FLAGS_RELEASE="-O1 -gline-tables-only" -DBARVIK_FUZZ=ON -DBARVIK_BUILD_TESTS=OFF \
  -DBARVIK_BUILD_TOOLS=OFF -DBARVIK_INSTALL=OFF >/dev/null

TARGETS=()
for name in "$@"; do
  name=${name%_fuzzer}
  if [ ! -f "fuzz/${name}_fuzzer.cpp" ]; then
    echo "no fuzz target $name" >&2
    exit 2
  fi
  TARGETS+=("$name")
done
if [ ${#TARGETS[@]} -eq 0 ]; then
  for source in fuzz/*_fuzzer.cpp; do
    name=$(basename "$source" .cpp)
    TARGETS+=("${name%_fuzzer}")
  done
fi
cmake --build "$BUILD" -j "$JOBS" --target "${TARGETS[@]/%/_fuzzer}"

# The longest input each target needs: the largest symbol's module matrix, or the largest image
# (256 x 512 grey pixels, or packed bits) of the shared image framing.
max_len() {
  case $1 in
    qrcode_bitstream) echo 4000 ;;    # version 40: 177 x 177 modules
    datamatrix) echo 2700 ;;          # 144 x 144 modules
    aztec) echo 3000 ;;               # 32 layers: 151 x 151 modules
    aztec_roundtrip | aztec_highlevel) echo 8200 ;;
    datamatrix_roundtrip | qrcode_roundtrip) echo 3300 ;;
    pdf417_roundtrip) echo 700 ;;
    pdf417_bitstream | pdf417_ec) echo 2100 ;; # 928 codewords, two bytes each
    maxicode_decoder) echo 200 ;;
    datamatrix_detector | aztec_detector) echo 16400 ;; # 256 x 512 packed pixels
    decode | qrcode | pdf417 | maxicode | aztec_image | datamatrix_image) echo 131100 ;; # 256 x 512 grey pixels
    image_file) echo 65536 ;;         # PNG, JPEG or PNM files of up to 2^18 pixels
    *) echo 4096 ;;
  esac
}

# One line per target from libFuzzer's closing statistics. exec/s counts the whole run, loading
# the corpus included; after-load is the rate once the corpus is in, which is what mutation gets;
# exec/cpu-s is executions per CPU second (on a shared machine only that compares). Every run is
# also appended to $CACHE/log.tsv, so the CPU time each target has been fuzzed adds up across runs.
# Taken as soon as a run ends, before another run of the same target can reuse its log.
summary() {
  local name=$1 log=$CACHE/logs/$1.log
  local execs rate last cov ft cpu after perCpu files findings
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
  last=$(grep -E '^#[0-9]+.*cov: ' "$log" | tail -1 || true)
  cov=$(sed -n 's/.*cov: \([0-9]*\).*/\1/p' <<<"$last")
  ft=$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$last")
  cpu=$(awk 'END { printf "%d", $1 + $2 }' "$CACHE/logs/$name.cpu" 2>/dev/null || echo 0)
  perCpu=$(awk -v e="${execs:-0}" -v c="${cpu:-0}" 'BEGIN { print (c > 0 ? int(e / c) : "?") }')
  # libFuzzer's exec/s is runs / whole seconds since the start, so the INITED line dates the end
  # of loading and the Done line the end of the run.
  after=$(awk '/^#[0-9]+\tINITED / { n = substr($1, 2); for (i = 1; i < NF; ++i) if ($i == "exec/s:") r = $(i + 1)
                                     initRuns = n; initTime = (r > 0 ? n / r : 0) }
               /^Done [0-9]+ runs in / { doneRuns = $2; doneTime = $5 }
               END { t = doneTime - initTime; print (doneRuns > 0 && t > 0 ? int((doneRuns - initRuns) / t) : "?") }' "$log")
  files=$(find "$CACHE/$name" -type f | wc -l)
  findings=$( (find "fuzz/regressions/$name" -type f -newer "$log" 2>/dev/null || true) | wc -l)
  printf '%-22s %11s %8s %9s %11s %7s %7s %7s %7s %s\n' "$name" "${execs:-?}" "${rate:-?}" "$after" "$perCpu" \
    "${cpu:-?}" "${cov:-?}" "${ft:-?}" "$files" "$findings"
  printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n' "$(date -u +%FT%TZ)" "$name" "$SECONDS_EACH" "${cpu:-0}" \
    "${execs:-0}" "$after" "$perCpu" "${cov:-?}" "${ft:-?}" "$files" "$findings" >>"$CACHE/log.tsv"
}

run_one() {
  local name=$1 target=${1}_fuzzer
  local corpus=$CACHE/$name artifacts=$CACHE/artifacts/$name log=$CACHE/logs/$name.log
  mkdir -p "$corpus" "$artifacts" "$(dirname "$log")"
  local args=(-max_total_time="$SECONDS_EACH" -len_control=0 -max_len="$(max_len "$name")" -timeout="$TIMEOUT"
              -rss_limit_mb=2560 -print_final_stats=1 -artifact_prefix="$artifacts/")
  [ -f "fuzz/dicts/$name.dict" ] && args+=(-dict="fuzz/dicts/$name.dict")
  local seeds=()
  [ -d "fuzz/seeds/$name" ] && seeds=("fuzz/seeds/$name")
  # The grown corpus comes first: libFuzzer adds new inputs to the first directory only.
  # CPU seconds besides libFuzzer's wall-clock rate: on a shared machine only they compare.
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    /usr/bin/time -f '%U %S' -o "$CACHE/logs/$name.cpu" \
    "$BUILD/fuzz/$target" "${args[@]}" "$corpus" "${seeds[@]}" >"$log" 2>&1 || true

  # Keep each finding, minimised, as a replay input.
  local crash base kept
  for crash in "$artifacts"/crash-* "$artifacts"/leak-* "$artifacts"/timeout-* "$artifacts"/oom-*; do
    [ -f "$crash" ] || continue
    base=$(basename "$crash")
    # The timeout is wall-clock time, which a niced run on a busy machine can pass without any
    # hang: a timeout counts only if the input alone takes that long again.
    if [[ $base == timeout-* ]] && timeout "$TIMEOUT" "$BUILD/fuzz/$target" "$crash" >/dev/null 2>&1; then
      mv "$crash" "$artifacts/slow-${base#timeout-}"
      echo "$name: $base ran through alone within ${TIMEOUT}s; kept aside as $artifacts/slow-${base#timeout-}" >&2
      continue
    fi
    kept=fuzz/regressions/$name/$base
    mkdir -p "fuzz/regressions/$name"
    # The minimiser runs the input -runs times per attempt until it fails, so bound it in time too.
    timeout 900 "$BUILD/fuzz/$target" -minimize_crash=1 -runs=2000 -timeout="$TIMEOUT" -rss_limit_mb=2560 \
      -exact_artifact_path="$kept" "$crash" >>"$CACHE/logs/$name.minimise.log" 2>&1 || true
    [ -f "$kept" ] || cp "$crash" "$kept"
    mv "$crash" "$artifacts/reported-$base"
    echo "$name: finding saved as $kept" >&2
  done
  summary "$name" >"$CACHE/logs/$name.summary"
}
export -f run_one max_len summary
export BUILD CACHE SECONDS_EACH TIMEOUT

[ -f "$CACHE/log.tsv" ] || printf 'date\ttarget\tseconds\tcpu_s\texecutions\texec_s_after_load\texec_cpu_s\tcov\tft\tcorpus\tfindings\n' \
  >"$CACHE/log.tsv"
printf '%s\n' "${TARGETS[@]}" | xargs -P "$JOBS" -I{} bash -c 'run_one {}'

printf '%-22s %11s %8s %9s %11s %7s %7s %7s %7s %s\n' target executions exec/s after-load exec/cpu-s cpu-s cov ft \
  corpus findings
total=0
for name in "${TARGETS[@]}"; do
  cat "$CACHE/logs/$name.summary"
  total=$((total + $(awk '{ print ($6 ~ /^[0-9]+$/ ? $6 : 0) }' "$CACHE/logs/$name.summary")))
done
echo "CPU time fuzzed in this run: $((total / 60)) min; all runs so far, per target, from $CACHE/log.tsv:"
awk -F'\t' 'NR > 1 { cpu[$2] += $4; all += $4 } END { for (t in cpu) printf "  %-22s %6.1f min\n", t, cpu[t] / 60
                                                      printf "  %-22s %6.1f min\n", "total", all / 60 }' \
  "$CACHE/log.tsv" | sort
exit
}
