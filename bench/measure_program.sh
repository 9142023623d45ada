#!/usr/bin/env bash
# The whole program on SDL's dummy drivers: frames per second of the main loop on the
# play screen (kulibrix_fps), and the peak resident memory of the game itself, read from
# the kernel just before it is asked to quit with SIGTERM.
#   bench/measure_program.sh BUILD_DIR [SECONDS]
set -euo pipefail

build=$(cd "$1" && pwd)
seconds=${2:-10}
root=$(cd "$(dirname "$0")/.." && pwd)

# A scratch working directory, so that the progress and settings files the game
# writes stay out of the tree.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/data"
cp "$root"/data/*.wav "$root"/data/*.mod "$scratch/data/"
cd "$scratch"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

echo "== kulibrix_fps: main-loop passes on level 1 for $seconds s"
"$build/kulibrix_fps" "$seconds" 1

echo "== kulibrix: the game itself for $seconds s (it stays on the title screen: no keys reach it)"
"$build/kulibrix" &
game=$!
sleep "$seconds"
peak=$(awk '/^VmHWM:/ { print $2 }' "/proc/$game/status")
kill -TERM "$game"
status=0
wait "$game" || status=$?
echo "peak resident memory: $peak KiB; exit status after SIGTERM: $status"
