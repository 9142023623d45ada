#!/usr/bin/env bash
# Cross-builds and tests the working tree for another Debian architecture as a porter
# would on Debian 12 (bookworm): a fresh minbase root of this machine's architecture,
# made by mmdebstrap from the Debian archive that this machine's apt sources name, the
# source tree copied in, and inside it:
#   - `make deb ARCH=ARCH`, checked to hold a program for ARCH, a launcher that names
#     ARCH's sdl12-compat, and the Recommends of a system with classic SDL 1.2 (the
#     root has this machine's SDL 1.2 beside ARCH's, as a multiarch system has), and on
#     a 32-bit machine programs that make no file call with 32-bit offsets;
#   - `make test-build ARCH=ARCH`: the tests cross-built, with what the build runs
#     (the SDL probe, the test listing) run through qemu-user;
#   - the tests run under qemu-user (SKIP_TESTS, a ctest -E pattern, leaves some out);
#   - the package installed with apt beside the root's own architecture and checked by
#     packaging/check-installed-package.sh.
# Where the tests start the game and the launcher as programs, the kernel hands ARCH's
# programs to qemu: those steps run in a user and mount namespace of their own (ids
# mapped one to one) with a private binfmt_misc; the host's is never touched.
#   tools/cross-check.sh ARCH   (as root; JOBS=N sets the parallel jobs)
# The root lives in build/cross-ARCH/ and is removed after a passing run; proc, sys and
# dev are mounted into it only while the checks run and are unmounted on every way out.
set -euo pipefail

readonly SUITE=bookworm
self=$(realpath "$0")
cd "$(dirname "$self")/.."
if [[ ${1:-} == --in-root ]]; then root=$2; shift 2; fi
(($# == 1)) || { echo "usage: $0 ARCH" >&2; exit 2; }
arch=$1
check_name=cross-check-$arch
work=$PWD/build/cross-$arch
jobs=${JOBS:-$(nproc)}
skip_tests=${SKIP_TESTS:-}

say() { echo "$check_name: $*"; }
die() { echo "$check_name: $*" >&2; exit 1; }

[[ $(id -u) -eq 0 ]] || die "needs root (mmdebstrap, mount, chroot, namespaces)"
[[ $arch != "$(dpkg --print-architecture)" ]] || die "$arch is this machine's own architecture"
[[ -n ${root:-} ]] || tools/install-deps.sh cross-check
flags=$(tools/cross/cmake-flags.sh "$arch") || exit 2
emulator=$(sed -n 's/.*-DCMAKE_CROSSCOMPILING_EMULATOR=\([^ ]*\).*/\1/p' <<<"$flags")
multiarch=$(dpkg-architecture -a"$arch" -qDEB_HOST_MULTIARCH 2>/dev/null)

# shellcheck source=tools/root-support.sh
source tools/root-support.sh

# ---- ARCH's programs through qemu, in a namespace of their own

# The kernel's match for ARCH's programs, from the root's qemu-user-static: "MAGIC:MASK".
binfmt_match() {
    local file=$root/usr/share/binfmts/${emulator##*/}
    file=${file%-static}
    [[ -f $file ]] || die "no binfmt description $file in the root"
    echo "$(sed -n 's/^magic //p' "$file"):$(sed -n 's/^mask //p' "$file")"
}

# Runs a command inside the root in a new user and mount namespace, where a binfmt_misc
# of that namespace hands ARCH's programs to the root's qemu. The namespace's ids are
# the host's (mapped by this script once the namespace exists), so apt and dpkg work in
# it; its mounts end with it.
in_root_emulated() {
    local binfmt=$work/binfmt registration status=0 tries child
    registration=":kulibrix-$arch:M::$(binfmt_match):$root$emulator:F"
    mkdir -p "$binfmt"
    # shellcheck disable=SC2016  # the inner shell expands them
    unshare --user --mount -- /bin/sh -c '
        until [ "$(id -u)" = 0 ]; do sleep 0.05; done
        mount -t binfmt_misc binfmt_misc "$1" || exit 125
        printf "%s" "$2" >"$1/register" || exit 125
        shift 2
        exec "$@"' sh "$binfmt" "$registration" \
        chroot "$root" /usr/bin/env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
        HOME=/root LANG=C.UTF-8 TERM=dumb "$@" &
    child=$!
    for ((tries = 0; tries < 200; tries++)); do
        [[ $(readlink "/proc/$child/ns/user") != "$(readlink /proc/self/ns/user)" ]] && break
        kill -0 "$child" 2>/dev/null || break
        sleep 0.02
    done
    if ! { echo "0 0 65536" >"/proc/$child/uid_map" && echo "0 0 65536" >"/proc/$child/gid_map"; }; then
        die "could not map the ids of the namespace"
    fi
    wait "$child" || status=$?
    ((status != 125)) || die "no binfmt_misc of its own in a user namespace (needs Linux 6.7 or later)"
    return "$status"
}

# ---- Large files on 32-bit machines

# check_large_file_calls PROGRAM...: none of the programs calls a C library function in
# its 32-bit-offset form (they call stat64, open64, ... instead), read from their dynamic
# symbols. The names are lintian's list of such functions and glibc's own stat family.
check_large_file_calls() {
    local small_offset_calls=(__fxstat __fxstatat __lxstat __xstat aio_cancel aio_error aio_fsync aio_read
        aio_return aio_suspend aio_write alphasort creat fallocate fgetpos fopen freopen fseeko fsetpos fstat
        fstatat fstatfs fstatvfs ftello ftruncate fts_children fts_close fts_open fts_read fts_set ftw
        getdirentries getrlimit glob globfree lio_listio lockf lseek lstat mkostemp mkostemps mkstemp mkstemps
        mmap nftw open openat posix_fadvise posix_fallocate pread preadv prlimit pwrite pwritev readdir readdir_r
        scandir sendfile setrlimit stat statfs statvfs tmpfile truncate versionsort)
    local program called found
    for program in "$@"; do
        called=$(readelf --dyn-syms --wide "$program" | awk '$7 == "UND" { sub(/@.*/, "", $8); print $8 }' | sort -u)
        [[ -n $called ]] || die "no calls read from ${program##*/}"
        found=$(grep -Fx -f <(printf '%s\n' "${small_offset_calls[@]}") <<<"$called" | tr '\n' ' ') || true
        [[ -z $found ]] || die "${program##*/} calls 32-bit-offset forms: $found"
        say "  ${program##*/}: no 32-bit-offset call; large-file calls: $(grep -E '^[a-z_]+64$' <<<"$called" | tr '\n' ' ')"
    done
}

# ---- The run: the root, with this script inside it

if [[ -z ${root:-} ]]; then
    started=$(now)
    make_root "$SUITE" "$arch"
    say "passed in $(($(now) - started)) s"
    exit 0
fi

# ---- Inside the root, as mmdebstrap's hook

trap stop_processes_in_root EXIT
phase "make deb ARCH=$arch inside the root, beside this machine's own SDL 1.2"
in_root /bin/sh -c "apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq libsdl1.2debian >/dev/null"
in_root /bin/sh -c "cd /root/kulibrix && make deb ARCH=$arch JOBS=$jobs"
packages=("$root"/root/kulibrix/build/deb/kulibrix_*_"$arch".deb)
[[ ${#packages[@]} -eq 1 && -f ${packages[0]} ]] || die "make deb left no single build/deb/kulibrix_*_$arch.deb"
package=${packages[0]}
phase_done

phase "make test-build ARCH=$arch inside the root"
in_root /bin/sh -c "cd /root/kulibrix && make test-build ARCH=$arch JOBS=$jobs"
phase_done

phase "what the package holds"
rm -rf "$work/package" && dpkg-deb -x "$package" "$work/package"
program=$(od -An -tx1 -N20 "$work/package/usr/lib/games/kulibrix/kulibrix" | tr -d ' \n')
# The ELF header up to the machine field, against qemu's match for ARCH.
match=$(binfmt_match)
magic=${match%%:*} mask=${match#*:}
magic=${magic//\\x/} mask=${mask//\\x/}
for ((i = 0; i < 40; i += 2)); do
    (((0x${program:i:2} & 0x${mask:i:2}) == 0x${magic:i:2})) || die "the packaged program is not a program for $arch"
done
if [[ $(dpkg-architecture -a"$arch" -qDEB_HOST_ARCH_BITS 2>/dev/null) == 32 ]]; then
    check_large_file_calls "$work/package/usr/lib/games/kulibrix"/*
fi
launcher=$(cat "$work/package/usr/games/kulibrix")
grep -qx "compat_library=/usr/lib/$multiarch/sdl12-compat/libSDL-1.2.so.0" <<<"$launcher" ||
    die "the launcher does not name $arch's sdl12-compat: $(grep compat_library= <<<"$launcher")"
recommends=$(dpkg-deb -f "$package" Recommends)
[[ $recommends == "libsdl1.2-compat" ]] ||
    die "the package recommends '$recommends', not sdl12-compat beside Debian 12's classic SDL 1.2"
rm -rf "$work/package"
say "  ${package##*/}: a program for $arch, the launcher on /usr/lib/$multiarch/sdl12-compat, Recommends: $recommends"
phase_done

phase "the tests under qemu-user${skip_tests:+ but those matching $skip_tests}"
# shellcheck disable=SC2016  # the single quotes are inside double ones: the pattern is expanded here
in_root_emulated /bin/sh -c "cd /root/kulibrix/build/test-$arch && ctest --output-on-failure -j $jobs ${skip_tests:+-E '$skip_tests'}"
phase_done

phase "the package installed with apt and started under qemu-user"
checker=(/root/kulibrix/packaging/check-installed-package.sh)
[[ -x packaging/check-installed-package.sh ]] || checker=(/bin/sh "${checker[@]}")
# SDL 2's software renderer, as the X-session tests ask for under emulation.
in_root_emulated /usr/bin/env SDL_RENDER_DRIVER=software "${checker[@]}" "/root/kulibrix/build/deb/${package##*/}"
phase_done
