#!/bin/bash
# What the streams hold: the sample form's first 1,000,000 bytes are
# sampledump's file; every form goes on as one long fill of the library's
# gives it (whole blocks and a cut last one through the real standard
# output, where a translated line end would show), and a skip leaves out
# only the bytes it names; the full form carries each call's value at the
# row's full width.
# Usage: streams.sh RUNNER PROGRAM SAMPLEDUMP FORM_REFERENCE
source "$(dirname "$0")/../../scripts/e2e.sh"
source "$(dirname "$0")/checks.sh"
sampledump=$3
form_reference=$4

names=(original_nrandom fixed_nrandom tesk_nrandom tesk_nrandom_opt crt_rand crt_rand_asm
       crt_rand_asm_opt pd_rand_base_div pd_rand_base_mul pd_rand csp_rand)
files=(nrandom.bin fixed_nr.bin tesk_nr.bin tesk_nro.bin crtr.bin crtrasm.bin
       crtrasmo.bin pdrandbd.bin pdrandbm.bin pd_rand.bin csp_rand.bin)
count=2500000  # not a whole number of blocks

mkdir -p "$scratch/files" "$scratch/reference"
(cd "$scratch/files" && $runner "$sampledump" </dev/null >/dev/null 2>&1) || fail "sampledump failed"
$runner "$form_reference" "$scratch/reference" "$count" || fail "the reference streams were not made"

for i in "${!names[@]}"; do
    name=${names[$i]} file=$scratch/files/${files[$i]}
    out=$scratch/$name
    if [ "$name" = csp_rand ]; then
        stream "$out" "$name" --bytes 1000000
        expect_status 0 "$name"
        [ "$(stat -c %s "$out")" = 1000000 ] || fail "$name: $(stat -c %s "$out") bytes"
        cmp -s "$out" "$file" && fail "$name: the stream is sampledump's file, from another run"
        continue
    fi
    for form in sample r256 full; do
        stream "$out.$form" "$name" --form "$form" --bytes "$count"
        expect_status 0 "$name --form $form"
        [ -s "$out.$form.err" ] && fail "$name --form $form: standard error: $(head -c 300 "$out.$form.err")"
        cmp -s "$out.$form" "$scratch/reference/$name.$form" ||
            fail "$name --form $form: not the library's stream ($(cmp "$out.$form" "$scratch/reference/$name.$form" 2>&1))"
    done
    cmp -s -n 1000000 "$out.sample" "$file" || fail "$name: the first 1,000,000 bytes are not ${files[$i]}"
done

# Counts that cut a block, a word of the raw row, or a value of the full form.
for case in "pd_rand sample 1" "pd_rand sample 3" "pd_rand sample 65537" "pd_rand sample 1000002" \
            "tesk_nrandom_opt full 5" "crt_rand_asm_opt full 65539" "fixed_nrandom r256 65535"; do
    read -r name form bytes <<<"$case"
    stream "$scratch/cut" "$name" --form "$form" --bytes "$bytes"
    expect_status 0 "$case"
    cmp -s "$scratch/cut" <(head -c "$bytes" "$scratch/reference/$name.$form") &&
        [ "$(stat -c %s "$scratch/cut")" = "$bytes" ] || fail "$case: not the first $bytes bytes of the stream"
done

# A skip on and off a block's edge, inside a word of the raw row and a value
# of the full form: the bytes after it are those of the stream from load,
# and the first write, the rest of a block, comes through whole.
for form in sample r256 full; do
    for name in pd_rand crt_rand_asm_opt; do
        for skip in 3 65537 1000003; do
            stream "$scratch/skipped" "$name" --form "$form" --skip "$skip" --bytes 70001
            expect_status 0 "$name --form $form --skip $skip"
            cmp -s "$scratch/skipped" <(tail -c +$((skip + 1)) "$scratch/reference/$name.$form" | head -c 70001) &&
                [ "$(stat -c %s "$scratch/skipped")" = 70001 ] ||
                fail "$name --form $form --skip $skip: not bytes $skip to $((skip + 70001)) of the stream"
        done
    done
done

# The full form, unpacked at the row's width, least significant bit first:
# each value gives the sample byte of the same call (its low byte for a
# remainder row, bits width-10 to width-3 for a scaling one, since the
# sample range is 2^10), and its top bit is set in some values and clear in
# others, so the width is neither too wide nor too narrow.
crt_rand_width=16
[ -n "$runner" ] && crt_rand_width=15  # msvcrt's rand has 15 bits
for case in "original_nrandom 31 0" "fixed_nrandom 31 0" "tesk_nrandom 31 0" "tesk_nrandom_opt 31 21" \
            "crt_rand $crt_rand_width 0" "crt_rand_asm 15 0" "crt_rand_asm_opt 14 4" \
            "pd_rand_base_div 31 0" "pd_rand_base_mul 31 21"; do
    read -r name width shift <<<"$case"
    verdict=$(perl -e '
        my ($full, $sample, $width, $shift) = @ARGV;
        local $/;
        open my $f, "<:raw", $full or die; my $bits = unpack("b*", <$f>);
        open my $s, "<:raw", $sample or die; my @bytes = unpack("C*", <$s>);
        my ($top_set, $top_clear) = (0, 0);
        for my $k (0 .. 19999) {
            my $value = oct("0b" . reverse(substr($bits, $k * $width, $width)));
            if ((($value >> $shift) & 255) != $bytes[$k]) { print "value $k is $value, sample byte $bytes[$k]"; exit }
            ($value >> ($width - 1)) ? $top_set++ : $top_clear++;
        }
        print $top_set && $top_clear ? "ok" : "top bit set in $top_set of 20000 values";
    ' "$scratch/$name.full" "$scratch/$name.sample" "$width" "$shift")
    [ "$verdict" = ok ] || fail "$name full form at $width bits: $verdict"
done
cmp -s "$scratch/pd_rand.full" "$scratch/pd_rand.sample" || fail "pd_rand: the full form is not its sample form"
finish
