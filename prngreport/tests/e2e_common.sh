# Sourced by the end-to-end scripts: $1 the runner (empty natively), $2 the
# program; a scratch directory removed at exit; fail() ends the test.
set -euo pipefail
runner=$1
program=$2
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# Runs the program with PATH set to $path: stdout, stderr and the exit code
# land in $scratch/out, $scratch/err and $status.
run_report() {
    status=0
    PATH=$path $runner "$program" "$@" >"$scratch/out" 2>"$scratch/err" </dev/null || status=$?
}
