# Sourced by sampledump's end-to-end scripts after scripts/e2e.sh: the files
# a run writes, its prompt, and a run in a fresh directory of its own.
sample_files=(nrandom.bin fixed_nr.bin tesk_nr.bin tesk_nro.bin crtr.bin crtrasm.bin
              crtrasmo.bin pdrandbd.bin pdrandbm.bin pd_rand.bin csp_rand.bin)
prompt=$'\r\nPress enter to exit...'

# run DIR: runs the program in DIR with standard input at its end, its output
# in DIR.out and DIR.err, its exit code in $status.
run() {
    local dir=$1
    mkdir -p "$dir"
    (cd "$dir" && run_program </dev/null >"$dir.out" 2>"$dir.err")
    status=$?
}

expect_prompt_only() {
    [ "$(cat "$1.out"; echo .)" = "$prompt." ] || fail "standard output is not exactly the prompt: $(od -c "$1.out" | head -3)"
}
