#!/bin/bash
# Prints speckview's pass rate on one target beside its bare loop. The
# viewer plots tesk_nrandom into a large client area; the number of points it
# has drawn is estimated from screenshots, N = -W*H*ln(1 - f) with f the
# fraction of black pixels (kept below 0.8), and the rate is the growth of N
# between screenshots. The bare loop then plots as many points through the
# same toolkit with no polling, and times itself, in three runs. The ratio's
# band takes both sides' bounds, and a band wider than a fifth of the ratio
# is reported as unstable.
# Usage: pass_rate.sh RUNNER SPECKVIEW BARE_PLOT [samples]   (RUNNER empty
#        natively; samples default 5). The target bench_speckview of the
#        linux and of the windows preset runs it on that preset's programs.
set -u
RUNNER=$1 bare=$3
samples=${4:-5}
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)

shot_ext=ppm  # quick to write: the viewer goes on plotting meanwhile
source "$root/speckview/tests/gui/display.sh"
source "$root/speckview/tests/gui/pixels.sh"

now() { date +%s.%N; }
calc() { awk "BEGIN { printf \"%.10g\", $1 }"; }

# points_drawn SHOT: the estimated number of points in the client area W H X Y.
points_drawn() {
    local black
    black=$(black_points "$1" "$W" "$H" "$X" "$Y")
    f=$(calc "$black / ($W * $H)")
    N=$(calc "-$W * $H * log(1 - $f)")
}

close_program() {
    wmctrl -i -c "$window"
    wait_for 30 program_ended || kill "$program_pid"
    wait "$program_pid" 2>/dev/null
    program_pid=
}

# viewer_rate: the viewer's points per second between successive
# screenshots. Each picture is taken at some moment between the start and the
# end of its screenshot, so each rate has a band: mean of the middle
# estimates in mean, the lowest and highest bound in lo and hi.
viewer_rate() {
    start_program
    wait_for 60 find_window || fail "no viewer window"
    wait_for 10 title_is speckview || fail "title '$(title)'"
    wmctrl -i -r "$window" -e "0,0,0,$outer"
    sleep 1
    shoot idle && read -r W H X Y < <(client_area idle) || fail "no client area"
    choose 3 tesk_nrandom
    [ "$(title)" = "speckview: tesk_nrandom  ${W}x${H}" ] || fail "title '$(title)', client area ${W}x${H}"
    local i start before after last_before= last_after= last_n= rates=()
    start=$(now)
    for i in $(seq 0 "$samples"); do
        before=$(calc "$(now) - $start"); shoot "s$i"; after=$(calc "$(now) - $start")
        points_drawn "s$i"
        [ "$(calc "($f >= 0.8)")" = 1 ] && break
        if [ -n "$last_n" ]; then
            rates+=("$(calc "($N - $last_n) / (($before + $after - $last_before - $last_after) / 2)") \
$(calc "($N - $last_n) / ($after - $last_before)") $(calc "($N - $last_n) / ($before - $last_after)")")
        fi
        last_before=$before last_after=$after last_n=$N
        sleep "$interval"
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
bare_runs=3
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
start_display 4096x3072
printf '%-8s %-10s %-34s %-32s %-22s %s\n' target client "viewer points/s (bounds, intervals)" \
    "bare pts/s (min-max, runs)" "ratio (band)" "bare points on screen"
if [ -z "$RUNNER" ]; then
    target=linux interval=0.5 outer=4000,3000
else
    target=windows interval=4 outer=1500,1100
fi
viewer_rate
# As many points as the viewer draws in four seconds, short of filling the area.
points=$(calc "int(($mean * 4 < $W * $H) ? $mean * 4 : $W * $H)")
bare_rate "$points"
ratio=$(calc "$mean / $bare_mean") ratio_lo=$(calc "$lo / $bare_hi") ratio_hi=$(calc "$hi / $bare_lo")
trust=$(calc "(($ratio_hi - $ratio_lo) > 0.2 * $ratio) ? 1 : 0")
printf '%-8s %-10s %-34s %-32s %-22s %.1f%%%s\n' "$target" "${W}x${H}" "$mean ($lo-$hi, $count)" \
    "$(printf '%.0f (%.0f-%.0f, %d)' "$bare_mean" "$bare_lo" "$bare_hi" "$bare_runs")" \
    "$(printf '%.3f (%.3f-%.3f)' "$ratio" "$ratio_lo" "$ratio_hi")" "$(calc "$shown * 100")" \
    "$([ "$trust" = 1 ] && echo "  unstable: the band is wider than a fifth of the ratio")"
echo "ratio: the viewer's mean over the bare loop's median; its band, the viewer's lowest bound over the"
echo "bare loop's fastest run up to the viewer's highest bound over its slowest"
echo "load average at end: $(cut -d' ' -f1-3 /proc/loadavg)"
