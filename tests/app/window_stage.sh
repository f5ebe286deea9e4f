#!/usr/bin/env bash
# Stage 1 in the window with the autopilot steering: a second in, the screenshot shows the
# floor, the herd where the camera keeps it and the level label at the top; late in the
# goal run it shows the treasure chest. Colours are counted in boxes (see
# tests/window/screenshot_probe.cpp), so small camera or art changes do not matter.
herd=$1
picture_prefix=window_stage
source "$(dirname "${BASH_SOURCE[0]}")/../window/screenshot_checks.sh"
run=(--autoplay --levels 1 --scene GameScene --seed 7)

# The window steps 1/60 s of game time per frame while the autopilot plays, as headless
# does, so the headless run says on which frame the last animal strikes the chest.
# Whether the route kept its promise is the autoplay tests' business; only the time counts.
"$herd" --headless "${run[@]}" --data-dir "$tmp/headless" >"$tmp/headless.out" 2>"$tmp/headless.err"
seconds=$(sed -n 's/^level 1 stage 1: cleared in \([0-9.]*\) s.*/\1/p' "$tmp/headless.out")
[ -n "$seconds" ] || fail "no 'cleared in' line: $(cat "$tmp/headless.out") $(tail -3 "$tmp/headless.err")"
strike=$(awk -v s="$seconds" 'BEGIN { printf "%d", s * 60 }')

shoot() {  # FRAMES FILE
    shoot_window "$1" "$2"
    grep -q "first interactive frame after [0-9]* ms" "$tmp/err$1" || fail "no 'first interactive frame' line"
}

shoot 60 "$tmp/early.png"
# Floor in the lower middle; the herd (cat and dog fur, sheep wool) where the camera keeps
# the leader, just below the middle; the white "Level 1" in the top band.
check_picture "$tmp/early.png" \
    'floor@80,640,640,1240>=150000' \
    'fur@240,600,480,1240>=3000' \
    'white@240,600,480,1240>=3000' \
    'white@200,58,520,140>=2000'

# A second before the last strike the herd is on its goal run, in front of the chest.
shoot $((strike - 60)) "$tmp/goal.png"
check_picture "$tmp/goal.png" \
    'gold@0,300,720,1280>=600' \
    'chestwood@0,300,720,1280>=1500'
echo ok
