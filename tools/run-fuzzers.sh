#!/usr/bin/env bash
# Runs every libFuzzer program that `make fuzz` built (DIR/fuzz_NAME) for a bounded
# time: each stops after FUZZ_RUNS inputs (1000000; -1 for no count) or FUZZ_SECONDS
# seconds (15), whichever comes first, so CI's share stays fixed however slow the
# machine or its disk: the sound check does its million inputs in seconds, the
# readers of the game's files, one file written and read an input, stop at the time. Each
# starts from its committed seeds (tests/fuzz/corpus/NAME) and keeps what it finds in
# build/fuzz/corpus/NAME; the seeds are never written. An input that breaks a target
# is left as build/fuzz/found/NAME-crash-…: copy it to tests/fuzz/cases/NAME/, where
# the test build replays it.
#   tools/run-fuzzers.sh DIR        (make fuzz runs it)
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:?usage: $0 DIR}
# Whole paths: a target may work in a scratch directory of its own.
top=$PWD
bound=(-runs="${FUZZ_RUNS:-1000000}" -max_total_time="${FUZZ_SECONDS:-15}")

found=0
for fuzzer in "$dir"/fuzz_*; do
    [[ -x $fuzzer ]] || continue
    name=${fuzzer##*/fuzz_}
    mkdir -p "$top/build/fuzz/corpus/$name" "$top/build/fuzz/found"
    echo "fuzz: $name, ${bound[*]}"
    # A fixed seed: the same inputs in the same order at each run.
    if ! "$fuzzer" "${bound[@]}" -seed=1 -max_len=4096 -print_final_stats=1 \
        -artifact_prefix="$top/build/fuzz/found/$name-" "$top/build/fuzz/corpus/$name" "$top/tests/fuzz/corpus/$name" \
        >"build/fuzz/$name.log" 2>&1; then
        tail -n 40 "build/fuzz/$name.log" >&2
        echo "fuzz: $name failed; the input is in build/fuzz/found/: keep it in tests/fuzz/cases/$name/" >&2
        found=1
    fi
    grep -E '^stat::number_of_executed_units|^stat::peak_rss_mb' "build/fuzz/$name.log" || true
done
((found == 0)) || exit 1
[[ -n ${name:-} ]] || { echo "fuzz: no fuzz_* program in $dir" >&2; exit 1; }
