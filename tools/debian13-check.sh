#!/usr/bin/env bash
# Builds and tests the working tree on Debian 13 (trixie) as a new user would: a fresh
# minbase root made with debootstrap from the Debian archive that this machine's apt
# sources name, the source tree copied in, then `make test` inside it as root. When
# the tree can build a package, it also builds it there and installs and starts it.
#   tools/debian13-check.sh        (as root; JOBS=N sets the build's parallel jobs)
# The root lives in build/debian13/ and is removed after a passing run; proc, sys and
# dev are mounted into it only while it is used and are unmounted on every way out.
set -euo pipefail

readonly SUITE=trixie
cd "$(dirname "$0")/.."
source_dir=$PWD
work=$source_dir/build/debian13
root=$work/root
jobs=${JOBS:-$(nproc)}

say() { echo "debian13-check: $*"; }
die() { echo "debian13-check: $*" >&2; exit 1; }

[[ $(id -u) -eq 0 ]] || die "needs root (debootstrap, mount, chroot)"

check_name=debian13-check
# shellcheck source=tools/root-support.sh
source "$source_dir/tools/root-support.sh"

# ---- The run

started=$(now)
tools/install-deps.sh debian13-check
uri=$(archive_uri) || die "no Debian archive found in /etc/apt/sources.list or /etc/apt/sources.list.d/"
say "archive $uri, suite $SUITE"

make_fresh_root "$SUITE" "$uri"

phase "copying the source tree"
copy_source_tree root/kulibrix
phase_done

phase "make test inside the root"
run in_root /bin/sh -c "cd /root/kulibrix && make test JOBS=$jobs"
phase_done

if grep -q '^deb:' Makefile && [[ -f packaging/check-installed-package.sh ]]; then
    phase "make deb and the installed package inside the root"
    run in_root /bin/sh -c "cd /root/kulibrix && make deb JOBS=$jobs"
    packages=("$root"/root/kulibrix/build/deb/kulibrix_*.deb)
    [[ ${#packages[@]} -eq 1 && -f ${packages[0]} ]] || die "make deb left no single build/deb/kulibrix_*.deb"
    checker=(/root/kulibrix/packaging/check-installed-package.sh)
    [[ -x packaging/check-installed-package.sh ]] || checker=(/bin/sh "${checker[@]}")
    run in_root "${checker[@]}" "/root/kulibrix/build/deb/${packages[0]##*/}"
    phase_done
else
    say "no deb target or packaging/check-installed-package.sh: package not checked"
fi

remove_root
say "passed in $(($(now) - started)) s"
