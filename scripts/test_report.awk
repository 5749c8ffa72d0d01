# Filters the output of a workflow preset for scripts/test (or, given
# -v preset=NAME -v testing=1, of ctest --preset NAME): the configure and
# build steps' output is kept back and shown only when no test step was
# reached; from the first test step on, all is shown, and at the end again
# the output of each failed test (ctest's summary names them; the presets
# show a failed test's output after its result line) and the one command
# that runs them again.
!testing && /^Executing workflow step [0-9]+ of [0-9]+: test preset "/ {
    testing = 1
}
!testing {
    held = held $0 "\n"
    next
}
/^Executing workflow step [0-9]+ of [0-9]+: test preset "/ {
    preset = $0
    sub(/^[^"]*"/, "", preset)
    sub(/"$/, "", preset)
}
{
    print
    fflush()
}
# A result line ends the output shown for the test before it; a failed
# one begins its own.
/^ *[0-9]+\/[0-9]+ +Test +#[0-9]+: / || /^ *Start +[0-9]+: / ||
/^[0-9]+% tests passed/ {
    current = ""
}
/^ *[0-9]+\/[0-9]+ +Test +#[0-9]+: / && /\*\*\*/ && !/\*\*\*Skipped/ {
    current = $0
    sub(/^ *[0-9]+\/[0-9]+ +Test +#[0-9]+: +/, "", current)
    sub(/ .*/, "", current)
    output[current] = ""
    next
}
current != "" {
    output[current] = output[current] $0 "\n"
}
listing && /^\t *[0-9]+ - .* \([^)]*\)$/ {
    name = $0
    sub(/^\t *[0-9]+ - /, "", name)
    sub(/ \([^)]*\)$/, "", name)
    failed[++count] = name
    next
}
{ listing = /^The following tests FAILED:$/ }
END {
    if (!testing) {
        printf "%s", held
        exit
    }
    if (count == 0) {
        exit
    }
    printf "\nostrel: %d failed in the %s preset; their output:\n",
        count, preset
    pattern = ""
    for (i = 1; i <= count; i++) {
        text = output[failed[i]]
        sub(/\n+$/, "\n", text)
        printf "\n---- %s\n%s", failed[i], text
        name = failed[i]
        gsub(/[][\\.*+?^$(){}|]/, "\\\\&", name)
        pattern = pattern (i > 1 ? "|" : "") name
    }
    printf "\nostrel: to run them again: ctest --preset %s -R %s\n",
        preset, "'^(" pattern ")$'"
}
