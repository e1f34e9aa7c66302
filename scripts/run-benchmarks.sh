#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Orvo developers
# SPDX-License-Identifier: LGPL-2.1-or-later
# Compares Orvo's configuration store with QSettings (IniFormat) and GLib's GKeyFile.
#
# Builds the benchmark program (Release, OFW_BUILD_BENCHMARKS=ON) unless told not to,
# generates INI files of 10k, 100k and 1M entries, and measures on those same files, in
# one run:
#   - timings (Google Benchmark; medians of several runs): parse, OrvoConfig
#     construction, string and int lookups, one-key save, opening configs with shared
#     global files; and the target ratios once more with both sides alternating in
#     one process
#   - peak resident memory after loading the 1M file, each reader in its own process
#   - instructions per entry for the 100k parse under callgrind (when valgrind exists),
#     which unlike the timings does not depend on the load of the machine
# and prints the table with the ratios Orvo/peer and the targets they are checked against.
#
# Usage: scripts/run-benchmarks.sh [options]
#   --build-dir DIR     build directory (default: build/bench)
#   --no-build          use the program already built in the build directory
#   --rounds N          runs of each timing, medians are reported (default: 5)
#   --min-time SECONDS  minimum time of each run (default: 0.5)
#   --no-callgrind      skip the instruction counts even when valgrind exists
#   --keep DIR          keep the raw results (JSON files, extras.txt, logs) in DIR
#
# Wall-clock timings are sensitive to other load on the machine; run it more than once
# on a busy machine and compare the callgrind figures, which are repeatable.
#
# Installs missing Debian packages first (scripts/install-deps.sh; OFW_SKIP_DEPS=1
# skips that), among them Google Benchmark, GLib and valgrind.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="$ROOT/build/bench"
BUILD=1
ROUNDS=5
MIN_TIME=0.5
CALLGRIND=1
KEEP=""

usage() {
    sed -n '4,/^set -euo/p' "${BASH_SOURCE[0]}" | sed '$d; s/^# \{0,1\}//'
}

while [[ $# -gt 0 ]]; do
    case "$1" in
        --build-dir) BUILD_DIR="$(realpath -m "$2")"; shift 2 ;;
        --no-build) BUILD=0; shift ;;
        --rounds) ROUNDS="$2"; shift 2 ;;
        --min-time) MIN_TIME="$2"; shift 2 ;;
        --no-callgrind) CALLGRIND=0; shift ;;
        --keep) KEEP="$(realpath -m "$2")"; shift 2 ;;
        -h|--help) usage; exit 0 ;;
        *) echo "run-benchmarks: unknown option $1" >&2; usage >&2; exit 2 ;;
    esac
done

"$ROOT/scripts/install-deps.sh"

BIN="$BUILD_DIR/benchmarks/ofw-config-benchmark"

if [[ "$BUILD" == "1" ]]; then
    cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release -DOFW_BUILD_BENCHMARKS=ON >/dev/null
    cmake --build "$BUILD_DIR" --target ofw-config-benchmark -j "$(nproc)" >/dev/null
fi
if [[ ! -x "$BIN" ]]; then
    echo "run-benchmarks: $BIN does not exist (build with -DOFW_BUILD_BENCHMARKS=ON, or drop --no-build)" >&2
    exit 1
fi

WORK="$(mktemp -d "${TMPDIR:-/tmp}/ofw-bench.XXXXXX")"
cleanup() {
    if [[ -n "$KEEP" ]]; then
        mkdir -p "$KEEP"
        cp "$WORK"/*.json "$WORK"/extras.txt "$WORK"/*.log "$KEEP"/ 2>/dev/null || true
    fi
    rm -rf "$WORK"
}
trap cleanup EXIT

# The program gives itself a temporary HOME and XDG directories and turns on the
# standard paths' test mode; the files live in the work directory.
DATA="$WORK/data"
"$BIN" --generate "$DATA"
EXTRAS="$WORK/extras.txt"
: >"$EXTRAS"

# Every benchmark runs in a process of its own, so that none of them works in a heap
# that an earlier one left fragmented; the rounds go through all benchmarks in turn, so
# that a change of the machine's load hits all of them alike.
mapfile -t NAMES < <("$BIN" --data-dir "$DATA" --benchmark_list_tests=true)
echo "==> Timings: $ROUNDS rounds of ${#NAMES[@]} benchmarks, each in its own process" >&2
RESULTS=()
for round in $(seq 1 "$ROUNDS"); do
    for name in "${NAMES[@]}"; do
        out="$WORK/run-$round-${name//\//_}.json"
        if ! "$BIN" --data-dir "$DATA" \
            --benchmark_filter="^${name}\$" \
            --benchmark_min_time="$MIN_TIME" \
            --benchmark_out="$out" \
            --benchmark_out_format=json >>"$WORK/timings.log" 2>&1; then
            tail -20 "$WORK/timings.log" >&2
            exit 1
        fi
        RESULTS+=("$out")
    done
    echo "    round $round done" >&2
done

echo "==> Peak memory after loading 1M entries (one process per reader, median of 3)" >&2
for reader in none orvo qsettings gkeyfile; do
    values=()
    for _ in 1 2 3; do
        line="$("$BIN" --peak-rss "$reader" "$DATA/entries-1000000.ini")"
        values+=("${line#peak_rss_kb=}")
    done
    median="$(printf '%s\n' "${values[@]}" | sort -n | sed -n 2p)"
    echo "rss_${reader}_kb=$median" >>"$EXTRAS"
done

if [[ "$CALLGRIND" == "1" ]] && command -v valgrind >/dev/null 2>&1; then
    echo "==> Instructions of the 100k parse (callgrind)" >&2
    for reader in orvo gkeyfile qsettings; do
        valgrind --tool=callgrind --collect-atstart=no --toggle-collect="ofwbench_parse_$reader" \
            --callgrind-out-file="$WORK/callgrind.$reader.out" \
            "$BIN" --parse-once "$reader" "$DATA/entries-100000.ini" >"$WORK/callgrind.$reader.log" 2>&1
        collected="$(sed -n 's/.*Collected : \([0-9][0-9]*\).*/\1/p' "$WORK/callgrind.$reader.log" | tail -1)"
        if [[ -n "$collected" ]]; then
            echo "ir_$reader=$collected" >>"$EXTRAS"
        fi
    done
fi

cpu="$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo 2>/dev/null | head -1)"
echo
echo "Machine: $(nproc) CPUs, ${cpu:-unknown CPU}; load average $(cut -d' ' -f1-3 /proc/loadavg 2>/dev/null || echo unknown)"
echo "Qt $(pkg-config --modversion Qt6Core 2>/dev/null || echo '?'), GLib $(pkg-config --modversion glib-2.0 2>/dev/null || echo '?'); timings are medians of $ROUNDS runs of at least ${MIN_TIME}s, each in its own process"
echo
"$BIN" --report "$EXTRAS" "${RESULTS[@]}"
