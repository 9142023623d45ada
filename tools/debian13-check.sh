#!/usr/bin/env bash
# Builds and tests the working tree on Debian 13 (trixie) as a new user would: a fresh
# minbase root made by mmdebstrap from the Debian archive that this machine's apt
# sources name, the source tree copied in, then inside it `make test` as a normal user
# with password-less sudo (in a copy of the tree of that user's own), and as root
# `make deb` and the package's own tests (debian/tests) run by autopkgtest against the
# package just built.
#   tools/debian13-check.sh        (as root; JOBS=N sets the build's parallel jobs)
# The root lives in build/debian13/ and is removed after a passing run; proc, sys and
# dev are mounted into it only while the checks run and are unmounted on every way out.
set -euo pipefail

readonly SUITE=trixie
self=$(realpath "$0")
cd "$(dirname "$self")/.."
check_name=debian13-check
work=$PWD/build/debian13
jobs=${JOBS:-$(nproc)}

say() { echo "$check_name: $*"; }
die() { echo "$check_name: $*" >&2; exit 1; }

[[ $(id -u) -eq 0 ]] || die "needs root (mmdebstrap, mount, chroot)"
# shellcheck source=tools/root-support.sh
source tools/root-support.sh

# ---- The run: the root, with this script inside it

if [[ ${1:-} != --in-root ]]; then
    started=$(now)
    tools/install-deps.sh debian13-check
    root_packages=make,sudo
    make_root "$SUITE"
    say "passed in $(($(now) - started)) s"
    exit 0
fi

# ---- Inside the root, as mmdebstrap's hook

root=$2
trap stop_processes_in_root EXIT

# The README's test command as a contributor runs it: a user whose PATH lacks the
# sbin directories, who installs what is missing through sudo and for whom permissions
# count (root's tests skip what only a normal user can see, and the other way round).
readonly USER_NAME=kxdev
phase "make test inside the root, as the user $USER_NAME with sudo"
in_root /bin/sh -c "useradd --create-home $USER_NAME &&
    echo '$USER_NAME ALL=(ALL) NOPASSWD: ALL' >/etc/sudoers.d/$USER_NAME && chmod 440 /etc/sudoers.d/$USER_NAME &&
    cp -a /root/kulibrix /home/$USER_NAME/kulibrix && chown -R $USER_NAME: /home/$USER_NAME/kulibrix"
in_root runuser -u "$USER_NAME" -- /usr/bin/env -i PATH=/usr/local/bin:/usr/bin:/bin:/usr/games \
    HOME="/home/$USER_NAME" LANG=C.UTF-8 TERM=dumb /bin/sh -c "cd ~/kulibrix && make test JOBS=$jobs"
phase_done

phase "make deb inside the root, and autopkgtest on the package"
in_root /bin/sh -c "cd /root/kulibrix && make deb JOBS=$jobs && tools/install-deps.sh autopkgtest"
changes=("$root"/root/kulibrix/build/deb/kulibrix_*.changes)
[[ ${#changes[@]} -eq 1 && -f ${changes[0]} ]] || die "make deb left no single build/deb/kulibrix_*.changes"
in_root autopkgtest "/root/kulibrix/build/deb/${changes[0]##*/}" -- null
phase_done
