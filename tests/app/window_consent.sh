#!/usr/bin/env bash
# A fresh data folder in the window: the consent panel stands over the loading screen and
# holds it, long past the loading time, until its button is clicked; then the loading
# screen goes on into the stage. Colours are counted in boxes of the 720 x 1280 window
# (see tests/window/screenshot_probe.cpp).
herd=$1
picture_prefix=window_consent
source "$(dirname "${BASH_SOURCE[0]}")/../window/screenshot_checks.sh"
run=(--seed 7 --click 240:360,932)

# Four seconds in (the loading screen takes 3.1): the cream card with its dark lines of
# text, and no stage floor anywhere.
shoot_window 239 "$tmp/held.png"
grep -q "scene loaded: GameScene" "$tmp/err239" && fail "the game scene opened under the consent panel"
check_picture "$tmp/held.png" \
    'white@60,300,660,580>=100000' \
    'ink@100,360,620,560>=2000' \
    'floor@0,0,720,1280<=500'

# Clicked on frame 240: stored, and the stage is on screen after the loading time.
shoot_window 520 "$tmp/stage.png"
grep -q "\[info\] GDPR: consent given" "$tmp/err520" || fail "the click did not accept: $(tail -5 "$tmp/err520")"
grep -q "scene loaded: GameScene" "$tmp/err520" || fail "no game scene after the click"
check_picture "$tmp/stage.png" 'floor@80,640,640,1240>=150000'
echo ok
