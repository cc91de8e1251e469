#!/bin/bash
# Prints speckview's pass rate on one target beside its bare loop. The
# viewer plots tesk_nrandom into a large client area and is held still
# (SIGSTOP) for each screenshot, so that each picture belongs to one moment;
# the number of points it has drawn is estimated from the picture,
# N = -W*H*ln(1 - f) with f the fraction of black pixels (kept below 0.8),
# and the rate is the growth of N over the time the viewer ran in between.
# The bare loop then plots as many points through the same toolkit with no
# polling, and times itself, in five runs. The ratio's band takes both
# sides' bounds, and a band wider than a fifth of the ratio is reported as
# unstable. On X the goal is half the bare loop's rate; the Win32 loop polls
# its message queue every pass by design and has no goal.
#
# Usage: pass_rate.sh RUNNER SPECKVIEW BARE_PLOT [--display D] [--samples N] [N]
#   RUNNER is empty natively; N (or --samples) is the number of rates
#   measured, 5 unless given. Without --display the benchmark starts its own
#   Xvfb with openbox; a display given must have a window manager, through
#   which the window is sized and closed. The target bench_speckview of the
#   linux and of the windows preset runs it on that preset's programs, with
#   BENCH_ARGS after them.
set -u
RUNNER=$1 viewer=$2 bare=$3
shift 3
samples=5 given_display=
usage_line="usage: pass_rate.sh RUNNER SPECKVIEW BARE_PLOT [--display D] [--samples N] [N]"
usage() {
    printf '%s\n%s\n' "$usage_line" "Try 'pass_rate.sh --help'." >&2
    exit 2
}
while [ $# -gt 0 ]; do
    case $1 in
    --help) sed -n '2,/^set -u/p' "${BASH_SOURCE[0]}" | sed '$d; s/^# \{0,1\}//'; exit 0 ;;
    --display) [ $# -ge 2 ] || usage; given_display=$2; shift 2 ;;
    --display=*) given_display=${1#*=}; shift ;;
    --samples) [ $# -ge 2 ] || usage; samples=$2; shift 2 ;;
    --samples=*) samples=${1#*=}; shift ;;
    *) samples=$1; shift ;;
    esac
done
[[ "$samples" =~ ^[1-9][0-9]*$ ]] || usage
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
set -- "$RUNNER" "$viewer"

shot_ext=ppm  # quick to write
source "$root/speckview/tests/gui/display.sh"
source "$root/speckview/tests/gui/pixels.sh"

calc() { awk "BEGIN { printf \"%.10g\", $1 }"; }

# points_drawn SHOT: the estimated number of points in the client area W H X Y.
points_drawn() {
    local black
    black=$(black_points "$1" "$W" "$H" "$X" "$Y")
    f=$(calc "$black / ($W * $H)")
    N=$(calc "-$W * $H * log(1 - $f)")
}

close_program() {
    kill -CONT "$program_pid" 2>/dev/null
    { wmctrl -i -c "$window" 2>/dev/null && wait_for 30 program_ended; } || kill "$program_pid"
    wait "$program_pid" 2>/dev/null
    program_pid=
}

# viewer_rate: the viewer's points per second over successive runs between
# held screenshots. Each stop and start is known to lie between two clock
# readings, so each rate has a band: mean of the middle estimates in mean,
# the lowest and highest bound in lo and hi. The first run is short; each
# later one is as long as lets the remaining runs fit below f = 0.8.
viewer_rate() {
    start_program
    wait_for 60 find_window || fail "no viewer window"
    wait_for 10 title_is speckview || fail "title '$(title)'"
    wmctrl -i -r "$window" -e "0,0,0,$outer"
    sleep 1
    shoot idle && read -r W H X Y < <(client_area idle) || fail "no client area"
    choose 3 tesk_nrandom
    [ "$(title)" = "speckview: tesk_nrandom  ${W}x${H}" ] || fail "title '$(title)', client area ${W}x${H}"
    local i=0 a b c d last_n= run=0.1 rate rates=()
    local full
    full=$(calc "-$W * $H * log(0.2)")
    while :; do
        a=$EPOCHREALTIME; kill -STOP "$program_pid"; b=$EPOCHREALTIME
        shoot "s$i"
        points_drawn "s$i"
        if [ -n "$last_n" ]; then
            rate=$(calc "($N - $last_n) / (($a + $b - $c - $d) / 2)")
            rates+=("$rate $(calc "($N - $last_n) / ($b - $c)") $(calc "($N - $last_n) / ($a - $d)")")
            [ ${#rates[@]} -ge "$samples" ] && break
            run=$(calc "0.8 * ($full - $N) / $rate / ($samples - ${#rates[@]})")
            run=$(calc "($run < 0.02) ? 0.02 : (($run > 4) ? 4 : $run)")
        fi
        [ "$(calc "($f >= 0.8)")" = 1 ] && break
        last_n=$N
        c=$EPOCHREALTIME; kill -CONT "$program_pid"; d=$EPOCHREALTIME
        sleep "$run"
        i=$((i + 1))
    done
    close_program
    [ ${#rates[@]} -gt 0 ] || fail "the area filled before a second screenshot"
    read -r mean lo hi count < <(printf '%s\n' "${rates[@]}" | awk '
        { s += $1; if (NR == 1 || $2 < lo) lo = $2; if ($3 > hi) hi = $3 }
        END { printf "%.0f %.0f %.0f %d\n", s / NR, lo, hi, NR }')
}

# bare_rate POINTS: points per second of the bare loop on the same client
# size over bare_runs runs, the median in bare_mean and the extremes in
# bare_lo and bare_hi, and in shown the least share of its points that the
# screen showed after a run.
bare_runs=5
bare_rate() {
    local saved=$program run points seconds rates=() shares=()
    program=$bare
    for run in $(seq "$bare_runs"); do
        $RUNNER "$program" "$1" "$W" "$H" >"$work/stdout" 2>"$work/stderr" </dev/null &
        program_pid=$!
        wait_for 120 grep -q '^points ' "$work/stdout" || fail "the bare loop reported nothing"
        wait_for 20 find_window || fail "no bare loop window"
        sleep 0.5
        shoot bare
        read -r _ points _ seconds < "$work/stdout"
        # The same window as the viewer's: its client area lies at the same place.
        points_drawn bare
        close_program
        rates+=("$(calc "$points / $seconds")") shares+=("$(calc "$N / $points")")
    done
    program=$saved
    read -r bare_mean bare_lo bare_hi < <(printf '%s\n' "${rates[@]}" | sort -g | awk '
        { r[NR] = $1 } END { printf "%s %s %s\n", r[int((NR + 1) / 2)], r[1], r[NR] }')
    shown=$(printf '%s\n' "${shares[@]}" | sort -g | head -1)
}

echo "speckview pass rate, tesk_nrandom; $(nproc) processors online, load average at start: $(cut -d' ' -f1-3 /proc/loadavg)"
if [ -n "$given_display" ]; then
    export DISPLAY=$given_display
    read -r screen_w screen_h < <(xdotool getdisplaygeometry 2>/dev/null) && [ -n "${screen_h:-}" ] \
        || fail "cannot open display $DISPLAY"
    wmctrl -m >/dev/null 2>&1 || fail "display $DISPLAY has no window manager"
    echo "display $DISPLAY, ${screen_w}x${screen_h}"
else
    screen_w=4096 screen_h=3072
    start_display "${screen_w}x${screen_h}"
fi
# The Win32 loop is slow enough for a smaller area; either fits the screen.
if [ -z "$RUNNER" ]; then
    target=linux want_w=4000 want_h=3000
else
    target=windows want_w=1500 want_h=1100
fi
outer="$((want_w < screen_w - 96 ? want_w : screen_w - 96)),$((want_h < screen_h - 72 ? want_h : screen_h - 72))"
printf '%-8s %-10s %-34s %-32s %-22s %s\n' target client "viewer points/s (bounds, runs)" \
    "bare pts/s (min-max, runs)" "ratio (band)" "bare points on screen"
viewer_rate
# As many points as the viewer draws in four seconds, short of f = 0.8.
points=$(calc "int(($mean * 4 < 1.6 * $W * $H) ? $mean * 4 : 1.6 * $W * $H)")
bare_rate "$points"
ratio=$(calc "$mean / $bare_mean") ratio_lo=$(calc "$lo / $bare_hi") ratio_hi=$(calc "$hi / $bare_lo")
trust=$(calc "(($ratio_hi - $ratio_lo) > 0.2 * $ratio) ? 1 : 0")
printf '%-8s %-10s %-34s %-32s %-22s %.1f%%%s\n' "$target" "${W}x${H}" "$mean ($lo-$hi, $count)" \
    "$(printf '%.0f (%.0f-%.0f, %d)' "$bare_mean" "$bare_lo" "$bare_hi" "$bare_runs")" \
    "$(printf '%.3f (%.3f-%.3f)' "$ratio" "$ratio_lo" "$ratio_hi")" "$(calc "$shown * 100")" \
    "$([ "$trust" = 1 ] && echo "  unstable: the band is wider than a fifth of the ratio")"
echo "ratio: the viewer's mean over the bare loop's median; its band, the viewer's lowest bound over the"
echo "bare loop's fastest run up to the viewer's highest bound over its slowest"
if [ "$target" = linux ]; then
    echo "$target: viewer $mean points/s, bare loop $(printf '%.0f' "$bare_mean") points/s, ratio $(printf '%.3f' "$ratio")" \
        "(goal ≥ 0.5 of the bare loop): $([ "$(calc "($ratio >= 0.5)")" = 1 ] && echo met || echo missed)"
else
    echo "$target: ratio $(printf '%.3f' "$ratio") (no goal: the Win32 loop polls its message queue every pass)"
fi
echo "load average at end: $(cut -d' ' -f1-3 /proc/loadavg)"
