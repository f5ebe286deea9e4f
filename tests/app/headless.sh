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
for flag in --headless --frames --window --fullscreen --screenshot --screenshot-at --render-scale --autoplay --data-dir --remote-config; do
    grep -q -- "$flag" "$tmp/help" || fail "--help does not list $flag"
done

for bad in "--frames" "--frames x" "--window 12" "--bogus" "--headless --screenshot a.png --frames 2" \
    "--headless --screenshot-at 5:a.png" "--screenshot-at 0:a.png" "--screenshot-at 5" "--screenshot-at 5:"; do
    # shellcheck disable=SC2086
    "$herd" $bad >/dev/null 2>&1
    rc=$?
    [ "$rc" -eq 2 ] || fail "'$bad' exited $rc, expected 2"
done

# A seed past 32 bits is refused, not cut to its low bits; the largest one is taken.
for bad in 4294967296 18446744073709551617 -1; do
    "$herd" --headless --frames 1 --seed "$bad" --data-dir "$tmp/data" >/dev/null 2>"$tmp/err"
    rc=$?
    [ "$rc" -eq 2 ] || fail "--seed $bad exited $rc, expected 2"
    grep -qF -- "--seed wants a number from 0 to 4294967295, not '$bad'" "$tmp/err" ||
        fail "--seed $bad: the error does not name the flag and value: $(cat "$tmp/err")"
done
"$herd" --headless --frames 1 --seed 4294967295 --data-dir "$tmp/data" 2>"$tmp/err" ||
    fail "--seed 4294967295 exited $?: $(cat "$tmp/err")"
# A render scale outside 0.5 to 1, or not a number, is refused with the flag and value.
for bad in 0.4 1.01 x nan inf "" 0.7x; do
    "$herd" --headless --frames 1 --render-scale "$bad" --data-dir "$tmp/data" >/dev/null 2>"$tmp/err"
    rc=$?
    [ "$rc" -eq 2 ] || fail "--render-scale '$bad' exited $rc, expected 2"
    grep -qF -- "--render-scale wants a number from 0.5 to 1 or 'auto', not '$bad'" "$tmp/err" ||
        fail "--render-scale '$bad': the error does not name the flag and value: $(cat "$tmp/err")"
done
for good in 0.5 0.85 1 auto; do
    "$herd" --headless --frames 1 --render-scale "$good" --data-dir "$tmp/data" 2>"$tmp/err" ||
        fail "--render-scale $good exited $?: $(cat "$tmp/err")"
done
echo ok
