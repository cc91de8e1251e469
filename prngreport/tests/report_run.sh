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

# The table's line of generator NAME in $scratch/out from its name on: the
# verdict that leads it, as wide as the widest, cut off.
row_of() {
    awk -v name="$1" 'NR == 1 { at = index($0, "generator") }
        NR > 1 && substr($0, at, length(name) + 1) == name " " { print substr($0, at) }' "$scratch/out"
}

# The names of the table's generators in $scratch/out, a line each: a name
# too long for its column stands alone on the line above its figures.
row_names() {
    awk 'NR == 1 { at = index($0, "generator"); next }
        /^ / || /^\* / { next }
        { lines[++n] = $0 }
        END { for (i = 1; i < n; ++i) {   # the last line counts the verdicts
                  if (index(lines[i], " ") == 0) { print lines[i]; ++i; continue }
                  split(substr(lines[i], at), f, " "); print f[1] } }' "$scratch/out"
}
