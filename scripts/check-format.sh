#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Orvo developers
# SPDX-License-Identifier: LGPL-2.1-or-later
# Checks that the C++ lines a change touches are laid out as .clang-format says.
#
#   scripts/check-format.sh [BASE]
#
# What counts as changed: the lines of *.cpp and *.h files that differ between BASE and
# the working tree (`git clang-format --diff BASE`; uncommitted edits count too). Only
# those lines are checked; the lines around them that a change leaves alone are not,
# so code that was there before, or that came with another change, never fails a
# change next to it. BASE is, in this order:
#   1. the argument, or $OFW_FORMAT_BASE (for example the target branch of a merge
#      request);
#   2. otherwise the first parent of HEAD. On a clean CI clone that is the checked
#      commit's own change; for a merge commit, everything the merge brings in.
# A clone without that parent (a shallow clone of one commit) has nothing to compare
# with: the check says so and passes.
#
# Also checks that every tracked source file (C++, QML, CMake, shell) carries its
# SPDX licence line; data files are covered by REUSE.toml instead.
#
# Exit codes: 0 formatted (or nothing to check), 1 lines to reformat (the diff is
# printed; `git clang-format BASE` applies it) or a source file without a licence
# line, 2 git or clang-format missing.
set -uo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$ROOT"

base="${1:-${OFW_FORMAT_BASE:-}}"
if [[ -z "$base" ]]; then
    base="HEAD^1"
fi

formatter=""
for candidate in git-clang-format git-clang-format-14; do
    if command -v "$candidate" >/dev/null 2>&1; then
        formatter="$candidate"
        break
    fi
done
if [[ -z "$formatter" ]] || ! command -v git >/dev/null 2>&1; then
    echo "check-format: git and git-clang-format (package clang-format) are needed" >&2
    exit 2
fi
if ! git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    echo "check-format: not a git checkout; nothing to compare" >&2
    exit 0
fi
if ! git rev-parse --verify --quiet "$base^{commit}" >/dev/null; then
    echo "check-format: $base is not in this clone (shallow?); nothing to compare"
    exit 0
fi

unlicensed="$(git ls-files -- '*.cpp' '*.h' '*.qml' '*.sh' '*.cmake' '*CMakeLists.txt' '*.h.in' \
    | grep -v -E '^(autotests/data|fuzzers)/' \
    | while read -r file; do
        [[ -f "$file" ]] && ! head -5 "$file" | grep -q 'SPDX-License-Identifier' && echo "$file"
    done)"
if [[ -n "$unlicensed" ]]; then
    echo "$unlicensed" >&2
    echo "check-format: the files above have no SPDX-License-Identifier line in their first five lines" >&2
    exit 1
fi

# git-clang-format 14 exits 0 also when it has changes to show: tell by its output.
if ! output="$("$formatter" --diff --extensions cpp,h "$base" 2>&1)"; then
    echo "$output" >&2
    echo "check-format: git-clang-format failed" >&2
    exit 2
fi
if [[ "$output" != diff* ]]; then
    echo "check-format: the lines changed since $(git rev-parse --short "$base") are formatted"
    exit 0
fi
echo "$output"
echo "check-format: the lines above, changed since $(git rev-parse --short "$base"), are not formatted as .clang-format says;" >&2
echo "check-format: run \"git clang-format $base\" to format them" >&2
exit 1
