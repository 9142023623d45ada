#!/usr/bin/env bash
# clang-tidy over every source file below src/, with the checks in .clang-tidy (which
# makes each finding an error), JOBS files at a time.
#   tools/run-clang-tidy.sh BUILD_DIR [JOBS]    (BUILD_DIR holds compile_commands.json)
set -euo pipefail
cd "$(dirname "$0")/.."
build=$1
jobs=${2:-$(nproc)}
[[ -f $build/compile_commands.json ]] || { echo "$0: no $build/compile_commands.json: configure $build first" >&2; exit 2; }

# clang-tidy counts on standard error the warnings it leaves out of the system headers;
# only the findings and real errors are worth reading.
find src -name '*.cpp' -print0 | sort -z |
  xargs -0 -P "$jobs" -n 4 clang-tidy -p "$build" --quiet 2> >(grep -v '^[0-9]* warnings\? generated\.$' >&2)
