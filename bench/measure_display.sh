#!/usr/bin/env bash
# The game's desktop loop on a virtual X server, beside the bare loop of the same blit
# and a flip (kulibrix_bare_loop): the still title on classic SDL 1.2 and on
# sdl12-compat paced by the display at scale 4, and the robot walking on sdl12-compat.
# Prints each tool's line and the CPU seconds the kernel counted for it (user + system).
#   bench/measure_display.sh BUILD_DIR [SECONDS]
set -euo pipefail

build=$(cd "$1" && pwd)
seconds=${2:-10}
root=$(cd "$(dirname "$0")/.." && pwd)

scratch=$(mktemp -d)
x_server=""
trap '[[ -z $x_server ]] || kill "$x_server" 2>/dev/null; rm -rf "$scratch"' EXIT
mkdir "$scratch/data"
cp "$root"/data/*.wav "$root"/data/*.mod "$scratch/data/"
cd "$scratch"

# A screen large enough for scale 4 (1280x960). -noreset: a desktop's X server has
# clients all the time, while Xvfb starts itself anew after the last one leaves, which
# makes the next one wait about 15 ms.
Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 1920x1080x24 3>"$scratch/display" 2>"$scratch/xvfb.log" &
x_server=$!
until [[ -s $scratch/display ]]; do sleep 0.05; done
DISPLAY=:$(tr -d '\n' <"$scratch/display")
export DISPLAY SDL_AUDIODRIVER=dummy

compat=$(compgen -G '/usr/lib/*/sdl12-compat/libSDL-1.2.so.0' | head -n 1 || true)
paced=(SDL12COMPAT_SYNC_TO_VBLANK=1 SDL12COMPAT_WINDOW_SCALING=4 SDL12COMPAT_SCALE_METHOD=nearest)
[[ -z $compat ]] || paced=(LD_PRELOAD="$compat" "${paced[@]}")

# measure LABEL ENV... -- COMMAND...: the command's own line, then its CPU seconds.
measure() {
    local label=$1; shift
    local settings=()
    while [[ $1 != -- ]]; do settings+=("$1"); shift; done
    shift
    echo "== $label"
    env ${settings[@]+"${settings[@]}"} /usr/bin/time -f "CPU %U s user + %S s system" "$@"
}

measure "classic SDL 1.2, still title: the game" -- "$build/kulibrix_present_pace" title "$seconds"
measure "classic SDL 1.2, still title: the bare loop" -- "$build/kulibrix_bare_loop" "$seconds"
if [[ -n $compat ]] || grep -q SDL12COMPAT_WINDOW_SCALING "$(ldconfig -p | awk '$1 == "libSDL-1.2.so.0" { print $NF; exit }')"; then
    measure "sdl12-compat paced, scale 4, still title: the game" "${paced[@]}" -- \
        "$build/kulibrix_present_pace" title "$seconds"
    measure "sdl12-compat paced, scale 4, still title: the bare loop" "${paced[@]}" -- \
        "$build/kulibrix_bare_loop" "$seconds"
    measure "sdl12-compat paced, scale 4, the robot walking on level 1" "${paced[@]}" -- \
        "$build/kulibrix_present_pace" walk "$seconds"
fi
