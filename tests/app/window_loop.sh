#!/usr/bin/env bash
# The stage loop in the window with the autopilot steering, one picture per moment of a
# run: stage 1 from the clear panel through the five-fold payout's coins, the skin get
# panel and the first frame of stage 2; then stage 7 lost and its failure panel, and the
# retry. Colours are counted in boxes of the 720 x 1280 window (see
# tests/window/screenshot_probe.cpp). The frames were read from headless runs of the same
# seeded flags (60 frames a second): level 1 ends at 20.5 s, its panel shows on frame 1280
# and the autopilot takes the ad on the next; its coins are in the air on frame 1390,
# the skin is unlocked on frame 1487 and stage 2 is built on frame 1547. A present every level
# (PresentGetSpan 1) puts the skin get panel after stage 1.
herd=$1
source_dir=$2
picture_prefix=window_loop
source "$(dirname "${BASH_SOURCE[0]}")/../window/screenshot_checks.sh"

# One window run with pictures $tmp/NAME_FRAME.png, ending a few frames after the last so
# that the level lines of that frame are out; its output is $tmp/NAME.out and .err.
shoot_frames() {  # NAME FRAME... -- FLAGS...
    local name=$1 shots=() last=0
    shift
    while [ "$1" != "--" ]; do
        shots+=(--screenshot-at "$1:$tmp/${name}_$1.png")
        last=$1
        shift
    done
    shift
    timeout 150 xvfb-run -a -s "-screen 0 1280x1400x24" "$herd" --scene GameScene --autoplay --seed 7 \
        --frames "$((last + 5))" "${shots[@]}" --data-dir "$tmp/$name" "$@" >"$tmp/$name.out" 2>"$tmp/$name.err" ||
        fail "the $name run exited $?: $(tail -5 "$tmp/$name.err")"
    grep -qi "AddressSanitizer\|runtime error" "$tmp/$name.err" && fail "sanitizer report: $(cat "$tmp/$name.err")"
}

echo '{"PresentGetSpan": "1"}' >"$tmp/spans.json"
shoot_frames clear 1280 1390 1500 1547 -- --levels 1-2 --choices reward \
    --ads fill=1,display-fail=0,load=0.5,length=1 --remote-config "file:$tmp/spans.json"
grep -qx "level 1 stage 1: cleared in 20.5 s with 4 animals, +200 coins (x5), present 100%, skin 1 unlocked" "$tmp/clear.out" ||
    fail "level 1 did not end as in the headless run: $(cat "$tmp/clear.out")"

# The clear panel: the base amount in dark digits, the roulette's green and gold, the
# cream card; the wallet still reads 0.
check_picture "$tmp/clear_1280.png" \
    'ink@290,420,410,520>=3000' \
    'floor@150,600,260,770>=8000' \
    'adgold@300,560,420,640>=5000' \
    'white@70,1080,650,1100>=9000' \
    'white@560,180,690,230<=250'
# After the ad: coins in the air between the card and the wallet, which has not counted yet.
check_picture "$tmp/clear_1390.png" 'adgold@150,240,560,440>=5000' 'white@560,180,690,230<=250'
# The skin get panel: the bar full and the pink skin's icon; the coins have landed.
check_picture "$tmp/clear_1500.png" \
    'bargold@545,705,615,755>=2000' \
    'skinpink@240,400,480,580>=6000' \
    'adgold@150,240,560,440<=100'
# Stage 2's first frame: no panel over the floor, the level label and the in-stage retry
# button bright again, the wallet holding its 200.
check_picture "$tmp/clear_1547.png" \
    'floor@380,800,720,1150>=60000' \
    'white@230,60,490,130>=1500' \
    'white@30,50,110,140>=3000' \
    'white@560,180,690,230>=300' \
    'bargold@110,705,615,755<=100' \
    'skinpink@240,400,480,580<=100'

# A herd lost for certain: stage 7's route with a detour in front of a watcher, in a
# copy of the resources (the route is the autopilot's only). The last animal goes at
# 16.8 s, the failure panel shows two seconds later and the autopilot retries on frame 1129.
cp -r "$source_dir/data" "$tmp/resources" || fail "no resources under $source_dir/data"
sed -i 's|^\(\s*\){"x": 1.02, "z": 2.5},$|&\n\1{"x": 1.36, "z": 8.0},|' "$tmp/resources/Stages/Stage_007.json"
grep -q '{"x": 1.36, "z": 8.0},' "$tmp/resources/Stages/Stage_007.json" || fail "stage 7's route did not take the detour"
shoot_frames fail 1100 1126 1135 -- --levels 7 --choices no-thanks --resources "$tmp/resources"
grep -qx "level 7 stage 7: failed after 16.8 s (the herd was lost), retried" "$tmp/fail.out" ||
    fail "level 7 did not fail and retry: $(cat "$tmp/fail.out")"
# The failure camera, then the panel: its red banner, the cream card; then the stage
# again with its retry button, the panel gone.
check_picture "$tmp/fail_1100.png" 'alarm@150,250,570,350<=100' 'white@70,950,650,980<=100'
check_picture "$tmp/fail_1126.png" \
    'alarm@150,250,570,350>=20000' \
    'white@70,950,650,980>=5000' \
    'ink@140,420,580,460>=2500' \
    'white@30,50,110,140<=100'
check_picture "$tmp/fail_1135.png" \
    'alarm@150,250,570,350<=100' \
    'white@70,950,650,980<=100' \
    'white@30,50,110,140>=3000' \
    'white@230,60,490,130>=1500'
echo ok
