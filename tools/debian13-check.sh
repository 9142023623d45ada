#!/usr/bin/env bash
# Builds and tests the working tree on Debian 13 (trixie) as a new user would: a fresh
# minbase root made by mmdebstrap from the Debian archive that this machine's apt
# sources name, the source tree copied in, then inside it as root `make test`,
# `make deb`, and the package's own tests (debian/tests) run by autopkgtest against
# the package just built.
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
    make_root "$SUITE"
    say "passed in $(($(now) - started)) s"
    exit 0
fi

# ---- Inside the root, as mmdebstrap's hook

root=$2
trap stop_processes_in_root EXIT

phase "make test inside the root"
in_root /bin/sh -c "cd /root/kulibrix && make test JOBS=$jobs"
phase_done

phase "make deb inside the root, and autopkgtest on the package"
in_root /bin/sh -c "cd /root/kulibrix && make deb JOBS=$jobs && tools/install-deps.sh autopkgtest"
changes=("$root"/root/kulibrix/build/deb/kulibrix_*.changes)
[[ ${#changes[@]} -eq 1 && -f ${changes[0]} ]] || die "make deb left no single build/deb/kulibrix_*.changes"
in_root autopkgtest "/root/kulibrix/build/deb/${changes[0]##*/}" -- null
phase_done
