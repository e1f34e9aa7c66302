#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Orvo developers
# SPDX-License-Identifier: LGPL-2.1-or-later
# Installs the Debian 12 packages needed to build Orvo, run its tests under the
# sanitizers and build the fuzzers. Installs only what is missing and says nothing
# when everything is already there.
#
#   scripts/install-deps.sh               everything (scripts/run-tests.sh and CI)
#   scripts/install-deps.sh --build-only  only what a build of the libraries, the tools
#                                         and the examples needs (scripts/run-demo.sh)
#
# Environment:
#   OFW_SKIP_DEPS=1   do not check or install anything (for machines set up by hand)
set -euo pipefail

# The compiler, the build tools and every Qt development package the libraries are
# built against (Qt's CMake files for Gui need the OpenGL headers of libgl-dev).
BUILD_PACKAGES=(
    cmake
    ninja-build
    g++
    qt6-base-dev
    qt6-base-private-dev
    libqt6dbus6
    qt6-declarative-dev
    # Qt's own QML modules imported by the QML tests and the qmlsettings example
    qml6-module-qtqml
    qml6-module-qtqml-models
    qml6-module-qtqml-workerscript
    qml6-module-qtquick
    qml6-module-qtquick-window
    qml6-module-qtquick-templates
    qml6-module-qtquick-controls
    qml6-module-qtquick-layouts
    qt6-tools-dev
    qt6-tools-dev-tools
    qt6-l10n-tools
    libgl-dev
)

# Everything: the build, then the tests (the format check, the sanitizer runtimes, the
# second compiler, the benchmarks' peers and valgrind, the pkg-config check of the
# installed package, a private session bus for the watcher tests, an X server for GUI
# tests, the system-call counts of the benchmarks, the API reference).
PACKAGES=(
    "${BUILD_PACKAGES[@]}"
    pkg-config
    dbus
    dbus-daemon
    dbus-bin
    dbus-session-bus-common
    clang
    clang-format
    libclang-rt-14-dev
    libglib2.0-dev
    libbenchmark-dev
    valgrind
    strace
    doxygen
    qt6-documentation-tools
    xvfb
    xauth
)

case "${1:-}" in
    "") ;;
    --build-only) PACKAGES=("${BUILD_PACKAGES[@]}") ;;
    *)
        echo "usage: install-deps.sh [--build-only]" >&2
        exit 2
        ;;
esac

if [[ "${OFW_SKIP_DEPS:-0}" == "1" ]]; then
    exit 0
fi

if ! command -v dpkg-query >/dev/null 2>&1 || ! command -v apt-get >/dev/null 2>&1; then
    echo "install-deps: this script needs a Debian 12 system (dpkg-query and apt-get)." >&2
    echo "install-deps: install the equivalents of these packages yourself, then run again with OFW_SKIP_DEPS=1:" >&2
    echo "  ${PACKAGES[*]}" >&2
    exit 1
fi

missing=()
for pkg in "${PACKAGES[@]}"; do
    status="$(dpkg-query -W -f='${db:Status-Status}' "$pkg" 2>/dev/null || true)"
    if [[ "$status" != "installed" ]]; then
        missing+=("$pkg")
    fi
done

if [[ ${#missing[@]} -eq 0 ]]; then
    exit 0
fi

if [[ "$(id -u)" -ne 0 ]]; then
    echo "install-deps: missing packages: ${missing[*]}" >&2
    echo "install-deps: run this as root, or install them with:" >&2
    echo "  sudo apt-get update && sudo DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends ${missing[*]}" >&2
    exit 1
fi

echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -q
apt-get install -y -q --no-install-recommends "${missing[@]}" </dev/null
