#!/usr/bin/env bash
# --autoplay plays levels through the stage loop headless, one line per level, and exits 0
# when every level was cleared; without --levels it plays from the stored level to the end
# of the stage list.
set -u
herd=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

"$herd" --headless --autoplay --levels 1-3 --data-dir "$tmp/data" >"$tmp/out" 2>"$tmp/err" ||
    fail "--autoplay --levels 1-3 exited $?: $(cat "$tmp/out" "$tmp/err")"
[ "$(wc -l <"$tmp/out")" -eq 3 ] || fail "expected three lines: $(cat "$tmp/out")"
for n in 1 2 3; do
    grep -Eqx "level $n stage $n: cleared in [0-9]+\.[0-9] s with [0-9]+ animals" "$tmp/out" ||
        fail "no clear line for level $n: $(cat "$tmp/out")"
done
grep -q "autoplay: level 3 stage 3: cleared" "$tmp/data/herd.log" || fail "the results are not in herd.log"

# The last level's clear is stored too: without --levels the run goes on after level 40,
# to the level of the last stage of the compiled-in list (42), and stops there.
"$herd" --headless --autoplay --levels 40 --data-dir "$tmp/data" >"$tmp/out2" 2>"$tmp/err2" ||
    fail "--autoplay --levels 40 exited $?: $(cat "$tmp/out2" "$tmp/err2")"
"$herd" --headless --autoplay --frames 200000 --data-dir "$tmp/data" >"$tmp/out3" 2>"$tmp/err3" ||
    fail "--autoplay exited $?: $(cat "$tmp/out3" "$tmp/err3")"
[ "$(grep -c '^level ' "$tmp/out3")" -eq 2 ] || fail "expected levels 41 and 42 only: $(cat "$tmp/out3")"
for n in 41 42; do
    grep -Eqx "level $n stage $n: cleared in [0-9.]+ s with [0-9]+ animals" "$tmp/out3" ||
        fail "without --levels level $n was not played: $(cat "$tmp/out3")"
done
grep -qi "AddressSanitizer\|runtime error" "$tmp"/err* && fail "sanitizer report: $(cat "$tmp"/err*)"
echo ok
