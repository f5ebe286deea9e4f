#!/usr/bin/env bash
# A stage list fetched in one run is in force from the first stage of the next, offline
# too; a fetched list that names no shipped stage is not kept and cannot stop a later run.
set -u
herd=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# run <data dir> <name> [flags...]: through the loading screen into the game scene.
run() {
    local dir=$1 name=$2
    shift 2
    # The click accepts the consent panel a fresh data folder asks for.
    "$herd" --headless --click 1:360,932 --frames 400 --data-dir "$dir" "$@" 2>"$tmp/$name.err" ||
        fail "$name exited $?: $(tail -5 "$tmp/$name.err")"
    grep -q "scene loaded: GameScene" "$tmp/$name.err" || fail "$name never reached the game scene"
}

echo '{"StageIdList": "5,6,7,8"}' >"$tmp/list.json"
run "$tmp/a" fetch --remote-config "file:$tmp/list.json"
run "$tmp/a" offline
grep -qx "\[info\] Level 1 plays Stages/Stage_005" "$tmp/offline.err" ||
    fail "level 1 did not start on Stage_005: $(grep "Level 1 plays" "$tmp/offline.err")"
grep -q "Level 1 plays Stages/Stage_001" "$tmp/offline.err" && fail "Stage_001 was built before the stored list"
"$herd" --headless --scene GameScene --frames 5 --data-dir "$tmp/a" 2>"$tmp/direct.err" ||
    fail "--scene GameScene exited $?: $(tail -5 "$tmp/direct.err")"
grep -qx "\[info\] Level 1 plays Stages/Stage_005" "$tmp/direct.err" ||
    fail "opened directly, the game scene did not start on Stage_005: $(grep "Level 1 plays" "$tmp/direct.err")"

echo '{"StageIdList": "0"}' >"$tmp/zero.json"
run "$tmp/b" zero --remote-config "file:$tmp/zero.json"
grep -q "StageIdList: remote value \"0\" names no shipped stage (no stage template for 0); keeping 1,2,3" \
    "$tmp/zero.err" || fail "no warning for the list naming no stage: $(grep StageIdList "$tmp/zero.err")"
run "$tmp/b" after-zero
grep -qx "\[info\] Level 1 plays Stages/Stage_001" "$tmp/after-zero.err" ||
    fail "the run after the bad list built no stage 1: $(grep -i "stage" "$tmp/after-zero.err" | tail -5)"
grep -q "cannot be loaded\|StageLoopManager: no stage" "$tmp/after-zero.err" &&
    fail "a stage could not be built after the bad list: $(grep -i "stage" "$tmp/after-zero.err" | tail -5)"
grep -qi "AddressSanitizer\|runtime error" "$tmp"/*.err && fail "sanitizer report"
echo ok
