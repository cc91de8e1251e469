#!/usr/bin/perl
# Reads the compiled cyclebench with objdump and fails when the code no
# longer measures what the figures claim: a generator that lost a real
# division, a scaling generator that divides by its range, a timed loop that
# no longer calls its routine (with range 256 where it takes one), or a loop
# that does not start on a 16-byte boundary with its counter read and stored
# in memory on every pass. Every generator has its timed loop, csp_rand too,
# which cyclebench itself does not time.
#
#   build_check.pl OBJDUMP PROGRAM
use strict;
use warnings;

my ($objdump, $program) = @ARGV;
die "usage: build_check.pl OBJDUMP PROGRAM\n" unless defined $program;

# Divisions per routine: by a constant held in a register (the generator's
# own modulus or Schrage quotient) and by anything else, which is the range.
my %divisions = (
    original_nrandom => [1, 1],
    fixed_nrandom    => [1, 1],
    tesk_nrandom     => [1, 1],
    tesk_nrandom_opt => [1, 0],
    crt_rand         => [0, 1],
    crt_rand_asm     => [0, 1],
    crt_rand_asm_opt => [0, 0],
    pd_rand_base_div => [0, 1],
    pd_rand_base_mul => [0, 0],
    pd_rand          => [0, 0],
    csp_rand         => [0, 1],
);
# Every row's routine has a timed loop of its own, an instance of the loop
# template named after it; pd_rand's takes no range.
my @timed = qw(original_nrandom fixed_nrandom tesk_nrandom tesk_nrandom_opt crt_rand
               crt_rand_asm crt_rand_asm_opt pd_rand_base_div pd_rand_base_mul pd_rand csp_rand);
my %raw = (pd_rand => 1);

open(my $dump, '-|', $objdump, '-d', '-C', '--no-show-raw-insn', $program)
    or die "cannot run $objdump: $!\n";
my (%functions, $current);
while (<$dump>) {
    if (/^([0-9a-f]+) <(.*)>:$/) {
        $current = $2;
        $functions{$current} = [];
    } elsif (defined $current && /^\s*([0-9a-f]+):\s+(\S+)\s*(.*?)\s*$/) {
        my ($address, $op, $args) = (hex($1), $2, $3);
        # A RIP-relative operand is named by the address objdump resolves for it.
        if ($args =~ s/\s*#\s*([0-9a-f]+)\b.*$//) {
            my $target = $1;
            $args =~ s/-?0x[0-9a-f]+\(%rip\)/[$target]/;
        }
        push @{$functions{$current}}, { address => $address, op => $op, args => $args };
    } elsif (/^$/) {
        undef $current;
    }
}
close($dump) or die "$objdump failed on $program\n";

my @faults;
sub fault { push @faults, join('', @_) }

sub body_of {
    my ($name) = @_;
    my @matches = grep { /^\Q$name\E\(/ } keys %functions;
    return @matches == 1 ? $functions{$matches[0]} : undef;
}

for my $routine (sort keys %divisions) {
    my $body = body_of($routine);
    unless ($body) {
        fault("$routine: not found in the program");
        next;
    }
    my ($by_constant, $by_range) = (0, 0);
    my %constant_in;
    for my $insn (@$body) {
        if ($insn->{op} =~ /^mov[lq]?$/ && $insn->{args} =~ /^\$0x[0-9a-f]+,(%\w+)$/) {
            $constant_in{$1} = 1;
        } elsif ($insn->{op} =~ /^i?div[lq]?$/) {
            if ($insn->{args} =~ /^(%\w+)$/ && $constant_in{$1}) { $by_constant++ } else { $by_range++ }
        } elsif ($insn->{args} =~ /,(%\w+)$/) {
            delete $constant_in{$1};
        }
    }
    my ($want_constant, $want_range) = @{$divisions{$routine}};
    fault("$routine: $by_constant division(s) by a constant, expected $want_constant")
        if $by_constant != $want_constant;
    fault("$routine: $by_range division(s) by the range, expected $want_range")
        if $by_range != $want_range;
}

# The one loop of a measuring function: a backward conditional jump inside it.
sub check_loop {
    my ($label, $body, $routine, $ranged) = @_;
    my @back = grep { $_->{op} =~ /^j(?!mp)\w+$/ && $_->{args} =~ /^([0-9a-f]+)\b/ && hex($1) < $_->{address} } @$body;
    if (@back != 1) {
        fault("$label: ", scalar(@back), " loops, expected one");
        return;
    }
    my ($start) = $back[0]{args} =~ /^([0-9a-f]+)/;
    $start = hex($start);
    fault(sprintf("%s: loop starts at 0x%x, not on a 16-byte boundary", $label, $start)) if $start % 16;
    my @loop = grep { $_->{address} >= $start && $_->{address} <= $back[0]{address} } @$body;
    my %loaded = map { $_->{args} =~ /^([^%\$][^,]*),%\w+$/ ? ($1 => 1) : () } grep { $_->{op} =~ /^mov/ } @loop;
    my @stored = grep { $_->{op} =~ /^mov/ && $_->{args} =~ /^%\w+,(.*)$/ && $loaded{$1} } @loop;
    fault("$label: the counter is not read and stored in memory on every pass") unless @stored;
    my @calls = map { $_->{args} =~ /<([^(>+]+)/ ? $1 : $_->{args} } grep { $_->{op} =~ /^call/ } @loop;
    my $want = defined $routine ? $routine : '';
    my $got = join(',', @calls);
    fault("$label: the loop calls '$got', expected '$want'") if $got ne $want;
    # The range is set on every pass: the routine may clobber its argument.
    fault("$label: the loop does not pass range 256") if $ranged && !grep { $_->{args} =~ /^\$0x100,/ } @loop;
}

my ($empty) = grep { /empty_loop_cycles\(/ } keys %functions;
if ($empty) { check_loop('empty loop', $functions{$empty}) } else { fault('the empty loop is not found') }
for my $routine (@timed) {
    my $form = $raw{$routine} ? 'raw' : 'ranged';
    my @names = grep { /\b${form}_loop_cycles<&\(?\Q$routine\E\(/ } keys %functions;
    if (@names == 1) { check_loop("timed loop of $routine", $functions{$names[0]}, $routine, !$raw{$routine}) }
    else { fault("the $form timed loop of $routine is not found") }
}

if (@faults) {
    print "FAIL: $_\n" for @faults;
    exit 1;
}
print "build check passed: ", scalar(keys %divisions), " routines, ", scalar(@timed) + 1, " loops\n";
