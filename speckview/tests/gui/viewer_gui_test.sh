#!/bin/bash
# speckview in a real display with a window manager, driven from the
# keyboard and the window manager as a person would: Alt+S, Return choosing
# the first generator, the title against the client size measured on the
# screen, exactly the points of the generator's rule and nothing outside the
# client area, a wiped area after minimising, after a menu command and after
# a resize, and exit code 0 after closing.
#
# A wipe is told by original_nrandom, whatever the speed of the plotting:
# from its state at load its points run through a lead-in into a cycle that
# they never leave. Once the generator is in its cycle a wiped area shows
# cycle points only, however long the viewer has plotted since, while the
# points off the cycle that were there before (the lead-in's, another
# generator's, those of another size) stay black for ever on an area that was
# never wiped. viewer_points draws both parts at the client size.
# Usage: viewer_gui_test.sh RUNNER PROGRAM VIEWER_POINTS (RUNNER may be "").
set -u
RUNNER=$1 program=$2 viewer_points=$3
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/display.sh"
source "$here/pixels.sh"

# measure NAME: a screenshot and its client area in W H X Y.
measure() {
    shoot "$1" || return 1
    read -r W H X Y < <(client_area "$1") && [ -n "$Y" ]
}

# more_points_than COUNT SHOT: SHOT shows more black points than COUNT.
more_points_than() {
    shoot "$2" && points=$(black_points "$2" "$W" "$H" "$X" "$Y") && [ "$points" -gt "$1" ]
}

# frozen_shot NAME: a screenshot with the program held still, so that what it
# drew just before is not buried by what it draws while the picture is taken.
frozen_shot() {
    kill -STOP "$program_pid"
    shoot "$1"
    local status=$?
    kill -CONT "$program_pid"
    return $status
}

# titled_shot NAME GENERATOR: a frozen screenshot whose client area, once the
# window is mapped and painted again, has the size in the title.
titled_shot() {
    frozen_shot "$1" && read -r W H X Y < <(client_area "$1") && [ -n "$Y" ] \
        && [ "$(title)" = "speckview: $2  ${W}x${H}" ]
}

# draw_part NAME PART: original_nrandom's lead-in or cycle at the client size,
# in $work/NAME.pbm.
draw_part() {
    $RUNNER "$viewer_points" original_nrandom "$W" "$H" "$2" >"$work/$1.pbm" \
        || fail "viewer_points could not draw the $2 at ${W}x${H}"
}

# off SHOT PICTURE: the black pixels of the client area in SHOT that are not
# black in PICTURE.
off() {
    black_off "$1" "$2" "$W" "$H" "$X" "$Y"
}

# on_cycle NAME: a frozen screenshot whose points are all cycle points. A
# popup that still lies on the area when it is shot shows black, so a caller
# waits for this rather than asks once.
on_cycle() {
    frozen_shot "$1" && [ "$(off "$1" cycle)" = 0 ]
}

# expect_wiped NAME OFF WHAT: the area before WHAT showed OFF points off the
# cycle, enough to tell a wipe by; one after it comes to show none.
expect_wiped() {
    [ "$2" -gt 1000 ] || fail "only $2 points off the cycle before $3, too few to tell a wipe"
    wait_for 20 on_cycle "$1" || fail "after $3, $(off "$1" cycle) points off the cycle still shown"
}

start_display
start_program
wait_for 60 find_window || fail "no window titled speckview appeared"
wait_for 10 title_is speckview || fail "title at start '$(title)'"

# Idle: a white client area and nothing plotted. The window is placed and
# sized after it first appears, so the area counts once two pictures agree.
idle_area=
settled() {
    local last=$idle_area
    measure idle && [ "$W" -gt 100 ] && [ "$H" -gt 100 ] && idle_area="$W $H $X $Y" && [ "$idle_area" = "$last" ]
}
wait_for 20 settled || fail "client area ${W:-?}x${H:-?} at ${X:-?},${Y:-?}"
[ "$(black_points idle $W $H $X $Y)" = 0 ] || fail "points before any choice"
title_is speckview || fail "title '$(title)' before any choice"
draw_part lead_in lead-in
draw_part cycle cycle
convert "$work/lead_in.pbm" "$work/cycle.pbm" -compose multiply -composite "$work/every.pbm"

# Alt+S, Return: the first generator, titled with the measured size. Its
# points are those of its rule at that size, and none outside the area; once
# one of its cycle's points shows, it is past its lead-in.
choose 1 original_nrandom
title_is "speckview: original_nrandom  ${W}x${H}" || fail "title '$(title)', measured client area ${W}x${H} at $X,$Y"
stray=
past_lead_in() {
    frozen_shot first && stray=$(off first every) && [ "$stray" = 0 ] && [ "$(off first lead_in)" -gt 0 ]
}
if ! wait_for 120 past_lead_in; then
    [ "${stray:-0}" = 0 ] || fail "$stray points that original_nrandom does not plot at ${W}x${H}"
    fail "no point of original_nrandom's cycle shows"
fi
outside_unchanged idle first $W $H $X $Y || fail "the window changed outside its client area"
lead_in_off=$(off first cycle)

# Minimised: a size of 0 by 0; restored: the size again and a wiped area,
# where plotting goes on.
xdotool windowminimize "$window"
wait_for 10 title_is "speckview: original_nrandom  0x0" || fail "title '$(title)' when minimised"
wmctrl -i -a "$window"
wait_for 10 title_is "speckview: original_nrandom  ${W}x${H}" || fail "title '$(title)' when restored"
expect_wiped restored "$lead_in_off" "restoring"
wait_for 30 more_points_than 0 replotted || fail "nothing plotted after restoring"

# Another generator plots into the area, inside it only.
choose 3 tesk_nrandom
title_is "speckview: tesk_nrandom  ${W}x${H}" || fail "title '$(title)' at ${W}x${H}"
wait_for 90 more_points_than $((W * H / 8)) dense || fail "too few points ($points)"
outside_unchanged idle dense $W $H $X $Y || fail "the window changed outside its client area"

# Chosen again, original_nrandom wipes the area and goes on in its cycle
# from where it stopped: its lead-in does not come back.
choose 1 original_nrandom
expect_wiped chosen_again "$(off dense cycle)" "choosing original_nrandom again"

# A resize wipes the area, titles the new size and plots into all of it:
# the cycle's points at the old size lie mostly off those at the new one.
wait_for 60 more_points_than $((W * H / 16)) old_size || fail "too few points before the resize ($points)"
old_w=$W old_h=$H
wmctrl -i -r "$window" -e 0,-1,-1,$((old_w + 200)),$((old_h + 150))
wait_for 10 eval '! title_starts "speckview: original_nrandom  ${old_w}x${old_h}"' || fail "no new title after resize"
wait_for 10 titled_shot resized original_nrandom || fail "title '$(title)' after resize to ${W}x${H}"
[ "$W" -gt "$old_w" ] && [ "$H" -gt "$old_h" ] || fail "resize gave ${W}x${H}"
draw_part cycle cycle
convert "$work/cycle.pbm" -crop "${old_w}x${old_h}+0+0" +repage "$work/cycle_old_part.pbm"
expect_wiped resized "$(black_off old_size cycle_old_part $old_w $old_h $X $Y)" "resizing"
beyond() {
    shoot beyond && [ "$(black_points beyond $((W - old_w)) $((H - old_h)) $((X + old_w)) $((Y + old_h)))" -gt 0 ]
}
wait_for 30 beyond || fail "no points in the part the resize added"

# Another generator, further down the menu, and the operating system's source.
choose 9 pd_rand_base_mul
title_is "speckview: pd_rand_base_mul  ${W}x${H}" || fail "title '$(title)' at ${W}x${H}"
choose 10 csp_rand
title_is "speckview: csp_rand  ${W}x${H}" || fail "title '$(title)' at ${W}x${H}"
wait_for 30 more_points_than 0 entropy_points || fail "csp_rand plots nothing"

# Closed through the window manager: exit code 0.
close_expect_zero
echo "PASS"
