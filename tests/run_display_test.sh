#!/usr/bin/env bash
# scripts/run with DISPLAY naming an X server that is not there: one line
# that says so and how to get the picture without one, status 1, and
# nothing installed or built. With a server there, at the same names, it
# goes on to install what is missing. The package tools are stand-ins that
# record what they are asked and refuse, so that a run goes no further.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
work="$(mktemp -d)"
servers=()
cleanup() {
    for pid in "${servers[@]}"; do kill "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT

printf '#!/bin/sh\nexit 1\n' >"$work/dpkg-query"
printf '#!/bin/sh\necho "$*" >>"%s/asked"\nexit 1\n' "$work" >"$work/apt-get"
printf '#!/bin/sh\nexec "$@"\n' >"$work/sudo"
chmod +x "$work/dpkg-query" "$work/apt-get" "$work/sudo"

# Starts an Xvfb listening on TCP and on the abstract socket, without the
# socket's file; sets live to its number once it accepts connections.
start_xvfb() {
    Xvfb -displayfd 3 -listen tcp -nolisten unix 3>"$work/number" \
        >/dev/null 2>&1 </dev/null &
    servers+=("$!")
    for ((i = 0; i < 300; i++)); do
        if [[ -s "$work/number" ]]; then
            live="$(tr -d '\n' <"$work/number")"
            return
        fi
        kill -0 "${servers[-1]}" 2>/dev/null || break
        sleep 0.1
    done
    echo "Xvfb did not start" >&2
    return 1
}

# A display number nothing listens on, neither its socket nor TCP.
free_number() {
    local n
    for ((n = 500; n < 600; n++)); do
        [[ -e "/tmp/.X11-unix/X$n" ]] && continue
        grep -qE "[ @]/tmp/\.X11-unix/X$n\$" /proc/net/unix && continue
        timeout 3 bash -c "exec 3<>/dev/tcp/localhost/$((6000 + n))" \
            2>/dev/null && continue
        echo "$n"
        return
    done
    return 1
}

failed=0
run() { # DISPLAY, then what must come of it: absent | present
    local display="$1" server="$2" status=0
    rm -f "$work/asked"
    env -u WAYLAND_DISPLAY DISPLAY="$display" PATH="$work:$PATH" \
        "$root/scripts/run" >"$work/out" 2>"$work/err" </dev/null || status=$?
    local said
    said="$(grep -c 'no X server answers' "$work/err" || true)"
    if [[ "$server" == absent ]]; then
        if [[ $status -ne 1 || $(wc -l <"$work/err") -ne 1 || $said -ne 1 ||
              -s "$work/out" || -e "$work/asked" ]] ||
           ! grep -qF "DISPLAY=$display;" "$work/err" ||
           ! grep -qF "env -u DISPLAY scripts/run" "$work/err"; then
            echo "DISPLAY=$display, no server: status $status, asked:" \
                 "$(cat "$work/asked" 2>/dev/null), stdout/stderr:"
            cat "$work/out" "$work/err"
            failed=1
        fi
    elif [[ $said -ne 0 || ! -e "$work/asked" ]]; then
        echo "DISPLAY=$display, a server there: status $status, asked:" \
             "$(cat "$work/asked" 2>/dev/null), stderr:"
        cat "$work/err"
        failed=1
    fi
    echo "DISPLAY=$display ($server): status $status, $(head -1 "$work/err")"
}

free="$(free_number)"
for display in ":$free" ":$free.0" "unix:$free" "localhost:$free"; do
    run "$display" absent
done
start_xvfb
run "localhost:$live" present
run ":$live" present
exit "$failed"
