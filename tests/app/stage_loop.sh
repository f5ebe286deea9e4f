#!/usr/bin/env bash
# The executable starts in the loading screen, opens the game scene after about 3.1 s of
# game time and builds the first stage (or logs cleanly why it cannot).
set -u
herd=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# A fresh data folder asks for consent first; the click on frame 1 accepts it.
accept=(--click 1:360,932)
"$herd" --headless "${accept[@]}" --frames 100 --data-dir "$tmp/early" 2>"$tmp/early.err" || fail "--frames 100 exited $?: $(cat "$tmp/early.err")"
grep -qx "\[info\] scene loaded: LoadingScene" "$tmp/early.err" || fail "no loading screen: $(cat "$tmp/early.err")"
grep -q "scene loaded: GameScene" "$tmp/early.err" && fail "the game scene opened before 1.7 s of game time"

"$herd" --headless "${accept[@]}" --frames 400 --data-dir "$tmp/data" 2>"$tmp/err" || fail "--frames 400 exited $?: $(cat "$tmp/err")"
log="$tmp/data/herd.log"
[ -f "$log" ] || fail "no herd.log"
grep -q "scene loaded: LoadingScene" "$log" || fail "no loading screen in the log"
grep -q "scene loaded: GameScene" "$log" || fail "no change to GameScene: $(cat "$tmp/err")"
grep -q "stage count: 42" "$log" || fail "no 'stage count: 42': $(cat "$tmp/err")"
loading=$(grep -n "scene loaded: LoadingScene" "$log" | head -1 | cut -d: -f1)
game=$(grep -n "scene loaded: GameScene" "$log" | head -1 | cut -d: -f1)
[ "$loading" -lt "$game" ] || fail "the game scene came before the loading screen"
grep -qi "AddressSanitizer\|runtime error" "$tmp/err" && fail "sanitizer report: $(cat "$tmp/err")"
echo ok
