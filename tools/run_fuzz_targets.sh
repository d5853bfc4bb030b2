#!/usr/bin/env bash
# Runs every libFuzzer binary of a folder for SECONDS each on a scratch copy of its seed corpus,
# JOBS at a time. Prints each target's executed-unit count in name order; a target that fails
# fails the run after the others end, with the tail of its log.
# A target with a dictionary (fuzz/<name>.dict) runs with it. Seeds and dictionaries come from
# FUZZ_FOLDER (default: the checkout's fuzz/), as corpus/<name>/ and <name>.dict.
# Before fuzzing, each target runs every seed once and the slowest seed's time is printed; a seed
# slower than a tenth of the time-out fails the target (under load it would come near the time-out).
# Usage: tools/run_fuzz_targets.sh FOLDER SECONDS JOBS [FUZZ_FOLDER]
set -uo pipefail
folder=$1
seconds=$2
jobs=$3
timeout=10
seed_limit_ms=$((timeout * 100))
fuzz_folder=${4:-$(cd "$(dirname "$0")/.." && pwd)/fuzz}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# One target: its scratch corpus, its log and its exit status under $scratch/<name>.
run_target() {
    local target=$1 name work dictionary=()
    name=$(basename "$target")
    work=$scratch/$name
    mkdir -p "$work/corpus"
    if [ -d "$fuzz_folder/corpus/$name" ]; then cp -r "$fuzz_folder/corpus/$name/." "$work/corpus/"; fi
    if [ -f "$fuzz_folder/$name.dict" ]; then dictionary=(-dict="$fuzz_folder/$name.dict"); fi
    if ! time_seeds "$target" "$work"; then
        echo 1 > "$work/status"
        return
    fi
    "$target" "${dictionary[@]}" -max_total_time="$seconds" -artifact_prefix="$work/artifact-" -timeout="$timeout" \
        -rss_limit_mb=4096 -print_final_stats=1 "$work/corpus" > "$work/log" 2>&1
    echo $? > "$work/status"
}

# Runs each seed of the target once (libFuzzer prints "Executed <file> in <n> ms" for each file
# argument) and writes the slowest as "<ms> <seed>" to <work>/slowest; false when a seed fails or
# is slower than the limit (the log then says which). The first seed runs once more before them,
# untimed: it pays what the target sets up once (tables, fonts) rather than any seed's own cost.
# libFuzzer's times are wall times: each is scaled by the share of a processor the run had (its
# processor time over its wall time), so that a busy machine does not fail a cheap seed.
time_seeds() {
    local target=$1 work=$2 seeds=("$work"/corpus/*)
    : > "$work/slowest"
    [ -e "${seeds[0]}" ] || return 0
    local TIMEFORMAT='%R %U %S' real user system status=0
    { time "$target" -timeout="$timeout" -rss_limit_mb=4096 "${seeds[0]}" "${seeds[@]}" > "$work/log" 2>&1 || status=$?; } \
        2> "$work/times"
    if [ "$status" -ne 0 ]; then
        echo "a seed failed" >> "$work/log"
        return 1
    fi
    read -r real user system < "$work/times"
    sed -n 's/^Executed \(.*\) in \([0-9]*\) ms$/\2 \1/p' "$work/log" | tail -n +2 |
        awk -v real="$real" -v cpu="$(awk -v u="$user" -v s="$system" 'BEGIN { print u + s }')" '{
            share = real > 0 ? cpu / real : 1; if (share > 1) share = 1
            $1 = int($1 * share + 0.5); print }' | sort -n | tail -n 1 > "$work/slowest"
    local ms
    ms=$(cut -d' ' -f1 "$work/slowest")
    if [ -z "$ms" ]; then
        echo "no seed times in the log" >> "$work/log"
        return 1
    fi
    if [ "$ms" -gt "$seed_limit_ms" ]; then
        echo "the slowest seed took $ms ms, more than $seed_limit_ms ms (a tenth of the ${timeout} s time-out)" >> "$work/log"
        return 1
    fi
}

targets=()
for target in "$folder"/*_fuzz; do
    [ -x "$target" ] && targets+=("$target")
done
if [ ${#targets[@]} -eq 0 ]; then
    echo "No fuzz targets in $folder"
    exit 1
fi
echo "Fuzzing ${#targets[@]} targets for $seconds s each, $jobs at a time"

running=0
for target in "${targets[@]}"; do
    if [ "$running" -ge "$jobs" ]; then
        wait -n
        running=$((running - 1))
    fi
    run_target "$target" &
    running=$((running + 1))
done
wait

failed=0
for target in "${targets[@]}"; do
    name=$(basename "$target")
    status=$(cat "$scratch/$name/status" 2>/dev/null || echo 1)
    echo "== $name ($seconds s)"
    if [ "$status" != 0 ]; then
        echo "FAILED (exit $status); the log's tail:"
        tail -n 60 "$scratch/$name/log"
        # The scratch folder goes with the run: the inputs that failed are kept in the output.
        for artifact in "$scratch/$name"/artifact-*; do
            [ -f "$artifact" ] || continue
            echo "failing input ${artifact##*/} ($(stat -c %s "$artifact") bytes), base64:"
            head -c 65536 "$artifact" | base64 -w 76
        done
        failed=$((failed + 1))
        continue
    fi
    grep -E '^stat::number_of_executed_units' "$scratch/$name/log" || true
    if read -r ms seed < "$scratch/$name/slowest"; then
        echo "slowest seed: ${seed##*/} $ms ms of processor time (limit $seed_limit_ms ms)"
    else
        echo "slowest seed: none (no seeds)"
    fi
done
if [ "$failed" -ne 0 ]; then
    echo "$failed of ${#targets[@]} fuzz targets failed"
    exit 1
fi
echo "All ${#targets[@]} fuzz targets passed"
