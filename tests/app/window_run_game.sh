#!/usr/bin/env bash
# The run game in the window with the autopilot: the tutorial hint at the tutorial point,
# the chase down the sandy track, then the two closing scenes: "You escaped!" over the
# dance after a win and "Caught!" after the clumsy run's loss. Colours are counted in
# boxes (see tests/window/screenshot_probe.cpp).
herd=$1
picture_prefix=window_run_game
source "$(dirname "${BASH_SOURCE[0]}")/../window/screenshot_checks.sh"

# The window steps 1/60 s of game time per frame while the autopilot plays, as headless
# does, so the headless runs say on which frame each chase ends.
ending_frame() {  # STYLE SECONDS_AFTER
    "$herd" --headless --scene RunnerSceneForAd --autoplay --runner "$1" --data-dir "$tmp/headless$1" \
        >"$tmp/headless$1.out" 2>/dev/null
    local seconds
    seconds=$(sed -n 's/^run game: [a-z]* [a-z]* \([0-9.]*\) s.*/\1/p' "$tmp/headless$1.out")
    [ -n "$seconds" ] || fail "no result line for $1: $(cat "$tmp/headless$1.out")"
    awk -v s="$seconds" -v a="$2" 'BEGIN { printf "%d", (s + a) * 60 }'
}
win=$(ending_frame steady 3.8)
loss=$(ending_frame clumsy 2.5)

run=(--scene RunnerSceneForAd --autoplay)
# Frozen at the tutorial point: the hint in its dark pill low on the screen, the track.
shoot_window 90 "$tmp/tutorial.png"
check_picture "$tmp/tutorial.png" \
    'white@100,900,620,1030>=2500' \
    'sand@160,560,560,1280>=60000' \
    'floor@0,300,720,1280>=40000'

# Mid-run: the dog on the track, the progress bar's gold at the top.
shoot_window 600 "$tmp/run.png"
check_picture "$tmp/run.png" \
    'sand@160,560,560,1280>=50000' \
    'fur@240,560,480,900>=1500' \
    'adgold@100,70,620,115>=2000'

shoot_window "$win" "$tmp/win.png"
check_picture "$tmp/win.png" \
    'adgold@0,250,720,420>=8000' \
    'fur@0,500,720,1280>=8000' \
    'alarm@0,250,720,450<=200'

run=(--scene RunnerSceneForAd --autoplay --runner clumsy)
shoot_window "$loss" "$tmp/loss.png"
check_picture "$tmp/loss.png" \
    'alarm@0,300,720,450>=6000' \
    'adgold@0,250,720,420<=200'
echo ok
