# Sourced by streamtest's end-to-end scripts after scripts/e2e.sh.

# test_stream OUT ARGS...: runs the program with ARGS, standard input from
# $input (default: at its end), standard output in OUT and standard error in
# OUT.err, both with CR LF line ends made LF (OUT.raw as written); its exit
# code in $status.
test_stream() {
    local out=$1
    shift
    run_program "$@" <"${input:-/dev/null}" >"$out.raw" 2>"$out.raw-err"
    tr -d '\r' <"$out.raw" >"$out"
    tr -d '\r' <"$out.raw-err" >"$out.err"
}

# json_field FILE EXPRESSION: the Python expression over the report `r`.
json_field() {
    python3 -c 'import json, sys; r = json.load(open(sys.argv[1])); print(eval(sys.argv[2]))' "$1" "$2"
}
