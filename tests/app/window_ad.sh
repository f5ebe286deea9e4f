#!/usr/bin/env bash
# A rewarded ad in the window, from the showcase scene: first its countdown (the gold ring
# and the dark disc in the top-right corner, no close button), then, once the countdown
# has ended, the white close button in the same place. Colours are counted in boxes (see
# tests/window/screenshot_probe.cpp).
herd=$1
picture_prefix=window_ad
source "$(dirname "${BASH_SOURCE[0]}")/../window/screenshot_checks.sh"
# The ad is on screen within a second (0.25 s initialisation, 0.5 s load) and counts 5 s.
run=(--scene AdShowcaseRewarded --ads fill=1,display-fail=0,load=0.5,length=5)

shoot() {  # FRAMES FILE
    shoot_window "$1" "$2"
    grep -q "simulated ad network: showing the rewarded ad" "$tmp/err$1" || fail "no ad shown: $(tail -5 "$tmp/err$1")"
}

# Two seconds in: the countdown, the sheep's wool in the middle, no close button yet.
shoot 150 "$tmp/countdown.png"
check_picture "$tmp/countdown.png" \
    'adgold@590,26,694,130>=1000' \
    'ink@600,36,684,120>=2500' \
    'white@600,36,684,120<=1500' \
    'white@100,440,600,800>=40000'
grep -q "showcase: reward paid" "$tmp/err150" && fail "the reward was paid before the countdown ended"

# Seven seconds in: the countdown has ended, the reward is paid and the close button shows.
shoot 420 "$tmp/close.png"
check_picture "$tmp/close.png" \
    'white@600,36,684,120>=3000' \
    'adgold@590,26,694,130<=100' \
    'ink@600,36,684,120<=1500'
grep -q "showcase: reward paid" "$tmp/err420" || fail "no reward paid: $(tail -5 "$tmp/err420")"
echo ok
