# Sourced by prngreport's end-to-end scripts after scripts/e2e.sh: the tests'
# folder in $here and a run of the report. Any failure ends the test, and so
# does a command that fails unlooked for.
set -eo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

fail() {
    fatal "$@"
}

# Runs the program with PATH set to $path: stdout, stderr and the exit code
# land in $scratch/out, $scratch/err and $status.
run_report() {
    status=0
    PATH=$path $runner "$program" "$@" >"$scratch/out" 2>"$scratch/err" </dev/null || status=$?
}
