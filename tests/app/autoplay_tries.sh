#!/usr/bin/env bash
# --tries plays each level of --levels so many times from a fresh stage and prints one
# line per level (how often it was cleared, with how many animals) and a summary;
# --player says who drags. Bad values of either flag exit 2 with a line naming them.
set -u
herd=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

while IFS='|' read -r flags says; do
    # shellcheck disable=SC2086
    "$herd" --headless --data-dir "$tmp/bad" --autoplay $flags >"$tmp/out" 2>"$tmp/err"
    rc=$?
    [ "$rc" -eq 2 ] || fail "$flags exited $rc, not 2: $(cat "$tmp/out" "$tmp/err")"
    grep -qF -- "$says" "$tmp/err" || fail "$flags: no line saying \"$says\": $(cat "$tmp/err")"
done <<'CASES'
--levels 1 --player nobody|--player wants route or beginner, not 'nobody'
--levels 1 --tries 0|--tries wants a count from 1 to 10000, not '0'
--levels 1 --tries 99999999999|--tries wants a count from 1 to 10000, not '99999999999'
--levels 1 --tries -3|--tries wants a count from 1 to 10000, not '-3'
--tries 5|--tries 5 needs --levels A-B
--levels 1 --player|--player needs a value
CASES

"$herd" --headless --autoplay --levels 1-2 --player beginner --tries 2 --data-dir "$tmp/data" >"$tmp/out" 2>"$tmp/err" ||
    fail "the beginner's tries exited $?: $(cat "$tmp/out" "$tmp/err")"
[ "$(wc -l <"$tmp/out")" -eq 3 ] || fail "expected two table lines and a summary: $(cat "$tmp/out")"
for n in 1 2; do
    grep -Eqx "level $n stage $n: cleared [0-2] of 2 tries(, [0-9]+\.[0-9] animals a clear)? \(the route brings [0-9]+\)" "$tmp/out" ||
        fail "no table line for level $n: $(cat "$tmp/out")"
done
grep -Eqx "tries: 2 levels, 4 tries, [0-4] cleared \([0-9]+%\)" "$tmp/out" || fail "no summary: $(tail -1 "$tmp/out")"
# The route's own player keeps its promise on every try of the first stage.
"$herd" --headless --autoplay --levels 1 --player route --tries 2 --data-dir "$tmp/data" >"$tmp/route" 2>"$tmp/err2" ||
    fail "the route's tries exited $?: $(cat "$tmp/route" "$tmp/err2")"
grep -qx "level 1 stage 1: cleared 2 of 2 tries, 4.0 animals a clear (the route brings 4)" "$tmp/route" ||
    fail "the route player did not clear both tries: $(cat "$tmp/route")"
grep -qi "AddressSanitizer\|runtime error" "$tmp"/err* && fail "sanitizer report: $(cat "$tmp"/err*)"
echo ok
