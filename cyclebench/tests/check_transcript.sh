# Sourced by cyclebench's end-to-end scripts. check_transcript FILE: FILE
# holds the whole dialogue of a run that never waits, byte for byte; the
# figures are signed decimals as format_decimal writes them.
check_transcript() {
    perl -e '
        my @rows = qw(original_nrandom fixed_nrandom tesk_nrandom tesk_nrandom_opt crt_rand
                      crt_rand_asm crt_rand_asm_opt pd_rand_base_div pd_rand_base_mul pd_rand);
        my $figure = "(?:0|-?[1-9][0-9]{0,9})";
        my $want = "\\A" . quotemeta("\r\nPress enter to begin...\r\n")
            . join(quotemeta("\r\nPress enter to continue...\r\n"),
                   map { quotemeta("$_: ") . $figure . quotemeta(" clock cycles\r\n") } @rows)
            . quotemeta("\r\nPress enter to exit...\r\n") . "\\z";
        local $/;
        open(my $in, "<:raw", $ARGV[0]) or die;
        my $got = <$in>;
        exit($got =~ $want ? 0 : 1);
    ' "$1"
}
