#!/usr/bin/env bash
# What the scripts say when they cannot do what they were asked:
#   script_usage_test.sh test       scripts/test given an option prints its
#                                   usage and exits 2, having done nothing
#   script_usage_test.sh deb        scripts/deb given an architecture it
#                                   does not know says so in one line naming
#                                   those it knows, and exits 2, having done
#                                   nothing; so does scripts/arm given one
#                                   that is not ARM
#   script_usage_test.sh report     what scripts/test shows of a workflow
#                                   (scripts/test_report.awk): a build's
#                                   output only when it fails; each failed
#                                   test's output again at the end, and the
#                                   one command that runs them again
#   script_usage_test.sh windows BUILD
#   script_usage_test.sh web BUILD  without network and without the
#                                   libraries' sources, scripts/windows, or
#                                   scripts/build-web and scripts/web, say so
#                                   in one line naming the settings that give
#                                   them and exit 1; given the folder of the
#                                   archives in OSTREL_THIRD_PARTY_DIR, as
#                                   a relative path from a folder other
#                                   than the tree's, the same command then
#                                   builds, quietly, in the folder the
#                                   failed run left, which keeps the path
#                                   absolute
#   script_usage_test.sh offline    scripts/test says the same in one line;
#                                   started from another folder, it and
#                                   CMake take a relative
#                                   OSTREL_THIRD_PARTY_DIR from there
# Without network means here that upstream's git cannot be reached: git goes
# through a proxy that refuses every connection, while Debian's and npm's
# registries stay as they are. The builds run in a copy of the tree, beside
# nothing of this build's. The archives are those the build BUILD (of the
# windows or the web preset) was made from, else those of
# OSTREL_THIRD_PARTY_DIR; without either, the test is skipped (status 77).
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

deb_usage() {
    local command status known
    known="arm64 armhf armel i386 ppc64el s390x mips64el riscv64"
    for command in "deb sparc64" "deb amd64" "deb arm64 --bogus" "deb" \
        "arm s390x"; do
        status=0
        # shellcheck disable=SC2086
        "$root/scripts/"$command >"$work/out" 2>"$work/err" || status=$?
        if [[ $status -ne 2 ]]; then
            echo "scripts/$command: exit status $status, not 2"
            failed=1
        fi
        if [[ $(wc -l <"$work/err") -ne 1 || -s "$work/out" ]]; then
            echo "scripts/$command: not one line on standard error alone:"
            cat "$work/out" "$work/err"
            failed=1
        fi
        if [[ $command == deb* ]] && ! grep -q "$known" "$work/err"; then
            echo "scripts/$command: the known architectures not named: $(cat "$work/err")"
            failed=1
        fi
    done
    if ls -d "$root"/build-sparc64 "$root"/build-amd64 2>/dev/null; then
        echo "scripts/deb made a build folder for an architecture it does not know"
        failed=1
    fi
}

# A project of a passing, a skipped and two failing tests, one named as
# parameterised tests are, whose build says something, with a workflow
# preset; and a configuration of it that fails.
report_project() {
    mkdir "$work/project"
    cat >"$work/project/CMakeLists.txt" <<'EOF'
cmake_minimum_required(VERSION 3.25)
project(report NONE)
if(BREAK)
  message(FATAL_ERROR "the configuration broke")
endif()
add_custom_target(noise ALL COMMAND ${CMAKE_COMMAND} -E echo "build noise")
enable_testing()
add_test(NAME passes COMMAND ${CMAKE_COMMAND} -E echo "passing words")
add_test(NAME Phases/Case.first+1/0 COMMAND sh -c
  "echo 'first failure, out'; echo 'first failure, err' >&2; exit 1")
add_test(NAME skipped COMMAND sh -c "echo 'skipped words'; exit 77")
set_tests_properties(skipped PROPERTIES SKIP_RETURN_CODE 77)
add_test(NAME second COMMAND sh -c "echo 'second failure'; exit 3")
EOF
    cat >"$work/project/CMakePresets.json" <<'EOF'
{
  "version": 6,
  "configurePresets": [
    {"name": "good", "binaryDir": "${sourceDir}/build"},
    {"name": "broken", "binaryDir": "${sourceDir}/broken",
     "cacheVariables": {"BREAK": "ON"}}
  ],
  "buildPresets": [
    {"name": "good", "configurePreset": "good"},
    {"name": "broken", "configurePreset": "broken"}
  ],
  "testPresets": [
    {"name": "all", "configurePreset": "good",
     "output": {"outputOnFailure": true}}
  ],
  "workflowPresets": [
    {"name": "good", "steps": [{"type": "configure", "name": "good"},
      {"type": "build", "name": "good"}, {"type": "test", "name": "all"}]},
    {"name": "broken", "steps": [{"type": "configure", "name": "broken"},
      {"type": "build", "name": "broken"}]}
  ]
}
EOF
}

# shows TEXT: the report holds TEXT.
shows() {
    grep -qF -- "$1" "$work/report"
}

test_report() {
    local report=(awk -f "$root/scripts/test_report.awk") end said again
    report_project
    (cd "$work/project" && cmake --workflow --preset good 2>&1 |
        "${report[@]}") >"$work/report" || true
    if shows "build noise"; then
        echo "report: shows a build that did not fail"
        failed=1
    fi
    end="$(sed -n '/^ostrel: 2 failed in the all preset; their output:$/,$p' \
        "$work/report")"
    for said in "---- Phases/Case.first+1/0" "first failure, out" \
        "first failure, err" "---- second" "second failure"; do
        if ! grep -qF -- "$said" <<<"$end"; then
            echo "report: the end does not show '$said': $end"
            failed=1
        fi
    done
    if grep -qF -e "passing words" -e "skipped words" <<<"$end"; then
        echo "report: the end shows tests that did not fail: $end"
        failed=1
    fi
    again="$(tail -n 1 "$work/report")"
    if [[ "$again" != "ostrel: to run them again: ctest --preset all -R "* ]]
    then
        echo "report: does not end with the command to run them again: $again"
        failed=1
    else
        # The command, listing what it would run: the two failed tests.
        (cd "$work/project" && eval "${again#ostrel: to run them again: }" \
            -N) >"$work/again" 2>&1 || true
        if ! grep -q "Total Tests: 2$" "$work/again" ||
            ! grep -qF "Phases/Case.first+1/0" "$work/again" ||
            ! grep -qF "second" "$work/again"; then
            echo "report: '$again' does not select the two failed tests:" \
                 "$(cat "$work/again")"
            failed=1
        fi
    fi
    (cd "$work/project" && cmake --workflow --preset broken 2>&1 |
        "${report[@]}") >"$work/report" || true
    if ! shows "the configuration broke"; then
        echo "report: does not show the configuration that failed:" \
             "$(cat "$work/report")"
        failed=1
    fi
}

# The tree as a fresh clone has it, with webdrive/'s npm packages of this
# one, which scripts/deps would otherwise install again.
copy_tree() {
    tar -C "$root" --exclude='./build*' --exclude=./.git \
        --exclude=./webdrive/node_modules -cf - . |
        tar -C "$work" -xf - --one-top-level=tree
    if [[ -d "$root/webdrive/node_modules" ]]; then
        ln -s "$root/webdrive/node_modules" "$work/tree/webdrive/node_modules"
    fi
}

# The folder of the archives, absolute: the one the build given was
# configured with, else the environment's (ctest runs this in the build
# folder, not where the variable was given).
cached_archives() {
    sed -n 's/^OSTREL_THIRD_PARTY_DIR:PATH=//p' "$1/CMakeCache.txt" \
        2>/dev/null || true
}
archives() {
    local dir
    dir="$(cached_archives "$1")"
    if [[ -z "$dir" && -n "${OSTREL_THIRD_PARTY_DIR:-}" ]]; then
        dir="$(realpath -ms -- "$OSTREL_THIRD_PARTY_DIR")"
    fi
    if [[ -z "$dir" ]]; then
        echo "no folder of the SDL 1.2 and SDL_gfx archives: neither" \
             "OSTREL_THIRD_PARTY_DIR nor $1 names one; skipped" >&2
        exit 77
    fi
    echo "$dir"
}

# run_from FOLDER WHAT COMMAND...: runs a command in FOLDER, its status in
# $status; run WHAT COMMAND...: a command of the copy, in its top folder.
run_from() {
    local folder="$1" what="$2"
    shift 2
    status=0
    (cd "$folder" && "$@") >"$work/out" 2>"$work/err" || status=$?
    echo "$what, status $status: $(cat "$work/err")"
}
run() {
    run_from "$work/tree" "$@"
}

# with_archives WHAT SCRIPT DIR: the copy's SCRIPT run from the folder above
# the tree, given the archives' folder DIR as a path relative to there.
with_archives() {
    local relative
    relative="$(realpath -ms --relative-to="$work" "$3")"
    run_from "$work" "$1 with the archives as a relative path" \
        env OSTREL_THIRD_PARTY_DIR="$relative" "tree/$2"
}

# failed_naming WHAT PATH: the run failed, naming PATH.
failed_naming() {
    if [[ $status -eq 0 ]] || ! grep -q -- "$2" "$work/err"; then
        echo "$1: did not fail naming $2"
        failed=1
    fi
}

# kept_absolute WHAT BUILD DIR: BUILD's cache names the archives' folder DIR
# by its absolute path.
kept_absolute() {
    local cached want
    cached="$(cached_archives "$2")"
    want="$(realpath -ms -- "$3")"
    if [[ "$cached" != "$want" ]]; then
        echo "$1: the build keeps OSTREL_THIRD_PARTY_DIR as '$cached'," \
             "not $want"
        failed=1
    fi
}

# Without network and without any source named.
offline() {
    env -u OSTREL_THIRD_PARTY_DIR -u OSTREL_SDL_SOURCE \
        -u OSTREL_SDL_GFX_SOURCE GIT_CONFIG_COUNT=1 \
        GIT_CONFIG_KEY_0=http.proxy GIT_CONFIG_VALUE_0=http://127.0.0.1:9 "$@"
}

# said_offline WHAT SAID...: the run failed with status 1 and one line on
# standard error that says each of SAID.
said_offline() {
    local what="$1" said
    shift
    if [[ $status -ne 1 ]]; then
        echo "$what offline: exit status $status, not 1"
        failed=1
    fi
    if [[ $(wc -l <"$work/err") -ne 1 ]]; then
        echo "$what offline: not one line on standard error"
        failed=1
    fi
    for said in "cannot fetch" OSTREL_THIRD_PARTY_DIR= "$@"; do
        if ! grep -q -- "$said" "$work/err"; then
            echo "$what offline: does not say $said"
            failed=1
        fi
    done
}

# put_right WHAT OUT...: the run succeeded with nothing on standard error and,
# on standard output, the lines OUT alone.
put_right() {
    local what="$1"
    shift
    if [[ $status -ne 0 ]]; then
        echo "$what again with OSTREL_THIRD_PARTY_DIR: failed"
        failed=1
    fi
    if [[ -s "$work/err" ]]; then
        echo "$what again: not quiet: $(cat "$work/err")"
        failed=1
    fi
    if [[ "$(cat "$work/out")" != "$(printf '%s\n' "$@")" ]]; then
        echo "$what again: printed $(cat "$work/out"), not $*"
        failed=1
    fi
}

windows_offline() {
    local dir
    dir="$(archives "$1")"
    copy_tree
    run "scripts/windows offline" offline scripts/windows
    said_offline scripts/windows OSTREL_SDL_SOURCE= OSTREL_SDL_GFX_SOURCE= \
        "as -D"
    with_archives scripts/windows scripts/windows "$dir"
    put_right scripts/windows "$work"/tree/build-windows/ostrel-*-win64.exe \
        "$work"/tree/build-windows/ostrel-*-win64.zip
    kept_absolute scripts/windows "$work/tree/build-windows" "$dir"
    # A source given as a relative -D is taken from there too.
    run_from "$work" "scripts/windows -DOSTREL_SDL_SOURCE=nowhere" \
        tree/scripts/windows -DOSTREL_SDL_SOURCE=nowhere
    failed_naming scripts/windows "$work/nowhere"
}

web_offline() {
    local dir port
    dir="$(archives "$1")"
    copy_tree
    # A port nothing answers at, since a taken one is said first.
    for port in $(seq 28080 28180); do
        (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null || break
    done
    run "scripts/web offline" offline scripts/web "$port"
    said_offline scripts/web OSTREL_SDL_GFX_SOURCE= "as -D"
    run "scripts/build-web offline" offline scripts/build-web
    said_offline scripts/build-web OSTREL_SDL_GFX_SOURCE= "as -D"
    with_archives scripts/build-web scripts/build-web "$dir"
    put_right scripts/build-web
    if [[ ! -s "$work/tree/build-web/ostrel.wasm" ]]; then
        echo "scripts/build-web again: no build-web/ostrel.wasm"
        failed=1
    fi
    kept_absolute scripts/build-web "$work/tree/build-web" "$dir"
}

# scripts/test stops at the first build that needs the sources, the page's;
# the SDK of sdl12-compat before it is laid out from this build's package
# where there is one.
test_offline() {
    copy_tree
    if compgen -G "$root/build-sdl12-compat/sdk/*.deb" >/dev/null; then
        mkdir -p "$work/tree/build-sdl12-compat/sdk"
        cp "$root"/build-sdl12-compat/sdk/*.deb \
            "$work/tree/build-sdl12-compat/sdk/"
    fi
    run "scripts/test offline" offline scripts/test
    said_offline scripts/test OSTREL_SDL_GFX_SOURCE= "as -D"
    # From the folder above the tree, a relative folder without the
    # archives: the first build that looks there names it from there, as
    # CMake does when started there.
    mkdir "$work/no-archives"
    run_from "$work" "scripts/test with a relative OSTREL_THIRD_PARTY_DIR" \
        env OSTREL_THIRD_PARTY_DIR=no-archives tree/scripts/test
    failed_naming scripts/test "$work/no-archives"
    run_from "$work" "cmake --preset windows with a relative one" \
        env OSTREL_THIRD_PARTY_DIR=no-archives \
        cmake -S tree --preset windows -B "$work/direct"
    failed_naming "cmake --preset windows" "$work/no-archives"
}

case "${1:-}" in
    test) test_usage ;;
    deb) deb_usage ;;
    report) test_report ;;
    windows) windows_offline "${2:?a build of the windows preset}" ;;
    web) web_offline "${2:?a build of the web preset}" ;;
    offline) test_offline ;;
    *) echo "usage: $0 test | deb | report | windows BUILD | web BUILD | offline" >&2
       exit 2 ;;
esac
exit "$failed"
