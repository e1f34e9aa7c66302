#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Orvo developers
# SPDX-License-Identifier: LGPL-2.1-or-later
# The long reliability runs of the store, and the fuzzers, all at the same time:
#
#   1. the reliability tests with large counts, in an AddressSanitizer +
#      UndefinedBehaviorSanitizer build (build/soak):
#        - concurrent writers: 8 processes and 2 threads, ORVO_SOAK_ROUNDS rounds each
#          (default 1000), saving after every round;
#        - killed writers: ORVO_SOAK_KILLS SIGKILLs at random moments of a save
#          (default 1000);
#        - the save faults, the lockdown and the permission tests;
#        - the round-trip property test with ORVO_SOAK_SEEDS extra seeds (default 500);
#   2. scripts/run-fuzzers.sh (fuzz_parse, fuzz_escape, fuzz_convert) for FUZZ_SECONDS
#      each, in the background.
#
#   scripts/run-soak.sh [FUZZ_SECONDS]      default 600 (10 minutes per fuzzer)
#
# Logs go to build/soak/logs/. Prints the figures (rounds, kills, lost keys, torn files,
# lock waits, fuzz executions, reports) and exits non-zero when anything failed or a
# sanitizer reported anything.
set -uo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$ROOT"

FUZZ_SECONDS="${1:-600}"
if ! [[ "$FUZZ_SECONDS" =~ ^[0-9]+$ ]] || [[ "$FUZZ_SECONDS" -lt 1 ]]; then
    echo "usage: scripts/run-soak.sh [FUZZ_SECONDS]" >&2
    exit 2
fi
ROUNDS="${ORVO_SOAK_ROUNDS:-1000}"
KILLS="${ORVO_SOAK_KILLS:-1000}"
SEEDS="${ORVO_SOAK_SEEDS:-500}"
BUILD_DIR="build/soak"
LOG_DIR="$BUILD_DIR/logs"
JOBS="$(nproc)"
START=$SECONDS

step() {
    printf '\n==> %s\n' "$*"
}

step "Checking build dependencies"
scripts/install-deps.sh || exit 1

mkdir -p "$LOG_DIR"

# The fuzzers build and run on their own (build/fuzz); start them first, they take longest.
step "Starting the fuzzers for ${FUZZ_SECONDS}s each (log $LOG_DIR/fuzzers.log)"
scripts/run-fuzzers.sh "$FUZZ_SECONDS" >"$LOG_DIR/fuzzers.log" 2>&1 &
FUZZ_PID=$!

step "Configuring and building $BUILD_DIR (AddressSanitizer + UndefinedBehaviorSanitizer)"
if ! cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON \
        -DOFW_ENABLE_SANITIZERS=ON -DOFW_BUILD_FUZZERS=OFF -DOFW_BUILD_BENCHMARKS=OFF >"$LOG_DIR/build.log" 2>&1 \
    || ! cmake --build "$BUILD_DIR" -j"$JOBS" --target orvoreliabilitytest orvosavefaulttest orvolockdowntest \
        orvofilepermissionstest orvoroundtriptest orvoreliabilityhelper >>"$LOG_DIR/build.log" 2>&1; then
    echo "run-soak: the build failed, see $LOG_DIR/build.log" >&2
    kill "$FUZZ_PID" 2>/dev/null
    wait "$FUZZ_PID" 2>/dev/null
    exit 1
fi

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$ROOT/scripts/lsan.supp:print_suppressions=0}"
export QT_LOGGING_RULES="ofw.config.*.debug=false"
# QtTest stops a test function after 5 minutes by default; the soak ones run longer.
export QTEST_FUNCTION_TIMEOUT=7200000

FAILED=0
RESULTS=()

# run_test NAME [ENV=VALUE...]: runs one test executable of the soak build.
run_test() {
    local name="$1"
    shift
    local log="$LOG_DIR/$name.log"
    step "Running $name $*"
    if env "$@" "$BUILD_DIR/autotests/$name" >"$log" 2>&1 && ! has_report "$log"; then
        RESULTS+=("$(printf '%-26s passed' "$name")")
    else
        RESULTS+=("$(printf '%-26s FAILED (see %s)' "$name" "$log")")
        FAILED=1
    fi
}

has_report() {
    grep -qE 'ERROR: (AddressSanitizer|LeakSanitizer|UndefinedBehaviorSanitizer)|runtime error:|SUMMARY: (Address|Leak|UndefinedBehavior)Sanitizer' "$1"
}

run_test orvoreliabilitytest ORVO_RELIABILITY_ROUNDS="$ROUNDS" ORVO_RELIABILITY_KILLS="$KILLS"
run_test orvosavefaulttest
run_test orvolockdowntest
run_test orvofilepermissionstest
run_test orvoroundtriptest ORVO_ROUNDTRIP_SEEDS="$SEEDS"

step "Waiting for the fuzzers"
wait "$FUZZ_PID"
FUZZ_STATUS=$?
if [[ $FUZZ_STATUS -eq 0 ]]; then
    RESULTS+=("$(printf '%-26s passed' "fuzzers (${FUZZ_SECONDS}s each)")")
else
    RESULTS+=("$(printf '%-26s FAILED (see %s)' "fuzzers" "$LOG_DIR/fuzzers.log")")
    FAILED=1
fi

step "Figures"
grep -h 'figures:' "$LOG_DIR"/orvoreliabilitytest.log | sed 's/.*figures: /  /'
roundtrips="$(grep -c '^PASS   : OrvoRoundTripTest::bytes' "$LOG_DIR/orvoroundtriptest.log")"
echo "  round-trip seeds passed (bytes): ${roundtrips}"
sed -n '/==> Summary/,$p' "$LOG_DIR/fuzzers.log" | grep -E 'executions|regressions' | sed 's/^ */  /'
reports="$(cat "$LOG_DIR"/*.log | grep -cE 'ERROR: (AddressSanitizer|LeakSanitizer|UndefinedBehaviorSanitizer)|runtime error:')"
echo "  sanitizer reports: ${reports}"

step "Summary ($(((SECONDS - START) / 60)) min)"
printf '  %s\n' "${RESULTS[@]}"
if [[ $FAILED -ne 0 || $reports -ne 0 ]]; then
    echo "run-soak: FAILED"
    exit 1
fi
echo "run-soak: everything passed"
