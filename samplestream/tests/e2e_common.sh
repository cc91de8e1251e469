# Sourced by samplestream's end-to-end scripts. They are given the runner
# (empty natively, Wine for the Windows build) and the program; scratch files
# go in one directory, removed at the end.
runner=$1
program=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0

fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# stream OUT ARGS...: runs the program with ARGS, standard input at its end,
# standard output in OUT and standard error in OUT.err (CR LF line ends made
# LF), its exit code in $status.
stream() {
    local out=$1
    shift
    $runner "$program" "$@" </dev/null >"$out" 2>"$out.raw-err"
    status=$?
    tr -d '\r' <"$out.raw-err" >"$out.err"
}

expect_status() {
    [ "$status" = "$1" ] || fail "$2: exit code $status, expected $1"
}

finish() {
    [ "$failures" = 0 ] && echo "all checks passed"
    exit $((failures > 0))
}
