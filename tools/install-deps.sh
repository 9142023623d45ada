#!/usr/bin/env bash
# Installs the Debian packages that a purpose needs and that are missing.
#   tools/install-deps.sh run    - build and play the game
#   tools/install-deps.sh test   - build and pass every test
#   tools/install-deps.sh art    - regenerate the pictures
#   tools/install-deps.sh sounds - regenerate the sounds and the tune
#   tools/install-deps.sh bench  - the frame benchmark
#   tools/install-deps.sh deb    - build the Debian package
#   tools/install-deps.sh guide  - write the level guide
#   tools/install-deps.sh debian13-check - the check in a fresh Debian 13 root
set -euo pipefail

build=(build-essential cmake pkg-config libsdl1.2-dev libsdl-mixer1.2-dev libsdl-image1.2-dev)
# The launcher scales the window on sdl12-compat, which it finds in its private
# directory where the system's SDL 1.2 is the classic one; xdpyinfo reads the display's size.
runtime=(libsdl1.2-compat x11-utils)
case "${1:-run}" in
  run)    wanted=("${build[@]}" "${runtime[@]}") ;;
  # SDL 2's headers for the tests that play with its virtual game controller; strace for
  # the whole-program test that watches the game's renames and syncs.
  test)   wanted=("${build[@]}" "${runtime[@]}" googletest libgtest-dev xvfb xdotool imagemagick libsdl2-dev appstream strace) ;;
  art)    wanted=(python3 python3-pil python3-numpy fonts-dejavu-core fonts-dejavu-extra) ;;
  sounds) wanted=(python3 python3-numpy) ;;
  bench)  wanted=("${build[@]}" libbenchmark-dev valgrind) ;;
  deb)    wanted=("${build[@]}" debhelper dpkg-dev lintian appstream) ;;
  guide)  wanted=("${build[@]}" imagemagick python3) ;;
  debian13-check) wanted=(debootstrap) ;;
  *) echo "usage: $0 run|test|art|sounds|bench|deb|guide|debian13-check" >&2; exit 2 ;;
esac

missing=()
for package in "${wanted[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$package")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing: ${missing[*]}"
# sudo drops the caller's environment, so debconf's frontend goes through it as an argument.
sudo=()
[[ $(id -u) -eq 0 ]] || sudo=(sudo DEBIAN_FRONTEND=noninteractive)
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
