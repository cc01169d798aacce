#!/bin/sh
# The app's --ads-server and --ads-ca options: both land in the settings store (the CA file as an
# absolute path, given here relative to another folder), and bad values stop the start with a message.
# Usage: ads-options.sh BORRIK DATA_DIR
set -u
app=$1 data=$2
here=$(cd "$(dirname "$0")" && pwd)
fail() { echo "ads-options: $*" >&2; exit 1; }
compact() { tr -d ' \t\n' < "$data/settings.json"; }

rm -rf "$data"
(cd "$here/.." && "$app" --headless --frames 1 --data-dir "$data" \
    --ads-server https://127.0.0.1:4433 --ads-ca web/test-ca.pem) || fail "the app did not run"
compact | grep -qF "\"ads_server_url\":{\"type\":\"string\",\"value\":\"https://127.0.0.1:4433\"}" ||
    fail "ads_server_url not in the settings: $(compact)"
compact | grep -qF "\"ads_ca_file\":{\"type\":\"string\",\"value\":\"$here/test-ca.pem\"}" ||
    fail "ads_ca_file not in the settings as an absolute path: $(compact)"

out=$("$app" --headless --frames 1 --data-dir "$data" --ads-server ftp://example.invalid 2>&1) &&
    fail "an ftp URL was taken"
echo "$out" | grep -q "needs an https:// or http:// URL" || fail "no message for a bad URL: $out"
out=$("$app" --headless --frames 1 --data-dir "$data" --ads-ca /nonexistent/ca.pem 2>&1) &&
    fail "a missing CA file was taken"
echo "$out" | grep -q "/nonexistent/ca.pem is not a file" || fail "no message for a missing CA file: $out"
exit 0
