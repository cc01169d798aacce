#!/bin/sh
# --frame-stats writes a header and one line per frame run, each a frame number and a duration in
# milliseconds; a file that cannot be created stops the start with a message.
set -eu
app=$1
dir=$2
rm -rf "$dir" && mkdir -p "$dir"
"$app" --headless --frames 40 --data-dir "$dir/data" --frame-stats "$dir/frames.csv"
test "$(head -n 1 "$dir/frames.csv")" = "frame,milliseconds"
test "$(tail -n +2 "$dir/frames.csv" | wc -l)" -eq 40
tail -n +2 "$dir/frames.csv" | awk -F, 'NF != 2 || $1 != NR - 1 || $2 !~ /^[0-9]+\.[0-9]+$/ { bad = 1 } END { exit bad }'
if "$app" --headless --frames 1 --data-dir "$dir/data" --frame-stats "$dir/no/such/folder/f.csv" 2> "$dir/err"; then
    echo "a frame-stats file that cannot be created was accepted" >&2
    exit 1
fi
grep -q "frame-stats: cannot write $dir/no/such/folder/f.csv" "$dir/err"
