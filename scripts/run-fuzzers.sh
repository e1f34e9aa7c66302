#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Orvo developers
# SPDX-License-Identifier: LGPL-2.1-or-later
# Builds the libFuzzer targets with clang (build/fuzz) and runs each of them.
#
#   scripts/run-fuzzers.sh [SECONDS]     time per fuzzer, default 300
#
# Seeds: the INI fixtures in autotests/data/ini/, tools/inidump/sample.ini, the files
# in fuzzers/seeds-<fuzzer>/ and the saved reproducers in fuzzers/regressions/<fuzzer>/.
# The corpus grows across runs in fuzzers/corpus-<fuzzer>/; crashes, leaks and failed checks are saved as
# fuzzers/artifacts/<fuzzer>-crash-* (and friends). The fuzzers run at the same time;
# set OFW_FUZZ_SEQUENTIAL=1 to run them one after the other.
#
# Exits non-zero when a reproducer fails again or a fuzzer reports anything.
set -uo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$ROOT"

SECONDS_PER_FUZZER="${1:-300}"
if ! [[ "$SECONDS_PER_FUZZER" =~ ^[0-9]+$ ]] || [[ "$SECONDS_PER_FUZZER" -lt 1 ]]; then
    echo "usage: scripts/run-fuzzers.sh [SECONDS-PER-FUZZER]" >&2
    exit 2
fi
BUILD_DIR="build/fuzz"
FUZZERS=(fuzz_parse fuzz_escape fuzz_convert)
JOBS="$(nproc)"
LOG_DIR="$BUILD_DIR/logs"
ARTIFACTS="fuzzers/artifacts"

step() {
    printf '\n==> %s\n' "$*"
}

step "Checking build dependencies"
scripts/install-deps.sh || exit 1

step "Configuring $BUILD_DIR (clang, fuzzers)"
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DOFW_BUILD_FUZZERS=ON -DBUILD_TESTING=OFF -DOFW_ENABLE_SANITIZERS=OFF -DOFW_BUILD_BENCHMARKS=OFF || exit 1
step "Building the fuzzers with $JOBS jobs"
cmake --build "$BUILD_DIR" -j"$JOBS" --target "${FUZZERS[@]}" || exit 1

mkdir -p "$LOG_DIR" "$ARTIFACTS"
# The fuzzers rewrite their input file for every run: keep that in memory when we can.
if [[ -z "${TMPDIR:-}" && -d /dev/shm && -w /dev/shm ]]; then
    export TMPDIR=/dev/shm
fi
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$ROOT/scripts/lsan.supp:print_suppressions=0}"

# Seeds for one fuzzer, copied into its working corpus.
seed_corpus() {
    local fuzzer="$1" corpus="fuzzers/corpus-$1"
    mkdir -p "$corpus"
    local seeds=(tools/inidump/sample.ini)
    if [[ -d autotests/data/ini ]]; then
        while IFS= read -r -d '' f; do
            seeds+=("$f")
        done < <(find autotests/data/ini -type f -print0 | sort -z)
    fi
    local f name
    for f in "${seeds[@]}"; do
        name="$(printf '%s' "$f" | tr '/' '_')"
        if [[ "$fuzzer" == fuzz_convert ]]; then
            # Its input is a type selector and a stored value: seeded from its own
            # directory below.
            continue
        elif [[ "$fuzzer" == fuzz_parse ]]; then
            # The first byte selects the reading mode: plain with expansion (en_US), and
            # for merging with the locale pt_BR.
            { printf '\x04'; cat "$f"; } >"$corpus/seed-std-$name"
            { printf '\x4c'; cat "$f"; } >"$corpus/seed-merge-$name"
        else
            cp "$f" "$corpus/seed-$name"
        fi
    done
    if [[ -d "fuzzers/seeds-$fuzzer" ]]; then
        cp fuzzers/seeds-"$fuzzer"/* "$corpus"/
    fi
    echo "$fuzzer: ${#seeds[@]} seed files, $(find "$corpus" -type f | wc -l) inputs in $corpus"
}

# Whether a fuzzer log shows a finding.
log_has_report() {
    grep -qE 'ERROR: (AddressSanitizer|LeakSanitizer|UndefinedBehaviorSanitizer|libFuzzer)|runtime error:|FUZZ FAILURE|deadly signal|SUMMARY: ' "$1"
}

FAILED=0
SUMMARY=()

# Saved reproducers must not fail again.
step "Replaying fuzzers/regressions"
for fuzzer in "${FUZZERS[@]}"; do
    dir="fuzzers/regressions/$fuzzer"
    if [[ -d "$dir" ]] && [[ -n "$(ls -A "$dir")" ]]; then
        log="$LOG_DIR/$fuzzer-regressions.log"
        if "$BUILD_DIR/fuzzers/$fuzzer" "$dir"/* >"$log" 2>&1 && ! log_has_report "$log"; then
            SUMMARY+=("$(printf '%-12s regressions: %d inputs pass' "$fuzzer" "$(ls -A "$dir" | wc -l)")")
        else
            SUMMARY+=("$(printf '%-12s regressions: FAILED (see %s)' "$fuzzer" "$log")")
            FAILED=1
        fi
    fi
done

step "Seeding"
for fuzzer in "${FUZZERS[@]}"; do
    seed_corpus "$fuzzer"
done

run_fuzzer() {
    local fuzzer="$1"
    "$BUILD_DIR/fuzzers/$fuzzer" \
        -max_total_time="$SECONDS_PER_FUZZER" \
        -rss_limit_mb=4096 \
        -print_final_stats=1 \
        -artifact_prefix="$ARTIFACTS/$fuzzer-" \
        "fuzzers/corpus-$fuzzer" </dev/null >"$LOG_DIR/$fuzzer.log" 2>&1
}

step "Running ${FUZZERS[*]} for ${SECONDS_PER_FUZZER}s each (logs in $LOG_DIR)"
declare -A STATUS
if [[ "${OFW_FUZZ_SEQUENTIAL:-0}" == "1" ]]; then
    for fuzzer in "${FUZZERS[@]}"; do
        run_fuzzer "$fuzzer"
        STATUS[$fuzzer]=$?
    done
else
    declare -A PIDS
    for fuzzer in "${FUZZERS[@]}"; do
        run_fuzzer "$fuzzer" &
        PIDS[$fuzzer]=$!
    done
    for fuzzer in "${FUZZERS[@]}"; do
        wait "${PIDS[$fuzzer]}"
        STATUS[$fuzzer]=$?
    done
fi

for fuzzer in "${FUZZERS[@]}"; do
    log="$LOG_DIR/$fuzzer.log"
    execs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n1)"
    rate="$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -n1)"
    corpus="$(find "fuzzers/corpus-$fuzzer" -type f | wc -l)"
    if [[ "${STATUS[$fuzzer]}" -eq 0 ]] && ! log_has_report "$log"; then
        result="no crash, leak or report"
    else
        FAILED=1
        artifact="$(grep -oE "Test unit written to [^ ]+" "$log" | tail -n1 | sed 's/Test unit written to //')"
        result="FOUND A PROBLEM (exit ${STATUS[$fuzzer]}; log $log${artifact:+; input $artifact})"
    fi
    SUMMARY+=("$(printf '%-12s %s executions (%s/s), corpus %s: %s' "$fuzzer" "${execs:-?}" "${rate:-?}" "$corpus" "$result")")
done

step "Summary"
printf '  %s\n' "${SUMMARY[@]}"
if [[ $FAILED -ne 0 ]]; then
    echo "run-fuzzers: FAILED"
    exit 1
fi
echo "run-fuzzers: all fuzzers ran ${SECONDS_PER_FUZZER}s without findings"
