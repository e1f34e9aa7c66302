#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Orvo developers
# SPDX-License-Identifier: LGPL-2.1-or-later
# Compares Orvo's configuration store with QSettings (IniFormat) and GLib's GKeyFile.
#
# Builds the benchmark program (Release, OFW_BUILD_BENCHMARKS=ON) unless told not to,
# generates INI files of 50, 10k, 100k and 1M entries and the files of an application
# start, and measures on those same files, in one run, in these parts:
#   parse      parse and OrvoConfig construction at 10k, 100k, 1M (Google Benchmark)
#   lookup     string lookups at 10k, 100k, 1M, int lookups at 100k
#   save       one-key saves of the 100k and the 50-entry file, and the floor of a
#              durable small save (write, fdatasync, rename, fsync of the directory)
#   globals    100 configs opened with a shared 10k and 100k-entry global file, against
#              100 QSettings with the same file as their organization's fallback
#   pairs      the target ratios once more with both sides alternating in one process
#   appstart   20 configs opened by name with 11 system copies each and the global files,
#              200 values read, in fresh processes: whole-process times, the in-process
#              time of the work, and its instructions under callgrind
#   syscalls   system calls per config opened with its cascade (strace -f -c)
#   fresh      parse of the 1M file in a fresh process, ours against GKeyFile
#   memory     peak resident memory after loading the 1M file, one process per reader
#   callgrind  instructions per entry of the 100k parse (repeatable on a busy machine)
# and prints the tables with the ratios Orvo/peer and the targets they are checked
# against, each ratio with its median and its spread over the rounds.
#
# Usage: scripts/run-benchmarks.sh [options]
#   --build-dir DIR     build directory (default: build/bench)
#   --no-build          use the program already built in the build directory
#   --only PARTS        run only these parts, comma-separated (e.g. --only appstart,save)
#   --rounds N          runs of each Google Benchmark timing, medians are reported (default: 7)
#   --min-time SECONDS  minimum time of each run (default: 0.5)
#   --process-rounds N  fresh processes per reader for appstart and fresh (default: 41)
#   --no-callgrind      skip the instruction counts even when valgrind exists
#   --keep DIR          keep the raw results (JSON files, extras.txt, logs, the strace
#                       breakdowns, the callgrind profiles) in DIR
#
# Wall-clock timings are sensitive to other load on the machine; run it more than once
# on a busy machine and compare the callgrind figures, which are repeatable.
#
# Installs missing Debian packages first (scripts/install-deps.sh; OFW_SKIP_DEPS=1
# skips that), among them Google Benchmark, GLib, valgrind and strace.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="$ROOT/build/bench"
BUILD=1
ROUNDS=7
MIN_TIME=0.5
PROCESS_ROUNDS=41
CALLGRIND=1
KEEP=""
ALL_PARTS="parse,lookup,save,globals,pairs,appstart,syscalls,fresh,memory,callgrind"
ONLY="$ALL_PARTS"

usage() {
    sed -n '4,/^set -euo/p' "${BASH_SOURCE[0]}" | sed '$d; s/^# \{0,1\}//'
}

while [[ $# -gt 0 ]]; do
    case "$1" in
        --build-dir) BUILD_DIR="$(realpath -m "$2")"; shift 2 ;;
        --no-build) BUILD=0; shift ;;
        --only) ONLY="$2"; shift 2 ;;
        --rounds) ROUNDS="$2"; shift 2 ;;
        --min-time) MIN_TIME="$2"; shift 2 ;;
        --process-rounds) PROCESS_ROUNDS="$2"; shift 2 ;;
        --no-callgrind) CALLGRIND=0; shift ;;
        --keep) KEEP="$(realpath -m "$2")"; shift 2 ;;
        -h|--help) usage; exit 0 ;;
        *) echo "run-benchmarks: unknown option $1" >&2; usage >&2; exit 2 ;;
    esac
done

for part in ${ONLY//,/ }; do
    if [[ ",$ALL_PARTS," != *",$part,"* ]]; then
        echo "run-benchmarks: unknown part $part (parts: $ALL_PARTS)" >&2
        exit 2
    fi
done
wanted() {
    [[ ",$ONLY," == *",$1,"* ]]
}

# The part a Google Benchmark belongs to, by its name.
part_of() {
    case "$1" in
        parse/*|construct/*) echo parse ;;
        lookup-*) echo lookup ;;
        save/*) echo save ;;
        shared-globals/*) echo globals ;;
        pair/*) echo pairs ;;
        *) echo other ;;
    esac
}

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

START_DATE="$(date -u '+%Y-%m-%d %H:%M UTC')"
LOAD_BEFORE="$(cut -d' ' -f1-3 /proc/loadavg 2>/dev/null || echo unknown)"

WORK="$(mktemp -d "${TMPDIR:-/tmp}/ofw-bench.XXXXXX")"
# The application start's files live in a directory of /tmp, so that its paths are as
# deep as ~/.config/NAME and /etc/xdg/NAME, whatever TMPDIR is.
APPSTART="$(mktemp -d /tmp/ofwa.XXXXXX)"
cleanup() {
    if [[ -n "$KEEP" ]]; then
        mkdir -p "$KEEP"
        cp "$WORK"/*.json "$WORK"/extras.txt "$WORK"/*.log "$WORK"/*.out "$KEEP"/ 2>/dev/null || true
    fi
    rm -rf "$WORK" "$APPSTART"
}
trap cleanup EXIT

# The program gives itself a temporary HOME and XDG directories and turns on the
# standard paths' test mode; the files live in the work directory.
DATA="$WORK/data"
"$BIN" --generate "$DATA"
"$BIN" --generate-app-start "$APPSTART"
# The files of an application start were written long before it: files and directories
# changed within the last two seconds are looked at more closely (a change in the same
# clock tick could go unseen), and their change times cannot be set back.
sleep 2.5
EXTRAS="$WORK/extras.txt"
: >"$EXTRAS"

# Every benchmark runs in a process of its own, so that none of them works in a heap
# that an earlier one left fragmented; the rounds go through all benchmarks in turn, so
# that a change of the machine's load hits all of them alike.
NAMES=()
while read -r name; do
    if wanted "$(part_of "$name")"; then
        NAMES+=("$name")
    fi
done < <("$BIN" --data-dir "$DATA" --benchmark_list_tests=true)
RESULTS=()
if [[ ${#NAMES[@]} -gt 0 ]]; then
    echo "==> Timings: $ROUNDS rounds of ${#NAMES[@]} benchmarks, each in its own process" >&2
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
fi

have_callgrind() {
    [[ "$CALLGRIND" == "1" ]] && command -v valgrind >/dev/null 2>&1
}

# Instructions inside one function of the program: callgrind FUNCTION KEY ARGS...
callgrind() {
    local function="$1" key="$2"
    shift 2
    valgrind --tool=callgrind --collect-atstart=no --toggle-collect="$function" \
        --callgrind-out-file="$WORK/callgrind.$key.out" \
        "$BIN" "$@" >"$WORK/callgrind.$key.log" 2>&1
    local collected
    collected="$(sed -n 's/.*Collected : \([0-9][0-9]*\).*/\1/p' "$WORK/callgrind.$key.log" | tail -1)"
    if [[ -n "$collected" ]]; then
        echo "ir_$key=$collected" >>"$EXTRAS"
    fi
}

APP_READERS="orvo qsettings gkeyfile gkeyfile-cascade"
if wanted appstart; then
    echo "==> Application start: $PROCESS_ROUNDS fresh processes per reader" >&2
    "$BIN" --app-start-rounds "$PROCESS_ROUNDS" "$APPSTART" >>"$EXTRAS"
    if have_callgrind; then
        echo "==> Instructions of the application start (callgrind)" >&2
        for reader in $APP_READERS; do
            callgrind "ofwbench_appstart_${reader//-/_}" "appstart_$reader" --app-start "$reader" "$APPSTART"
        done
    fi
fi

if wanted syscalls; then
    if command -v strace >/dev/null 2>&1; then
        echo "==> System calls of the application start (strace -f -c)" >&2
        for reader in none $APP_READERS none-running orvo-running; do
            log="$WORK/strace.$reader.log"
            strace -f -c -o "$log" "$BIN" --app-start "$reader" "$APPSTART" >/dev/null
            echo "syscalls_$reader=$(awk '$NF == "total" { print $4 }' "$log")" >>"$EXTRAS"
        done
    else
        echo "run-benchmarks: strace is missing, no system-call counts" >&2
    fi
fi

if wanted fresh; then
    echo "==> Parse of 1M entries in fresh processes ($PROCESS_ROUNDS per reader)" >&2
    # Each one takes a few hundred milliseconds; a third of the rounds is plenty.
    "$BIN" --fresh-parse-rounds "$(( (PROCESS_ROUNDS + 2) / 3 ))" "$DATA/entries-1000000.ini" >>"$EXTRAS"
fi

if wanted memory; then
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
fi

if wanted callgrind && have_callgrind; then
    echo "==> Instructions of the 100k parse (callgrind)" >&2
    for reader in orvo gkeyfile qsettings; do
        callgrind "ofwbench_parse_$reader" "$reader" --parse-once "$reader" "$DATA/entries-100000.ini"
    done
fi

cpu="$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo 2>/dev/null | head -1)"
echo
echo "Date: $START_DATE. Machine: $(nproc) CPUs, ${cpu:-unknown CPU}; load average $LOAD_BEFORE before, $(cut -d' ' -f1-3 /proc/loadavg 2>/dev/null || echo unknown) after"
echo "Qt $(pkg-config --modversion Qt6Core 2>/dev/null || echo '?'), GLib $(pkg-config --modversion glib-2.0 2>/dev/null || echo '?'); parts: $ONLY"
echo "Timings: medians of $ROUNDS runs of at least ${MIN_TIME}s, each in its own process; $PROCESS_ROUNDS fresh processes per reader for the application start"
echo
"$BIN" --report "$EXTRAS" "${RESULTS[@]}"
