# Sourced by the GUI tests: screenshots of the program's window and what they
# show. A client area is given as "W H X Y", its size and its place in the
# window's picture. Pictures are PNG unless shot_ext names another format.

shot_ext=${shot_ext:-png}

# shoot NAME: the window as it is on the screen now, in $work/NAME.$shot_ext.
shoot() {
    import -display "$DISPLAY" -window "$window" -depth 8 "$shot_ext:$work/$1.$shot_ext" 2>/dev/null
}

# shoot_screen NAME: the window's place on the screen, with whatever lies on
# top of it there (a shot of the window itself shows black where a popup
# of the program covers it).
shoot_screen() {
    local WINDOW X Y WIDTH HEIGHT SCREEN
    eval "$(xdotool getwindowgeometry --shell "$window" 2>/dev/null)" && [ -n "${HEIGHT:-}" ] || return 1
    import -display "$DISPLAY" -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage -depth 8 \
        "$shot_ext:$work/$1.$shot_ext" 2>/dev/null
}

# client_area NAME: the largest white region of the window (the points,
# single pixels, leave it connected diagonally while they are sparse). The
# menu bar and the frame are not pure white, or not joined to it.
client_area() {
    local box
    box=$(convert "$work/$1.$shot_ext" -fill black +opaque white -define connected-components:verbose=true \
          -connected-components 8 null: 2>/dev/null \
          | awk '$NF ~ /255|white/ && $4 + 0 > best { best = $4 + 0; box = $2 } END { print box }')
    [[ "$box" =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] || return 1
    echo "${BASH_REMATCH[1]} ${BASH_REMATCH[2]} ${BASH_REMATCH[3]} ${BASH_REMATCH[4]}"
}

# black_mask NAME W H X Y OUT: white where the area is black, black elsewhere.
black_mask() {
    convert "$work/$1.$shot_ext" -crop "${2}x${3}+${4}+${5}" +repage -fill white +opaque black -negate "$work/$6.$shot_ext"
}

# black_points NAME W H X Y: the number of black pixels in the area.
black_points() {
    convert "$work/$1.$shot_ext" -crop "${2}x${3}+${4}+${5}" +repage -fill white +opaque black \
        -format '%[fx:round((1-mean)*w*h)]' info:
}

# vanished BEFORE AFTER W H X Y: black pixels of BEFORE that are not black in AFTER.
vanished() {
    black_mask "$1" "$3" "$4" "$5" "$6" mask_before
    black_mask "$2" "$3" "$4" "$5" "$6" mask_after
    convert "$work/mask_before.$shot_ext" \( "$work/mask_after.$shot_ext" -negate \) -compose multiply -composite \
        -format '%[fx:round(mean*w*h)]' info:
}

# black_off NAME PICTURE W H X Y: the number of black pixels in the area of
# NAME that are not black in PICTURE, a W by H picture in $work/PICTURE.pbm.
black_off() {
    black_mask "$1" "$3" "$4" "$5" "$6" mask_shot
    convert "$work/mask_shot.$shot_ext" "$work/$2.pbm" -compose multiply -composite \
        -format '%[fx:round(mean*w*h)]' info:
}

# outside_unchanged A B W H X Y: the two pictures differ nowhere outside the area.
outside_unchanged() {
    local a=$work/$1.$shot_ext b=$work/$2.$shot_ext cover="rectangle $5,$6 $(($5 + $3 - 1)),$(($6 + $4 - 1))" diff
    convert "$a" -fill red -draw "$cover" "$work/outside_a.$shot_ext"
    convert "$b" -fill red -draw "$cover" "$work/outside_b.$shot_ext"
    diff=$(compare -metric AE "$work/outside_a.$shot_ext" "$work/outside_b.$shot_ext" null: 2>&1)
    [ "$diff" = 0 ]
}

# covered NAME W H X Y: the number of pixels in the area that are neither
# white nor black (the area shows only those two, unless something lies on
# top of it).
covered() {
    convert "$work/$1.$shot_ext" -crop "${2}x${3}+${4}+${5}" +repage -fill black -opaque white \
        -fill white +opaque black -format '%[fx:round(mean*w*h)]' info:
}
