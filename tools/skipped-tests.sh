#!/usr/bin/env bash
# Prints, for each test the last ctest run skipped, its name and the reason it gave:
# ctest lists skipped tests by name only, and keeps their output in its log.
#   tools/skipped-tests.sh BUILD_DIR
set -euo pipefail
log=$1/Testing/Temporary/LastTest.log
[[ -r $log ]] || exit 0
# A GoogleTest skip writes "FILE:LINE: Skipped" and its message on the next lines, and
# ctest takes the "[  SKIPPED ]" that follows as the skip.
awk '
    /^[0-9]+\/[0-9]+ Test: / { name = $0; sub(/^[0-9]+\/[0-9]+ Test: /, "", name); reason = ""; taking = 0; next }
    taking && /^\[  SKIPPED \]/ { taking = 0 }
    taking && NF { reason = reason (reason == "" ? "" : " ") $0 }
    /: Skipped$/ { taking = 1 }
    /^Skip regular expression found in output/ && name != "" {
        printf "skipped %s: %s\n", name, (reason == "" ? "(it gave no reason)" : reason)
        name = ""
    }
' "$log"
