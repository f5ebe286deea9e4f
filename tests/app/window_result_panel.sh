#!/usr/bin/env bash
# The result panel over stage 1 in the window (--preview), then the rewarded payout: a
# click on the five-fold button, the ad's reward, a click on its close button, coins
# flying to the wallet label at the top and the label counting up. Colours are counted in
# boxes of the 720 x 1280 window (see tests/window/screenshot_probe.cpp).
herd=$1
picture_prefix=window_result_panel
source "$(dirname "${BASH_SOURCE[0]}")/../window/screenshot_checks.sh"
# The panel shows on frame 1; the ad is ready within a second and counts one.
run=(--scene GameScene --preview ClearResultPanel --ads fill=1,display-fail=0,load=0.5,length=1
     --click 90:360,930 --click 170:642,78)

# Before the click: the base amount in dark digits beside its coin, the roulette's green
# 2x ends and gold 3x middle, its hub, the cream card, the wallet reading 0.
shoot_window 89 "$tmp/panel.png"
check_picture "$tmp/panel.png" \
    'ink@290,420,410,520>=3000' \
    'adgold@170,425,270,535>=6000' \
    'floor@150,600,260,770>=8000' \
    'floor@460,600,570,770>=8000' \
    'adgold@300,560,420,640>=5000' \
    'ink@335,745,385,795>=1200' \
    'white@70,1080,650,1100>=9000' \
    'adgold@150,240,560,440<=1500' \
    'white@560,180,690,230<=250'

# The ad closed with its reward: coins in the air between the card and the wallet, which
# has not counted yet.
shoot_window 200 "$tmp/flight.png"
grep -q "simulated ad network: showing the rewarded ad" "$tmp/err200" || fail "no ad shown: $(tail -5 "$tmp/err200")"
check_picture "$tmp/flight.png" \
    'adgold@150,240,560,440>=8000' \
    'white@560,180,690,230<=250'

# The first groups have landed: the label holds more digits than 0.
shoot_window 225 "$tmp/counting.png"
check_picture "$tmp/counting.png" 'white@560,180,690,230>=300'
grep -q "preview: the result panel is done" "$tmp/err225" && fail "the panel ended before the coins landed"

# All landed: the panel is done and has paid nothing more; the stage loop takes over and
# fills the present bar of level 1 to a third, under which the wallet reads 300.
shoot_window 300 "$tmp/done.png"
grep -qx "\[info\] preview: the result panel is done; the flow pays 0 coins" "$tmp/err300" ||
    fail "the payout did not end the panel: $(grep preview "$tmp/err300")"
check_picture "$tmp/done.png" 'white@70,1080,650,1100<=100' 'bargold@110,705,260,755>=5000' 'bargold@300,705,615,755<=100'
echo ok
