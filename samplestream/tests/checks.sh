# Sourced by samplestream's end-to-end scripts after scripts/e2e.sh.

# stream OUT ARGS...: runs the program with ARGS, standard input at its end,
# standard output in OUT and standard error in OUT.err (CR LF line ends made
# LF), its exit code in $status.
stream() {
    local out=$1
    shift
    run_program "$@" </dev/null >"$out" 2>"$out.raw-err"
    tr -d '\r' <"$out.raw-err" >"$out.err"
}
