#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Orvo developers
# SPDX-License-Identifier: LGPL-2.1-or-later
# A one-minute tour of orvoconfig, the command-line face of the configuration library:
# a system-wide file gives defaults and locks one value, the user's file overrides the
# rest, and the tool reads and writes both as an application would.
#
#   scripts/demo.sh path/to/orvoconfig
#
# Everything happens in a temporary tree (its own HOME, XDG_CONFIG_HOME and
# XDG_CONFIG_DIRS); the user's real configuration is never touched.
set -euo pipefail

tool="${1:?usage: demo.sh path/to/orvoconfig}"
tree="$(mktemp -d)"
trap 'rm -rf "$tree"' EXIT
export HOME="$tree/home" XDG_CONFIG_HOME="$tree/home/.config" XDG_CONFIG_DIRS="$tree/etc/xdg" ORVO_SKIP_ORVORC=1
mkdir -p "$XDG_CONFIG_HOME" "$XDG_CONFIG_DIRS"

say() { printf '\n# %s\n' "$*"; }
# run STATUS ARGS...: shows the command and its output (messages included); stops the
# demo on any other exit code.
run() {
    local want=$1 status=0
    shift
    printf '$ orvoconfig %s\n' "$*"
    "$tool" "$@" 2>&1 || status=$?
    if [[ $status -ne $want ]]; then
        echo "demo: expected exit code $want, got $status" >&2
        exit 1
    fi
    if [[ $status -ne 0 ]]; then echo "(exit code $status)"; fi
}
# expect VALUE ARGS...: a get that has to print VALUE.
expect() {
    local want=$1 got
    shift
    printf '$ orvoconfig get %s\n' "$*"
    got="$("$tool" get "$@")"
    echo "$got"
    if [[ "$got" != "$want" ]]; then
        echo "demo: expected \"$want\"" >&2
        exit 1
    fi
}

say "The administrator's system-wide file, $XDG_CONFIG_DIRS/demorc (Server is locked by [\$i]):"
cat >"$XDG_CONFIG_DIRS/demorc" <<'EOF'
[General]
Theme=light
Server[$i]=https://intranet.example.org
Greeting=Hello
Greeting[de]=Hallo
EOF
cat "$XDG_CONFIG_DIRS/demorc"

say "Without a user file, applications see the system defaults."
expect light --file demorc --group General --key Theme

say "The user's file overrides an unlocked value."
run 0 set --file demorc --group General --key Theme --value dark
expect dark --file demorc --group General --key Theme

say "A typed value (a size) in a nested group: Main inside Window."
run 0 set --file demorc --group Window --group Main --key Size --type size --value 800,600
run 0 get --file demorc --group Window --group Main --key Size --type size --json

say "A localized value: each locale sees its own, others fall back to the plain one."
run 0 set --file demorc --group General --key Greeting --localized --locale fr --value Bonjour
expect Bonjour --file demorc --group General --key Greeting --locale fr
expect Hallo --file demorc --group General --key Greeting --locale de
expect Hello --file demorc --group General --key Greeting --locale it

say "The locked value cannot be overridden: exit code 3, and no file changes."
run 3 set --file demorc --group General --key Server --value https://elsewhere.example.org
expect https://intranet.example.org --file demorc --group General --key Server

say "Everything applications see, after the cascade:"
run 0 dump --file demorc

say "The user's file as saved, $XDG_CONFIG_HOME/demorc (only the user's own values):"
cat "$XDG_CONFIG_HOME/demorc"
