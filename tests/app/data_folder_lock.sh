#!/usr/bin/env bash
# A second game on the data folder of a running one says so and exits, suggesting
# --data-dir; once the first is gone (killed, even), the folder is free again.
set -u
herd=$1
tmp=$(mktemp -d)
first=
cleanup() {
    [ -n "$first" ] && kill -9 "$first" 2>/dev/null && wait "$first" 2>/dev/null
    rm -rf "$tmp"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

# Runs until killed.
"$herd" --headless --data-dir "$tmp/data" 2>"$tmp/first.err" &
first=$!
# The holder writes its process id once it has the lock; probing with a lock of our own
# could take it away from the game starting up.
for _ in $(seq 600); do
    [ "$(cat "$tmp/data/herd.lock" 2>/dev/null)" = "$first" ] && break
    kill -0 "$first" 2>/dev/null || fail "the first game exited: $(cat "$tmp/first.err")"
    sleep 0.1
done
[ "$(cat "$tmp/data/herd.lock" 2>/dev/null)" = "$first" ] || fail "the first game never took the lock"

timeout 120 "$herd" --headless --frames 10 --data-dir "$tmp/data" >"$tmp/second.out" 2>"$tmp/second.err"
rc=$?
[ "$rc" -eq 3 ] || fail "the second game exited $rc, expected 3: $(cat "$tmp/second.err")"
grep -q "is in use by another running game (process $first)" "$tmp/second.err" ||
    fail "the second game did not name the first: $(cat "$tmp/second.err")"
grep -q -- "--data-dir" "$tmp/second.err" || fail "the second game did not suggest --data-dir"
grep -q "in use" "$tmp/data/herd.log" && fail "the second game wrote into the first one's log"

kill -9 "$first"
wait "$first" 2>/dev/null
first=
timeout 120 "$herd" --headless --frames 10 --data-dir "$tmp/data" 2>"$tmp/third.err" ||
    fail "after the first was killed the folder stayed locked: $(cat "$tmp/third.err")"
echo ok
