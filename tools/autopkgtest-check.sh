#!/usr/bin/env bash
# Runs the package's own tests (debian/tests) with autopkgtest against the package that
# `make deb` left in build/deb, installed in a fresh minbase root of this machine's
# Debian release made by mmdebstrap: the tests as Debian's own CI runs them, on a
# system that holds nothing but the package and what its tests depend on.
#   tools/autopkgtest-check.sh     (as root, after make deb)
# The root lives in build/autopkgtest/ and is removed after a passing run; proc, sys
# and dev are mounted into it only while the tests run and are unmounted on every way out.
set -euo pipefail

self=$(realpath "$0")
cd "$(dirname "$self")/.."
check_name=autopkgtest-check
work=$PWD/build/autopkgtest

say() { echo "$check_name: $*"; }
die() { echo "$check_name: $*" >&2; exit 1; }

[[ $(id -u) -eq 0 ]] || die "needs root (mmdebstrap, mount, chroot)"
# shellcheck source=tools/root-support.sh
source tools/root-support.sh

changes_of_build() {
    local found=(build/deb/kulibrix_*_"$(dpkg --print-architecture)".changes)
    [[ ${#found[@]} -eq 1 && -f ${found[0]} ]] || die "no single build/deb/kulibrix_*.changes: run make deb first"
    echo "${found[0]}"
}

# ---- The run: the root, with this script inside it

if [[ ${1:-} != --in-root ]]; then
    started=$(now)
    tools/install-deps.sh autopkgtest-check
    changes_of_build >/dev/null
    # shellcheck source=/dev/null  # this machine's file
    make_root "$(. /etc/os-release && echo "${VERSION_CODENAME:-}")"
    say "passed in $(($(now) - started)) s"
    exit 0
fi

# ---- Inside the root, as mmdebstrap's hook: the package's files copied in, then autopkgtest

root=$2
trap stop_processes_in_root EXIT
changes=$(changes_of_build)
mkdir -p "$root/root/deb"
find build/deb -maxdepth 1 -type f -name 'kulibrix*' -exec cp -t "$root/root/deb" {} +
in_root /bin/sh -c "cd /root/kulibrix && tools/install-deps.sh autopkgtest"
in_root autopkgtest "/root/deb/${changes##*/}" -- null
