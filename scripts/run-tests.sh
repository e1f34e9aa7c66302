#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Orvo developers
# SPDX-License-Identifier: LGPL-2.1-or-later
# Builds Orvo and runs everything that checks it:
#   0. the layout of the C++ lines the checked change touches (scripts/check-format.sh:
#      the change of HEAD against its first parent, or against $OFW_FORMAT_BASE)
#   1. Debug build (build/debug) and the unit tests
#   2. AddressSanitizer + UndefinedBehaviorSanitizer build (build/asan) and the unit tests
#   3. the API reference (target docs of build/debug: doxygen over the public headers;
#      any warning, any undocumented public class, function or value fails it)
#   4. installation of the Debug build into a temporary prefix; the consumer application
#      (autotests/consumer) built against it with find_package and run, and a small
#      program built with the flags of `pkg-config --cflags --libs OFW6ConfigCore`
#   5. a Release build with clang (build/clang) and the unit tests: the library must
#      build, export and behave the same with the other compiler
# and prints a summary. Exits non-zero when any step fails; later steps still run
# where they can, so one run shows everything that is broken.
#
# Installs missing Debian packages first (scripts/install-deps.sh). Needs no input;
# works the same locally and in CI.
set -uo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$ROOT"

JOBS="$(nproc)"
START=$SECONDS
RESULTS=()
FAILED=0

step() {
    printf '\n==> %s\n' "$*"
}

# record NAME STATUS: remembers the outcome of one stage for the summary.
record() {
    RESULTS+=("$(printf '%-28s %s' "$1" "$2")")
    if [[ "$2" != "passed" ]]; then
        FAILED=1
    fi
}

# configure_and_build BUILD_DIR [cmake options...]
configure_and_build() {
    local dir="$1"
    shift
    step "Configuring $dir"
    cmake -S . -B "$dir" -G Ninja "$@" || return 1
    step "Building $dir with $JOBS jobs"
    cmake --build "$dir" -j"$JOBS" || return 1
}

# run_ctest BUILD_DIR
run_ctest() {
    step "Running the tests in $1"
    ctest --test-dir "$1" --output-on-failure -j"$JOBS" </dev/null
}

# pkgconfig_program PREFIX OUTPUT: builds autotests/consumer/pkgconfig/main.cpp with
# nothing but what pkg-config says for OFW6ConfigCore installed in PREFIX, and runs it.
pkgconfig_program() {
    local pc pcdir flags libdir
    pc="$(find "$1" -name OFW6ConfigCore.pc -print -quit)"
    if [[ -z "$pc" ]]; then
        echo "run-tests: no OFW6ConfigCore.pc was installed under $1" >&2
        return 1
    fi
    pcdir="$(dirname "$pc")"
    PKG_CONFIG_PATH="$pcdir" pkg-config --print-errors --exists OFW6ConfigGui || return 1
    flags="$(PKG_CONFIG_PATH="$pcdir" pkg-config --print-errors --cflags --libs OFW6ConfigCore)" || return 1
    libdir="$(PKG_CONFIG_PATH="$pcdir" pkg-config --variable=libdir OFW6ConfigCore)" || return 1
    echo "pkg-config --cflags --libs OFW6ConfigCore: $flags"
    # shellcheck disable=SC2086 # the flags are separate words
    c++ -std=c++17 autotests/consumer/pkgconfig/main.cpp $flags -Wl,-rpath,"$libdir" -o "$2" && "$2" </dev/null
}

# --- dependencies ---------------------------------------------------------------------
step "Checking build dependencies"
if ! scripts/install-deps.sh; then
    echo "run-tests: the build dependencies are missing; nothing was built." >&2
    exit 1
fi

# --- 0. Layout of the changed lines -----------------------------------------------------
step "Checking the layout of the changed lines"
if scripts/check-format.sh; then
    record "format of changed lines" passed
else
    record "format of changed lines" FAILED
fi

# --- 1. Debug build and tests -----------------------------------------------------------
DEBUG_BUILT=0
if configure_and_build build/debug -DCMAKE_BUILD_TYPE=Debug -DBUILD_TESTING=ON \
        -DOFW_ENABLE_SANITIZERS=OFF -DOFW_BUILD_FUZZERS=OFF -DOFW_BUILD_BENCHMARKS=OFF; then
    DEBUG_BUILT=1
    record "debug build" passed
    if run_ctest build/debug; then
        record "debug tests" passed
    else
        record "debug tests" FAILED
    fi
else
    record "debug build" FAILED
    record "debug tests" "not run"
fi

# --- 2. Sanitizer build and tests -------------------------------------------------------
if configure_and_build build/asan -DCMAKE_BUILD_TYPE=Debug -DBUILD_TESTING=ON \
        -DOFW_ENABLE_SANITIZERS=ON -DOFW_BUILD_FUZZERS=OFF -DOFW_BUILD_BENCHMARKS=OFF; then
    record "asan+ubsan build" passed
    if ASAN_OPTIONS="detect_leaks=1:abort_on_error=1" \
        UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
        LSAN_OPTIONS="suppressions=$ROOT/scripts/lsan.supp:print_suppressions=0" \
        run_ctest build/asan; then
        record "asan+ubsan tests" passed
    else
        record "asan+ubsan tests" FAILED
    fi
else
    record "asan+ubsan build" FAILED
    record "asan+ubsan tests" "not run"
fi

# --- 3. API reference --------------------------------------------------------------------
DOCS_BUILT=0
if [[ $DEBUG_BUILT -eq 1 ]]; then
    step "Building the API reference (build/debug, target docs)"
    if cmake --build build/debug --target docs; then
        DOCS_BUILT=1
        record "API reference" passed
    else
        record "API reference" FAILED
    fi
else
    record "API reference" "not run"
fi

# --- 4. Installed package and consumer project ------------------------------------------
if [[ $DEBUG_BUILT -eq 1 ]]; then
    TMP="$(mktemp -d "${TMPDIR:-/tmp}/orvo-install.XXXXXX")"
    trap 'rm -rf "$TMP"' EXIT
    PREFIX="$TMP/prefix"
    step "Installing build/debug into $PREFIX"
    if cmake --install build/debug --prefix "$PREFIX"; then
        private_headers="$(find "$PREFIX" -name '*_p.h' | sed "s|^$PREFIX/||")"
        if [[ -n "$private_headers" ]]; then
            echo "run-tests: private headers were installed:" >&2
            echo "$private_headers" >&2
            record "install" FAILED
        elif [[ $DOCS_BUILT -eq 1 && -z "$(find "$PREFIX" -path '*/doc/OFW6Config/html/index.html' -print -quit)" ]]; then
            echo "run-tests: the API reference was built but not installed under share/doc/OFW6Config" >&2
            record "install" FAILED
        else
            record "install" passed
        fi
        step "Building the consumer project against $PREFIX"
        if cmake -S autotests/consumer -B "$TMP/consumer" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
                -DCMAKE_PREFIX_PATH="$PREFIX" &&
            cmake --build "$TMP/consumer" -j"$JOBS" &&
            "$TMP/consumer/orvo-consumer" </dev/null; then
            record "consumer project" passed
        else
            record "consumer project" FAILED
        fi
        step "Building a program with pkg-config against $PREFIX"
        if pkgconfig_program "$PREFIX" "$TMP/pkgconfig-program"; then
            record "pkg-config program" passed
        else
            record "pkg-config program" FAILED
        fi
    else
        record "install" FAILED
        record "consumer project" "not run"
        record "pkg-config program" "not run"
    fi
else
    record "install" "not run"
    record "consumer project" "not run"
    record "pkg-config program" "not run"
fi

# --- 5. Clang build and tests -----------------------------------------------------------
if configure_and_build build/clang -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=clang++ -DBUILD_TESTING=ON \
        -DOFW_ENABLE_SANITIZERS=OFF -DOFW_BUILD_FUZZERS=OFF -DOFW_BUILD_BENCHMARKS=OFF; then
    record "clang build" passed
    if run_ctest build/clang; then
        record "clang tests" passed
    else
        record "clang tests" FAILED
    fi
else
    record "clang build" FAILED
    record "clang tests" "not run"
fi

# --- summary ----------------------------------------------------------------------------
ELAPSED=$((SECONDS - START))
step "Summary"
printf '  %s\n' "${RESULTS[@]}"
if [[ $FAILED -eq 0 ]]; then
    printf 'run-tests: ALL PASSED in %dm%02ds (%d jobs)\n' $((ELAPSED / 60)) $((ELAPSED % 60)) "$JOBS"
else
    printf 'run-tests: FAILED in %dm%02ds (%d jobs)\n' $((ELAPSED / 60)) $((ELAPSED % 60)) "$JOBS"
fi
exit $FAILED
