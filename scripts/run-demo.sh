#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Orvo developers
# SPDX-License-Identifier: LGPL-2.1-or-later
# Builds Orvo (Release) and runs a short demonstration of what it does.
#
#   scripts/run-demo.sh
#
# Installs the missing Debian packages that the build needs first
# (scripts/install-deps.sh --build-only; the test tools are left to run-tests.sh),
# builds into build/release and then runs the demo job below.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$ROOT"

BUILD_DIR="build/release"
JOBS="$(nproc)"

step() {
    printf '\n==> %s\n' "$*"
}

build() {
    step "Configuring ($BUILD_DIR, Release)"
    # orvo-inidump reads files with the library's private backend: a developer tool,
    # built only on request.
    cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DOFW_BUILD_DEV_TOOLS=ON
    step "Building with $JOBS jobs"
    cmake --build "$BUILD_DIR" -j"$JOBS"
}

# The demo itself: reads the sample configuration with the INI backend and lists what
# the parser made of it, once for German and once for Brazilian Portuguese, so the
# localized values can be compared.
demo() {
    # The main job: the orvoconfig command-line tool on a temporary configuration tree.
    scripts/demo.sh "$BUILD_DIR/tools/orvoconfig"

    # The parser underneath: every entry of a sample file with its bits.
    local dump="$BUILD_DIR/tools/inidump/orvo-inidump"
    local sample="tools/inidump/sample.ini"
    step "orvo-inidump $sample de_DE (the entries the parser reads, with their bits)"
    "$dump" "$sample" de_DE
}

step "Checking build dependencies"
scripts/install-deps.sh --build-only
build
demo
step "Demo finished"
