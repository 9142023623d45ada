#!/usr/bin/env bash
# clang-tidy, with the checks in .clang-tidy (which makes each finding an error), over
# every file below src/ that the build in BUILD_DIR compiles, JOBS files at a time.
# src/web/ is the browser's front end, compiled by Emscripten only: the desktop build
# has no commands for it.
#   tools/run-clang-tidy.sh BUILD_DIR [JOBS]    (BUILD_DIR holds compile_commands.json)
set -euo pipefail
cd "$(dirname "$0")/.."
build=$1
jobs=${2:-$(nproc)}
database=$build/compile_commands.json
[[ -f $database ]] || { echo "$0: no $database: configure $build first" >&2; exit 2; }

sources=$(sed -n 's|^ *"file": "\(.*\)",\{0,1\}$|\1|p' "$database" | grep "^$PWD/src/" | sort -u)
[[ -n $sources ]] || { echo "$0: $database names no file below src/" >&2; exit 2; }

# clang-tidy counts on standard error the warnings it leaves out of the system headers;
# only the findings and real errors are worth reading.
tr '\n' '\0' <<<"$sources" |
  xargs -0 -P "$jobs" -n 4 clang-tidy -p "$build" --quiet 2> >(grep -v '^[0-9]* warnings\? generated\.$' >&2)
