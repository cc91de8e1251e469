# Sourced by the end-to-end scripts. They are given the runner (empty
# natively, Wine for the Windows build) and the program; every run happens
# in a fresh directory under one scratch directory, removed at the end.
runner=$1
program=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0

sample_files=(nrandom.bin fixed_nr.bin tesk_nr.bin tesk_nro.bin crtr.bin crtrasm.bin
              crtrasmo.bin pdrandbd.bin pdrandbm.bin pd_rand.bin csp_rand.bin)
prompt=$'\r\nPress enter to exit...'

fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# run DIR: runs the program in DIR with standard input at its end, its output
# in DIR.out and DIR.err, its exit code in $status.
run() {
    local dir=$1
    mkdir -p "$dir"
    (cd "$dir" && $runner "$program" </dev/null >"$dir.out" 2>"$dir.err")
    status=$?
}

expect_status() {
    [ "$status" = "$1" ] || fail "exit code $status, expected $1"
}

expect_prompt_only() {
    [ "$(cat "$1.out"; echo .)" = "$prompt." ] || fail "standard output is not exactly the prompt: $(od -c "$1.out" | head -3)"
}

expect_entries() {
    local dir=$1
    shift
    local want have
    want=$(printf '%s\n' "$@" | sort)
    have=$(ls -A "$dir" | sort)
    [ "$have" = "$want" ] || fail "$dir holds [$(echo $have)], expected [$(echo $want)]"
}

expect_same_file() {
    cmp -s "$1" "$2" || fail "$1 differs from $2"
}

finish() {
    [ "$failures" = 0 ] && echo "all checks passed"
    exit $((failures > 0))
}
