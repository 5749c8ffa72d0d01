#!/usr/bin/env bash
# On a machine with none of the packages, what the headless run installs
# (scripts/deps --snapshot, which scripts/run and scripts/snapshot call):
# the build and snapshot packages, and none of the test toolchain. The
# package tools are stand-ins that record what they are asked.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
stubs="$(mktemp -d)"
trap 'rm -rf "$stubs"' EXIT

printf '#!/bin/sh\nexit 1\n' >"$stubs/dpkg-query"
printf '#!/bin/sh\necho "$*" >>"%s/asked"\n' "$stubs" >"$stubs/apt-get"
printf '#!/bin/sh\nexec "$@"\n' >"$stubs/sudo"
chmod +x "$stubs/dpkg-query" "$stubs/apt-get" "$stubs/sudo"

PATH="$stubs:$PATH" "$root/scripts/deps" --snapshot 2>/dev/null
installed="$(grep '^install ' "$stubs/asked" || true)"
echo "asked: $installed"

failed=0
for wanted in cmake g++ pkg-config libsdl1.2-dev libsdl-gfx1.2-dev xvfb \
              libx11-dev libxtst-dev libpng-dev; do
    if ! grep -qw -- "$wanted" <<<"$installed"; then
        echo "not installed although the headless run needs it: $wanted"
        failed=1
    fi
done
for unwanted in libgtest-dev valgrind clang clang-tidy cppcheck clang-format \
                desktop-file-utils groff-base libsdl1.2-compat appstream \
                lintian rpm rpmlint emscripten chromium qemu-user-static \
                crossbuild-essential-arm64 crossbuild-essential-armhf; do
    if grep -qw -- "$unwanted" <<<"$installed"; then
        echo "installed for the headless run, which does not need it: $unwanted"
        failed=1
    fi
done
exit "$failed"
