#!/usr/bin/env bash
# What the scripts say when they cannot do what they were asked:
#   script_usage_test.sh test     scripts/test given an option prints its
#                                 usage and exits 2, having done nothing
#   script_usage_test.sh windows  scripts/windows without network says in
#                                 one line that SDL's and SDL_gfx's sources
#                                 cannot be fetched, naming the
#                                 settings that give them
# The network is a proxy that refuses every connection; the offline build
# runs in a copy of the tree, beside nothing of this build's.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failed=0

test_usage() {
    local args status
    for args in --help --bogus "-j 4"; do
        status=0
        # shellcheck disable=SC2086
        "$root/scripts/test" $args >"$work/out" 2>"$work/err" || status=$?
        if [[ $status -ne 2 ]]; then
            echo "scripts/test $args: exit status $status, not 2"
            failed=1
        fi
        if ! head -1 "$work/err" | grep -q '^usage: scripts/test'; then
            echo "scripts/test $args: no usage on standard error: $(cat "$work/err")"
            failed=1
        fi
        if [[ -s "$work/out" ]]; then
            echo "scripts/test $args: did something: $(cat "$work/out")"
            failed=1
        fi
    done
}

windows_offline() {
    local status=0 said
    tar -C "$root" --exclude='./build*' --exclude=./.git \
        --exclude=./webdrive/node_modules -cf - . |
        tar -C "$work" -xf - --one-top-level=tree
    env -u OSTREL_THIRD_PARTY_DIR \
        https_proxy=http://127.0.0.1:9 http_proxy=http://127.0.0.1:9 \
        HTTPS_PROXY=http://127.0.0.1:9 ALL_PROXY=http://127.0.0.1:9 \
        "$work/tree/scripts/windows" >"$work/out" 2>"$work/err" || status=$?
    echo "scripts/windows offline, status $status: $(cat "$work/err")"
    if [[ $status -eq 0 ]]; then
        echo "scripts/windows offline: succeeded"
        failed=1
    fi
    if [[ $(wc -l <"$work/err") -ne 1 ]]; then
        echo "scripts/windows offline: not one line on standard error"
        failed=1
    fi
    for said in "cannot fetch" -DOSTREL_SDL_SOURCE= -DOSTREL_SDL_GFX_SOURCE= \
        OSTREL_THIRD_PARTY_DIR=; do
        if ! grep -q -- "$said" "$work/err"; then
            echo "scripts/windows offline: does not say $said"
            failed=1
        fi
    done
}

case "${1:-}" in
    test) test_usage ;;
    windows) windows_offline ;;
    *) echo "usage: $0 test | windows" >&2; exit 2 ;;
esac
exit "$failed"
