#!/usr/bin/env bash
# Three cleared levels leave their level-clear events in analytics.jsonl, each once; bad
# collector addresses stop the game before it starts, naming where the address came from.
set -u
herd=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

"$herd" --headless --autoplay --levels 1-3 --data-dir "$tmp/data" >"$tmp/out" 2>"$tmp/err" ||
    fail "autoplay exited $?: $(cat "$tmp/out" "$tmp/err")"
file="$tmp/data/analytics.jsonl"
[ -f "$file" ] || fail "no analytics.jsonl: $(cat "$tmp/err")"
for level in 1 2 3; do
    n=$(grep -c "\"kind\":\"event\",\"name\":\"level_end\",\"parameters\":{\"level\":$level}}" "$file")
    [ "$n" = 1 ] || fail "level_end for level $level appears $n times: $(cat "$file")"
    n=$(grep -c "\"status\":\"complete\",\"progression\":\\[\"Level_00$level\",\"Level_Progress\"\\]" "$file")
    [ "$n" = 1 ] || fail "progression Level_00$level appears $n times: $(cat "$file")"
done
[ "$(wc -l <"$file")" = 6 ] || fail "expected 6 events, got: $(cat "$file")"
ids=$(grep -o '"id":"[^"]*"' "$file" | sort | uniq | wc -l)
[ "$ids" = 6 ] || fail "event ids are not unique: $(cat "$file")"
installs=$(grep -o '"install":"[^"]*"' "$file" | sort -u | wc -l)
[ "$installs" = 1 ] || fail "more than one install id: $(cat "$file")"
grep -q "Attribution: connected with a key of 32 characters" "$tmp/data/herd.log" || fail "attribution did not connect"
grep -qi "AddressSanitizer\|runtime error" "$tmp/err" && fail "sanitizer report: $(cat "$tmp/err")"

bad() {  # expected-text, then the command's arguments
    local want=$1; shift
    "$@" >"$tmp/bad.out" 2>"$tmp/bad.err"
    local rc=$?
    [ "$rc" = 2 ] || fail "$* exited $rc, not 2"
    grep -qF -- "$want" "$tmp/bad.err" || fail "$* said: $(cat "$tmp/bad.err")"
}
bad "--analytics wants http://host[:port][/path], not 'ftp://x': not an http:// address" \
    "$herd" --headless --frames 1 --data-dir "$tmp/d" --analytics ftp://x
bad "not 'http://127.0.0.1:99999/e': port '99999' is not a number from 1 to 65535" \
    "$herd" --headless --frames 1 --data-dir "$tmp/d" --analytics http://127.0.0.1:99999/e
bad "HERD_ANALYTICS wants http://host[:port][/path], not 'http:///x': no host" \
    env HERD_ANALYTICS=http:///x "$herd" --headless --frames 1 --data-dir "$tmp/d"
bad "--analytics needs a value" "$herd" --headless --analytics
# A flag overrides a bad environment value, as with every other setting.
HERD_ANALYTICS=nonsense "$herd" --headless --frames 1 --data-dir "$tmp/d" --analytics http://127.0.0.1:9/e 2>"$tmp/ok.err" ||
    fail "a good --analytics over a bad HERD_ANALYTICS exited $?: $(cat "$tmp/ok.err")"
echo ok
