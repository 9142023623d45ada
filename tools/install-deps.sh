#!/usr/bin/env bash
# Installs the Debian packages that a purpose needs and that are missing.
#   tools/install-deps.sh run    - build and play the game
#   tools/install-deps.sh test   - build and pass every test
#   tools/install-deps.sh art    - regenerate the pictures
#   tools/install-deps.sh sounds - regenerate the sounds and the tune
#   tools/install-deps.sh bench  - the frame benchmark
#   tools/install-deps.sh deb    - build the Debian package
#   tools/install-deps.sh deb ARCH  - cross-build it for the Debian architecture ARCH
#   tools/install-deps.sh test ARCH - cross-build the tests for ARCH and run them under qemu-user
#   tools/install-deps.sh clang  - build the tests with clang as well
#   tools/install-deps.sh fuzz   - fuzz the readers of outside bytes (make fuzz)
#   tools/install-deps.sh tidy   - clang-tidy over the game's sources
#   tools/install-deps.sh format - clang-format over the C++ sources
#   tools/install-deps.sh guide  - write the level guide
#   tools/install-deps.sh scripts - check the shell scripts with shellcheck
#   tools/install-deps.sh autopkgtest    - run the package's own tests on it, installed
#   tools/install-deps.sh debian13-check - the check in a fresh Debian 13 root
#   tools/install-deps.sh autopkgtest-check - the package's own tests in a fresh root
#   tools/install-deps.sh cross-check    - the cross builds in fresh Debian 12 roots
#   tools/install-deps.sh web      - build the web page (make web, make web-serve)
#   tools/install-deps.sh web-test - play it in Chromium, Firefox ESR and WebKitGTK (make web-test)
set -euo pipefail

# The X library's headers for the launcher's measure of the desktop.
build=(build-essential cmake pkg-config libsdl1.2-dev libsdl-mixer1.2-dev libsdl-image1.2-dev libx11-dev)
# The launcher scales the window on sdl12-compat, which it finds in its private
# directory where the system's SDL 1.2 is the classic one.
runtime=(libsdl1.2-compat)
# A cross build for another Debian architecture adds that architecture to dpkg and
# takes the cross compiler and the SDL 1.2 development set of that architecture. That set
# and the machine's own cannot be installed together: with the machine's own installed it
# stops before changing anything (cross-build in a root of its own then, as
# tools/cross-check.sh does), and apt is told to remove nothing.
arch=${2:-}
[[ $arch == "$(dpkg --print-architecture)" ]] && arch=
if [[ -n $arch ]]; then
  case $1 in deb | test) ;; *) echo "usage: $0 deb|test ARCH" >&2; exit 2 ;; esac
  [[ $arch =~ ^[a-z0-9]+$ ]] || { echo "$0: $arch is not a Debian architecture" >&2; exit 2; }
  build=(build-essential crossbuild-essential-"$arch" cmake pkg-config
         libsdl1.2-dev:"$arch" libsdl-mixer1.2-dev:"$arch" libsdl-image1.2-dev:"$arch" libx11-dev:"$arch")
  runtime=(libsdl1.2-compat:"$arch")
fi

case "${1:-run}" in
  run)    wanted=("${build[@]}" "${runtime[@]}") ;;
  # SDL 2's headers for the tests that play with its virtual game controller; strace for
  # the whole-program test that watches the game's renames and syncs; xprop and
  # xwininfo for the session of the installed game; shared-mime-info for the levels
  # file's type.
  test)   wanted=("${build[@]}" "${runtime[@]}" googletest libgtest-dev${arch:+:$arch} xvfb xdotool imagemagick x11-utils
                  libsdl2-dev${arch:+:$arch} appstream strace shared-mime-info)
          [[ -n $arch ]] && wanted+=(qemu-user-static) ;;
  clang)  wanted=(clang libclang-rt-dev) ;;
  # libFuzzer and the sanitizers' runtime of clang 14, Debian 12's own.
  fuzz)   wanted=("${build[@]}" clang-14 libclang-rt-14-dev libfuzzer-14-dev) ;;
  tidy)   wanted=("${build[@]}" clang-tidy) ;;
  format) wanted=(clang-format) ;;
  art)    wanted=(python3 python3-pil python3-numpy fonts-dejavu-core fonts-dejavu-extra) ;;
  sounds) wanted=(python3 python3-numpy) ;;
  bench)  wanted=("${build[@]}" libbenchmark-dev valgrind) ;;
  # The package build runs the tests that need no display, except in a cross build.
  deb)    wanted=("${build[@]}" debhelper dpkg-dev lintian appstream)
          [[ -n $arch ]] || wanted+=(libgtest-dev) ;;
  guide)  wanted=("${build[@]}" imagemagick python3) ;;
  scripts) wanted=(shellcheck) ;;
  autopkgtest) wanted=(autopkgtest) ;;
  debian13-check | autopkgtest-check) wanted=(mmdebstrap) ;;
  cross-check) wanted=(mmdebstrap dpkg-dev) ;;
  # Emscripten with its optimiser and node; apt and dpkg-dev fetch and unpack the
  # libraries' Debian sources, patch applies the browser build's changes to them.
  web)    wanted=(emscripten binaryen nodejs cmake make apt dpkg-dev patch debian-archive-keyring python3) ;;
  # The desktop's capture tool draws the frames the page is compared with; Firefox and
  # WebKitGTK (its driver brings the library with its MiniBrowser) play it with a sound
  # server of the test's own and, for WebKitGTK, a virtual display.
  web-test) wanted=("${build[@]}" chromium chromium-driver python3-selenium python3-pil
                    firefox-esr webkit2gtk-driver pulseaudio xvfb) ;;
  *) echo "usage: $0 run|test|clang|fuzz|tidy|format|art|sounds|bench|deb|guide|scripts|autopkgtest|autopkgtest-check|debian13-check|cross-check|web|web-test" >&2; exit 2 ;;
esac

# sudo drops the caller's environment, so debconf's frontend goes through it as an argument.
sudo=()
[[ $(id -u) -eq 0 ]] || sudo=(sudo DEBIAN_FRONTEND=noninteractive)
export DEBIAN_FRONTEND=noninteractive
native_sdl=$(dpkg-query -W -f='${Status}' "libsdl1.2-dev:$(dpkg --print-architecture)" 2>/dev/null || true)
if [[ -n $arch && $native_sdl == "install ok installed" ]]; then
  echo "$0: this machine's own SDL 1.2 development packages are installed, and $arch's cannot be" \
    "installed beside them: cross-build in a fresh root, as tools/cross-check.sh $arch does" >&2
  exit 1
fi
added_architecture=false
if [[ -n $arch ]] && ! dpkg --print-foreign-architectures | grep -qx "$arch"; then
  echo "Adding the architecture $arch to dpkg"
  "${sudo[@]}" dpkg --add-architecture "$arch"
  added_architecture=true
fi

missing=()
for package in "${wanted[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$package")
done
[[ ${#missing[@]} -eq 0 ]] && ! $added_architecture && exit 0

echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update -qq
[[ ${#missing[@]} -eq 0 ]] && exit 0
"${sudo[@]}" apt-get install -y -qq --no-install-recommends --no-remove "${missing[@]}"
