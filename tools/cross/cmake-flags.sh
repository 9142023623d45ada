#!/bin/sh
# Prints the CMake settings of a cross build for the Debian architecture ARCH: Debian's
# cross compiler and pkg-config for it, and qemu-user to run what the build runs (the
# SDL probe, the test listing) and the tests.
#   tools/cross/cmake-flags.sh ARCH
set -eu
[ "$#" -eq 1 ] || { echo "usage: $0 ARCH" >&2; exit 2; }
query() { dpkg-architecture -a"$1" -q"$2" 2>/dev/null; }
gnu_type=$(query "$1" DEB_HOST_GNU_TYPE) || { echo "$0: $1 is not a Debian architecture" >&2; exit 2; }
cpu=$(query "$1" DEB_HOST_GNU_CPU)
# qemu names a few processors its own way.
case $cpu in
    i?86) emulator=i386 ;;
    powerpc64le) emulator=ppc64le ;;
    powerpc) emulator=ppc ;;
    *) emulator=$cpu ;;
esac
echo "-DCMAKE_SYSTEM_NAME=Linux -DCMAKE_SYSTEM_PROCESSOR=$cpu -DCMAKE_CXX_COMPILER=$gnu_type-g++" \
     "-DPKG_CONFIG_EXECUTABLE=/usr/bin/$gnu_type-pkg-config" \
     "-DCMAKE_CROSSCOMPILING_EMULATOR=/usr/bin/qemu-$emulator-static"
