#!/usr/bin/env bash
# Plays a short session of the real program in a virtual X server and checks every
# screen it shows: title, menu, credits, the first moves of level 1, exit; then ends
# three more starts by SIGQUIT. Each screenshot is compared with the frame the game's
# own drawing code makes for that moment (see expected_frames.sh), never with a stored
# screenshot.
#   x_session_test.sh KULIBRIX_BINARY SOURCE_DIR CAPTURE_BINARY
# Needs Xvfb, xdotool and ImageMagick (tools/install-deps.sh test).
set -euo pipefail

if (($# != 3)); then
    echo "usage: $0 KULIBRIX_BINARY SOURCE_DIR CAPTURE_BINARY" >&2
    exit 2
fi
game=$(realpath "$1")
source_dir=$(realpath "$2")
capture=$(realpath "$3")
here=$(dirname "$(realpath "${BASH_SOURCE[0]}")")
# shellcheck source=tests/e2e/expected_frames.sh
source "$here/expected_frames.sh"
# shellcheck source=tests/e2e/session_support.sh
source "$here/session_support.sh"
need_caption

readonly STEP_TIMEOUT=30          # seconds one step may take to show its screen
readonly UNSEEN_PRESS_AFTER=3     # seconds after which an unchanged screen means a tap went unseen
readonly TOLERANCE=4              # differing pixels still taken for a match
readonly TIME_LIMIT=100           # level 1's seconds
# The test build runs with the sanitizers: libmikmod, libX11 and (under sdl12-compat)
# Mesa's GLX keep allocations past shutdown that LeakSanitizer would report as leaks
# of the game.
export LSAN_OPTIONS="suppressions=$here/../support/lsan_suppressions.txt:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
# Debian 12's sdl12-compat, loaded from its private directory, runs on an SDL 2 that
# unloads libraries holding allocations before exit, so LeakSanitizer cannot name them
# (and that sdl12-compat does not free its video surface). There the session checks
# everything but leaks; the classic library's session checks those on Debian 12, and on
# later releases sdl12-compat is the system's library and its session checks them too.
if [[ :${LD_LIBRARY_PATH:-}: == *'/sdl12-compat:'* ]]; then
    export LSAN_OPTIONS="$LSAN_OPTIONS:detect_leaks=0" ASAN_OPTIONS="detect_leaks=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
fi
export SDL_AUDIODRIVER=dummy

for tool in Xvfb xdotool import compare convert identify; do
    if ! command -v "$tool" >/dev/null; then
        echo "FAILED: $tool is missing (tools/install-deps.sh test installs it)" >&2
        exit 1
    fi
done

work=$(mktemp -d "${TMPDIR:-/tmp}/kulibrix-e2e.XXXXXX")
shots="$work/screenshots"
mkdir -p "$shots" "$work/game"
wid="" step="start-up" shot_count=0 last_shot="" last_mismatch=""

clean_up_on_exit

now_ms() { local t=${EPOCHREALTIME/[.,]/}; echo $((t / 1000)); }

# ---- Screenshots and what they must show

shot_started=0 shot_ended=0

# screenshot FILE: the game's window as a 320x240 picture.
screenshot() {
    local status=0
    shot_started=$(now_ms)
    import -window "$wid" "$1" 2>/dev/null || status=$?
    shot_ended=$(now_ms)
    return "$status"
}

# next_shot: names in `shot` the file for the next screenshots of the current step.
next_shot() {
    shot_count=$((shot_count + 1))
    printf -v shot '%s/%02d-%s.png' "$shots" "$shot_count" "${step// /-}"
}

# shows_frame EXPECTED SHOT
shows_frame() {
    local count
    count=$(differing_pixels "$2" "$1")
    last_mismatch="$count pixels differ from $(basename "$1")"
    ((count <= TOLERANCE))
}

# The countdown reads TIME_LIMIT minus the whole seconds since the level began. The
# level began after `confirm_time` and before `play_seen_time` (the end of the first
# screenshot that showed it), which bounds the value a screenshot may show.
confirm_time=0 play_seen_time=0

shows_countdown() {
    local shot=$1 lowest highest value
    lowest=$((TIME_LIMIT - (shot_ended - confirm_time) / 1000))
    highest=$TIME_LIMIT
    ((play_seen_time == 0)) || highest=$((TIME_LIMIT - (shot_started - play_seen_time) / 1000))
    convert "$shot" -crop "$COUNTDOWN_GEOMETRY" +repage "$work/countdown.png"
    for ((value = highest; value >= lowest && value >= 1; value--)); do
        if (($(differing_pixels "$work/countdown.png" "$(countdown_image "$value")") <= TOLERANCE)); then
            return 0
        fi
    done
    last_mismatch="the countdown shows none of $lowest to $highest"
    return 1
}

# shows_play STATE SHOT: the play frame STATE (made by play_frame) with a fitting countdown.
shows_play() {
    mask_countdown "$2" "$work/masked.png"
    shows_frame "$expected_dir/$1.masked.png" "$work/masked.png" || return 1
    shows_countdown "$2"
}

# shows_play_steadily STATE SHOT: STATE on this and on the previous screenshot, so
# that a robot passing through the expected cell in mid-walk does not count.
previous_match=""
shows_play_steadily() {
    if shows_play "$@"; then
        [[ $previous_match == "$1" ]] && return 0
        previous_match=$1
        last_mismatch="$1 seen once, waiting to see it again"
    else
        previous_match=""
    fi
    return 1
}

# wait_until CHECK ARG...: screenshots the window until CHECK ARG... SHOT holds; fails
# the step when it does not within STEP_TIMEOUT seconds.
wait_until() {
    local shot deadline=$((SECONDS + STEP_TIMEOUT))
    next_shot
    last_shot=$shot previous_match=""
    while :; do
        if screenshot "$shot" && "$@" "$shot"; then return 0; fi
        game_running || fail "the game ended before showing the expected screen ($last_mismatch)"
        ((SECONDS < deadline)) || fail "the expected screen did not appear within ${STEP_TIMEOUT}s: $last_mismatch"
        sleep 0.05
    done
}

# ---- Input

press() { xdotool key "$1"; }

# hold_until KEY STATE: holds KEY down until the play screen shows STATE.
hold_until() {
    xdotool keydown "$1"
    wait_until shows_play_steadily "$2"
    xdotool keyup "$1"
    wait_until shows_play_steadily "$2"
}

# tap_step KEY FROM TO: a short press that moves the robot by one step, from the play
# frame FROM to TO. The robot starts a step on the first frame that sees the key held
# and cannot start another before 301 ms, so a press far shorter than that gives
# exactly one step. A press too short for the game to see (under heavy load both
# events may arrive between two frames) leaves FROM on screen and is repeated.
tap_step() {
    local key=$1 from=$2 to=$3 attempt shot pressed deadline mismatch
    next_shot
    for attempt in 1 2 3; do
        xdotool keydown "$key" sleep 0.08 keyup "$key"
        pressed=$SECONDS deadline=$((SECONDS + STEP_TIMEOUT)) previous_match=""
        while :; do
            screenshot "$shot" && shows_play_steadily "$to" "$shot" && return 0
            game_running || fail "the game ended ($last_mismatch)"
            mismatch=$last_mismatch
            if ((SECONDS - pressed >= UNSEEN_PRESS_AFTER)) && [[ -s $shot ]] && shows_play "$from" "$shot"; then
                echo "step '$step': press $attempt of $key not seen, pressing again"
                break
            fi
            last_mismatch=$mismatch
            ((SECONDS < deadline)) || fail "one press of $key did not lead to the expected screen: $last_mismatch"
            sleep 0.05
        done
    done
    fail "three presses of $key were not seen"
}

# ---- Expected frames

step="expected frames"
[[ -d $source_dir/data ]] || fail "$source_dir has no data directory to run the game with"
make_expected_frames "$capture" "$source_dir" "$work/expected" || fail "could not make the expected frames"

# Level 1: the robot starts at (10,8) facing right (frame 2); frames 0 up, 1 left.
# Blue balls are tile 6; green balls stand at (8,7) and (12,7), blue at (13,7).
play_frame start "10,8,robot,2"
play_frame at_right_wall "10,8" "16,8,robot,2"
play_frame left_1 "10,8" "15,8,robot,1"
play_frame left_2 "10,8" "14,8,robot,1"
play_frame left_3 "10,8" "13,8,robot,1"
play_frame blue_pushed_up "10,8" "13,8" "13,7,robot,0" "13,6,tile,6"
play_frame greens_gone "10,8" "13,7" "13,6,tile,6" "12,7" "8,7,robot,1"

# The cells and digits redrawn from the pictures must agree with the game's own drawing,
# and each screen must differ from the one before it, or a check below could not fail.
(($(differing_pixels "$expected_dir/start.png" "$expected_dir/play_level_1.bmp") == 0)) ||
    fail "the robot redrawn from the pictures differs from the captured first frame of level 1"
convert "$expected_dir/play_level_1.bmp" -crop "$COUNTDOWN_GEOMETRY" +repage "$work/countdown.png"
(($(differing_pixels "$work/countdown.png" "$(countdown_image "$TIME_LIMIT")") == 0)) ||
    fail "the countdown redrawn from the pictures differs from the captured first frame of level 1"
pairs=(title.bmp:menu_0.bmp menu_0.bmp:menu_1.bmp menu_1.bmp:menu_2.bmp menu_2.bmp:credits.bmp
       credits.bmp:menu_0.bmp menu_0.bmp:play_level_1.bmp menu_0.bmp:menu_3.bmp
       start.masked.png:at_right_wall.masked.png at_right_wall.masked.png:left_1.masked.png
       left_1.masked.png:left_2.masked.png left_2.masked.png:left_3.masked.png
       left_3.masked.png:blue_pushed_up.masked.png blue_pushed_up.masked.png:greens_gone.masked.png)
for pair in "${pairs[@]}"; do
    (($(differing_pixels "$expected_dir/${pair%:*}" "$expected_dir/${pair#*:}") > 10 * TOLERANCE)) ||
        fail "expected frames ${pair%:*} and ${pair#*:} look alike"
done

# ---- The X server and the game

step="X server"
start_x_server 640x480

step="game start"
cp -r "$source_dir/data" "$work/game/"
rm -f "$work/game/data/password.ini"
(cd "$work/game" && exec "$game") >"$work/game.out" 2>"$work/game.err" &
game_pid=$!
windows=$(timeout "$STEP_TIMEOUT" xdotool search --sync --name "$CAPTION_PATTERN") ||
    fail "no window named '$CAPTION' appeared within ${STEP_TIMEOUT}s"
wid=${windows%%$'\n'*}
# Without a window manager nothing gives the window the keyboard.
timeout "$STEP_TIMEOUT" xdotool windowfocus --sync "$wid" || fail "could not focus the game's window"

# KULIBRIX_SDL_IMPLEMENTATION (classic or sdl12compat) names the SDL 1.2 the game must
# have loaded. The file tells them apart: the classic library is libSDL-1.2.so.0.11.*,
# sdl12-compat libSDL-1.2.so.1.2.* (SDL 2 itself is mapped either way: audio decoders
# link it).
if [[ -n ${KULIBRIX_SDL_IMPLEMENTATION:-} ]]; then
    step="SDL implementation"
    library=$(grep -o -m 1 'libSDL-1\.2\.so\.[0-9.]*' "/proc/$game_pid/maps") ||
        fail "the game has no SDL 1.2 library mapped"
    case $library in
        libSDL-1.2.so.0.*) loaded=classic ;;
        libSDL-1.2.so.1.2.*) loaded=sdl12compat ;;
        *) fail "the game runs on $library, which is neither implementation" ;;
    esac
    [[ $loaded == "$KULIBRIX_SDL_IMPLEMENTATION" ]] ||
        fail "the game runs on $loaded, not on $KULIBRIX_SDL_IMPLEMENTATION"
fi

# ---- The session

step="title"
wait_until shows_frame "$expected_dir/title.bmp"

step="menu"
press space
wait_until shows_frame "$expected_dir/menu_0.bmp"
menu_start_shot=$last_shot

step="menu down"
press Down
wait_until shows_frame "$expected_dir/menu_1.bmp"
# On screen itself: only the boxes of Start Game (65,90) and Enter Password (65,120) changed.
box=$(difference_box "$menu_start_shot" "$last_shot")
IFS='x+' read -r box_w box_h box_x box_y <<<"$box"
((box_w > 0 && box_x >= 65 && box_x + box_w <= 65 + 195 && box_y >= 90 && box_y < 120 &&
  box_y + box_h > 120 && box_y + box_h <= 150)) ||
    fail "moving the highlight changed $box, not the boxes at (65,90) and (65,120) of 195x30"

step="menu credits"
press Down
wait_until shows_frame "$expected_dir/menu_2.bmp"

step="credits"
press Control_L
wait_until shows_frame "$expected_dir/credits.bmp"

step="menu after credits"
press Escape
wait_until shows_frame "$expected_dir/menu_0.bmp"

step="level 1"
confirm_time=$(now_ms)
press Control_L
wait_until shows_play start
play_seen_time=$shot_ended

step="walk right to the wall"
hold_until Right at_right_wall

step="one step left"
tap_step Left at_right_wall left_1
step="second step left"
tap_step Left left_1 left_2
step="third step left"
tap_step Left left_2 left_3

step="push blue up"
tap_step Up left_3 blue_pushed_up

# Pushing the green ball left three times puts it beside the other green: both vanish,
# and the held key walks the robot on to (8,7), where the purple ball blocks it.
step="push green left until it vanishes"
hold_until Left greens_gone

step="menu after giving up"
press Escape
wait_until shows_frame "$expected_dir/menu_0.bmp"

step="menu exit"
press Up
wait_until shows_frame "$expected_dir/menu_3.bmp"

step="exit"
press Control_L
expect_clean_exit "confirming Exit"

step="files"
settings=$(od -An -tu1 -v "$work/game/config" 2>/dev/null | tr -s ' ' | sed 's/^ //; s/ $//')
[[ $settings == 70 ]] || fail "config holds '$settings', not the single byte 70"
progress=$(od -An -tu1 -v "$work/game/data/password.ini" 2>/dev/null | tr -s ' ' | sed 's/^ //; s/ $//')
[[ $progress == 0 ]] || fail "data/password.ini holds '$progress', not the single byte 0"

# ---- Ctrl-\ in the terminal (SIGQUIT) ends the game as a quit request: the window
# left, the volume saved, status 0. Sent at a few moments after the window appears, so
# that it lands in the middle of frames being shown, where the display's lock is held.

for delay in 0.2 0.35 0.5; do
    step="SIGQUIT ${delay}s after the window appears"
    (cd "$work/game" && exec "$game") >"$work/game.out" 2>"$work/game.err" &
    game_pid=$!
    timeout "$STEP_TIMEOUT" xdotool search --sync --name "$CAPTION_PATTERN" >/dev/null ||
        fail "no window named '$CAPTION' appeared within ${STEP_TIMEOUT}s"
    sleep "$delay"
    kill -QUIT "$game_pid"
    expect_clean_exit "SIGQUIT"
    settings=$(od -An -tu1 -v "$work/game/config" 2>/dev/null | tr -s ' ' | sed 's/^ //; s/ $//')
    [[ $settings == 70 ]] || fail "config holds '$settings', not the single byte 70"
done

echo "X session passed: title, menu, credits, level 1 (countdown, walk, pushes, vanishing), exit, SIGQUIT"
