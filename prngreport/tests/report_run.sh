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

# The pids of the running processes whose environment holds
# PRNGREPORT_TEST_TAG=$1: what a report started with that tag left behind.
processes_tagged() {
    { grep -l -a "PRNGREPORT_TEST_TAG=$1" /proc/[0-9]*/environ 2>/dev/null || true; } | cut -d/ -f3 | tr '\n' ' '
}
