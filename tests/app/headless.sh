#!/usr/bin/env bash
# The executable runs headless for a number of frames, explains its flags and refuses bad ones.
set -u
herd=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

"$herd" --headless --frames 100 --data-dir "$tmp/data" 2>"$tmp/err" || fail "--headless --frames 100 exited $?: $(cat "$tmp/err")"
[ -f "$tmp/data/settings.db" ] || fail "no settings store in --data-dir"
[ -f "$tmp/data/herd.log" ] || fail "no herd.log beside the store"

"$herd" --help >"$tmp/help" || fail "--help exited $?"
for flag in --headless --frames --window --fullscreen --screenshot --autoplay --data-dir --remote-config; do
    grep -q -- "$flag" "$tmp/help" || fail "--help does not list $flag"
done

for bad in "--frames" "--frames x" "--window 12" "--bogus" "--headless --screenshot a.png --frames 2"; do
    # shellcheck disable=SC2086
    "$herd" $bad >/dev/null 2>&1
    rc=$?
    [ "$rc" -eq 2 ] || fail "'$bad' exited $rc, expected 2"
done
echo ok
