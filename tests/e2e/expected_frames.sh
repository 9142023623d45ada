# shellcheck shell=bash
# Expected frames for the X session test, made only from what the game itself draws:
# the frames kulibrix_capture renders with the game's code on the dummy driver, and,
# for the play screen after moves, that frame with cells and the countdown redrawn
# from the game's own pictures (background, tile sheet, robot sheet, digit sheet).
# Sourced by x_session_test.sh; needs ImageMagick.

readonly TILE=16
readonly COUNTDOWN_X=37 COUNTDOWN_Y=7 DIGIT_W=16 DIGIT_H=24
readonly COUNTDOWN_GEOMETRY="$((3 * DIGIT_W))x${DIGIT_H}+${COUNTDOWN_X}+${COUNTDOWN_Y}"
readonly COUNTDOWN_RECT="${COUNTDOWN_X},${COUNTDOWN_Y} $((COUNTDOWN_X + 3 * DIGIT_W - 1)),$((COUNTDOWN_Y + DIGIT_H - 1))"
# Pixels count as equal within this colour distance: the screen is 16-bit, the
# pictures are 24-bit, so a redrawn cell is off by up to one 5-bit step.
readonly COLOUR_FUZZ=3%

expected_dir=""

# xpm_from_source SOURCE OUT: the XPM text array of a generated picture source as an .xpm file.
xpm_from_source() {
    local source=$1 out=$2
    {
        echo '/* XPM */'
        echo 'static const char *picture[] = {'
        sed -n '/^extern const char\* const [A-Za-z]*\[\] = {$/,/^};$/p' "$source" | sed '1d; s/\\t/ /'
    } >"$out"
    # The generator writes no other escape; one would need a real C parser.
    if grep -qF "\\" "$out"; then return 1; fi
    identify "$out" >/dev/null
}

# make_expected_frames CAPTURE_BINARY SOURCE_DIR DIR: the captured frames and the pictures.
make_expected_frames() {
    local capture=$1 source_dir=$2
    expected_dir=$3
    mkdir -p "$expected_dir/capture-cwd"
    cp -r "$source_dir/data" "$expected_dir/capture-cwd/"
    (cd "$expected_dir/capture-cwd" && "$capture" "$expected_dir") || return 1
    local picture
    for picture in play_background tile_sheet player_sheet digit_sheet; do
        xpm_from_source "$source_dir/src/assets/pictures/$picture.cpp" "$expected_dir/$picture.xpm" || return 1
    done
}

# differing_pixels A B: how many pixels differ; a huge count when the images cannot be compared.
differing_pixels() {
    local count
    count=$(compare -metric AE -fuzz "$COLOUR_FUZZ" "$1" "$2" null: 2>&1)
    [[ $count =~ ^[0-9]+$ ]] && echo "$count" || echo 999999
}

# difference_box A B: bounding box WxH+X+Y of the pixels that differ ("0x0+..." when none).
difference_box() {
    convert "$1" "$2" -compose difference -composite -fuzz "$COLOUR_FUZZ" -format %@ info: 2>/dev/null
}

# mask_countdown IN OUT: the frame with the countdown digits blacked out.
mask_countdown() {
    convert "$1" -fill black -draw "rectangle $COUNTDOWN_RECT" "$2"
}

# play_frame NAME CELL...: the first frame of level 1 with cells redrawn, as NAME.png and
# NAME.masked.png. A CELL is "x,y" (empty), "x,y,tile,V" (TileSheet tile V) or
# "x,y,robot,F" (PlayerSheet frame F, the robot's facing).
play_frame() {
    local name=$1; shift
    local arguments=() cell x y kind index
    for cell in "$@"; do
        IFS=, read -r x y kind index <<<"$cell"
        arguments+=(\( "$expected_dir/play_background.xpm" -crop "${TILE}x${TILE}+$((x * TILE))+$((y * TILE))" +repage \)
                    -geometry "+$((x * TILE))+$((y * TILE))" -composite)
        case $kind in
            "") ;;
            tile) arguments+=(\( "$expected_dir/tile_sheet.xpm" -crop "${TILE}x${TILE}+$((index * TILE))+0" +repage \)
                              -geometry "+$((x * TILE))+$((y * TILE))" -composite) ;;
            robot) arguments+=(\( "$expected_dir/player_sheet.xpm" -crop "${TILE}x${TILE}+$((index * TILE))+0" +repage \)
                               -geometry "+$((x * TILE))+$((y * TILE))" -composite) ;;
            *) return 1 ;;
        esac
    done
    convert "$expected_dir/play_level_1.bmp" "${arguments[@]}" -alpha off "$expected_dir/$name.png" &&
        mask_countdown "$expected_dir/$name.png" "$expected_dir/$name.masked.png"
}

# countdown_image VALUE: the three countdown digits of VALUE over the background, as a path.
countdown_image() {
    local value=$1 out="$expected_dir/countdown_$1.png"
    if [[ ! -f $out ]]; then
        local digits arguments=() position
        digits=$(printf %03d "$value")
        for position in 0 1 2; do
            arguments+=(\( "$expected_dir/digit_sheet.xpm" -crop "${DIGIT_W}x${DIGIT_H}+$((${digits:position:1} * DIGIT_W))+0" +repage \)
                        -geometry "+$((position * DIGIT_W))+0" -composite)
        done
        convert "$expected_dir/play_background.xpm" -crop "$COUNTDOWN_GEOMETRY" +repage "${arguments[@]}" -alpha off "$out"
    fi
    echo "$out"
}
