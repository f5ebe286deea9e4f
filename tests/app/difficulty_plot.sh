#!/usr/bin/env bash
# The difficulty plot reads the table of --tries, writes the PNG and the Markdown table,
# and names every stage that breaks a rule of the curve, sparing the breathers.
set -u
plot=$(dirname "$1")/herd_difficulty_plot
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
[ -x "$plot" ] || { echo "ok (no window build: no plot tool)"; exit 0; }

cat >"$tmp/table" <<'TABLE'
[info] a log line the tool skips
level 1 stage 1: cleared 4 of 10 tries, 4.0 animals a clear (the route brings 4)
level 2 stage 2: cleared 10 of 10 tries, 5.0 animals a clear (the route brings 5)
level 3 stage 3: cleared 6 of 10 tries, 5.5 animals a clear (the route brings 6)
level 4 stage 4: cleared 6 of 10 tries, 6.0 animals a clear (the route brings 6)
level 5 stage 5: cleared 6 of 10 tries, 6.0 animals a clear (the route brings 6)
level 6 stage 6: cleared 6 of 10 tries, 6.0 animals a clear (the route brings 6)
level 7 stage 7: cleared 9 of 10 tries, 6.0 animals a clear (the route brings 6)
level 8 stage 8: cleared 9 of 10 tries, 6.0 animals a clear (the route brings 6)
level 9 stage 9: cleared 0 of 10 tries (the route brings 6)
tries: 9 levels, 90 tries, 56 cleared (62%)
TABLE
"$plot" "$tmp/table" "$tmp/plot.png" 7 >"$tmp/report" 2>"$tmp/err" || fail "exited $?: $(cat "$tmp/report" "$tmp/err")"
[ "$(head -c 4 "$tmp/plot.png" | od -An -c | tr -d ' ')" = "211PNG" ] || fail "no PNG written"
[ "$(grep -c '^| [0-9]' "$tmp/report")" -eq 9 ] || fail "expected nine table rows: $(cat "$tmp/report")"
grep -qx "| 9 | 9 | 0 of 10 | 0% | - | 6 |" "$tmp/report" || fail "no row for a stage never cleared: $(cat "$tmp/report")"
expected="- stage 1: a first try succeeds in 4 of 10, not usually
- stage 3: 60% after 100%, a fall of more than a third
- stage 8: 90%, easier than the five before it (66%)
- stage 9: 0% after 90%, a fall of more than a third"
[ "$(grep '^- ' "$tmp/report")" = "$expected" ] || fail "the rules' faults differ: $(grep '^- ' "$tmp/report")"

for bad in "$tmp/missing|cannot read" "$tmp/err|holds no table line"; do
    "$plot" "${bad%%|*}" "$tmp/x.png" >/dev/null 2>"$tmp/err2"
    [ $? -eq 2 ] && grep -q "${bad#*|}" "$tmp/err2" || fail "${bad%%|*}: $(cat "$tmp/err2")"
done
"$plot" "$tmp/table" "$tmp/x.png" 4,x >/dev/null 2>"$tmp/err2"
[ $? -eq 2 ] && grep -q "BREATHERS wants stage numbers like 4,7,10, not '4,x'" "$tmp/err2" || fail "bad breathers: $(cat "$tmp/err2")"
echo ok
