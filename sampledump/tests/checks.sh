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

# run_reference: a plain run in $scratch/reference, whose files the others
# are held to.
run_reference() {
    reference=$scratch/reference
    run "$reference"
    [ "$status" = 0 ] || fail "the plain run ended with $status"
}

# expect_reference_files DIR [NAME...]: every file in DIR but csp_rand.bin and
# those named is the plain run's.
expect_reference_files() {
    local dir=$1
    shift
    for file in "${sample_files[@]}"; do
        [[ " csp_rand.bin $* " == *" $file "* ]] && continue
        expect_same_file "$reference/$file" "$dir/$file"
    done
}
