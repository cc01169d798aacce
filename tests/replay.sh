#!/bin/sh
# Plays one script twice with the same seed, each time from an empty data folder, and compares what
# the two runs left behind byte for byte: the analytics record (each line without its timestamp)
# and the scene dump taken when the run ends. A headless run must replay exactly; a difference
# means something read the wall clock, the machine's network or a worker thread's timing.
#
#   replay.sh APP SCRIPT WORK_DIR [SEED]
# The seed defaults to the app's own default (1): the play-through scripts are written for the
# answers that seed deals (which flask mixes right, which dock a friend needs).
set -eu
app=$1
script=$2
work=$3
seed=${4:-1}

rm -rf "$work"
mkdir -p "$work"
for run in 1 2; do
    if ! "$app" --headless --network online --seed "$seed" --data-dir "$work/data-$run" \
        --script "$script" --dump-scene "$work/scene-$run.json" --log "$work/log-$run.txt" \
        > "$work/out-$run.txt" 2>&1; then
        echo "replay: run $run of $script failed; its log is $work/log-$run.txt" >&2
        tail -n 20 "$work/out-$run.txt" >&2
        exit 1
    fi
    record="$work/data-$run/analytics/events.jsonl"
    if [ ! -f "$record" ]; then
        echo "replay: run $run of $script wrote no analytics record ($record)" >&2
        exit 1
    fi
    sed -E 's/^\{"time":-?[0-9]+,/{/' "$record" > "$work/events-$run.jsonl"
done

status=0
for kind in events-%.jsonl scene-%.json; do
    first=$work/$(echo "$kind" | sed 's/%/1/')
    second=$work/$(echo "$kind" | sed 's/%/2/')
    if ! cmp -s "$first" "$second"; then
        echo "replay: $script: $first and $second differ:" >&2
        diff -u "$first" "$second" | head -n 40 >&2 || true
        status=1
    fi
done
exit $status
