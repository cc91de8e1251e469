# Sourced by every end-to-end script. CTest starts a script with the runner
# (empty natively, scripts/wine-run for the Windows build) as $1 and the
# program under test as $2; the rest of the arguments are the script's own.
#
#   runner, program       $1 and $2
#   scratch               a directory of the script's own, removed on exit
#   on_exit FUNCTION      calls FUNCTION on the way out, before scratch goes
#                         (in the order given), for processes to stop and the like
#   run_program [ARG...]  the program through the runner, with the caller's
#                         redirections; its exit code in $status and returned
#   expect_status CODE [WHAT]  a failed check (named WHAT) unless $status is CODE
#   expect_same_file A B  a failed check unless A and B hold the same bytes
#   expect_entries DIR NAME...  a failed check unless DIR holds exactly NAMEs
#   fail MESSAGE          reports a failed check and goes on
#   fatal MESSAGE         reports a failure and ends the script now (exit 1)
#   skip MESSAGE          ends the script as skipped (exit 77, which the test
#                         names as SKIP_RETURN_CODE), for a case that this
#                         machine cannot set up
#   finish [MESSAGE]      ends the script: 1 after any failed check, else
#                         MESSAGE (by default "all checks passed") and 0
set -u
runner=${1-}
program=${2-}
scratch=$(mktemp -d)
failures=0
exit_hooks=()

on_exit() {
    exit_hooks+=("$1")
}

on_exit_first() {
    exit_hooks=("$1" "${exit_hooks[@]}")
}

e2e_exit() {
    local code=$? hook
    # An end that no check explains is said, with its status.
    if [ "$failures" -eq 0 ] && [ "$code" != 0 ] && [ "$code" != 77 ]; then
        echo "FAIL: ended with status $code, no check having failed" >&2
    fi
    for hook in "${exit_hooks[@]}"; do
        "$hook"
    done
    rm -rf "$scratch"
    # A failed check is never passed or skipped, even by a script that ends
    # without finish.
    if [ "$failures" -gt 0 ] && { [ "$code" = 0 ] || [ "$code" = 77 ]; }; then
        code=1
    fi
    exit "$code"
}
trap e2e_exit EXIT
trap 'exit 2' INT TERM

fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

fatal() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
    exit 1
}

skip() {
    echo "SKIP: $*"
    exit 77
}

finish() {
    [ "$failures" = 0 ] || exit 1
    echo "${1:-all checks passed}"
    exit 0
}

run_program() {
    $runner "$program" "$@"
    status=$?
    return "$status"
}

expect_status() {
    [ "$status" = "$1" ] || fail "${2:+$2: }exit code $status, expected $1"
}

expect_same_file() {
    cmp -s "$1" "$2" || fail "$1 differs from $2"
}

expect_entries() {
    local dir=$1
    shift
    local want have
    want=$(printf '%s\n' "$@" | sort)
    have=$(ls -A "$dir" | sort)
    [ "$have" = "$want" ] || fail "$dir holds [$(echo $have)], expected [$(echo $want)]"
}
