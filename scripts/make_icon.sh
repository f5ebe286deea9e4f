#!/usr/bin/env bash
# Draws the game's icon again (packaging/icons/herd_<size>.png, the sizes the desktop entry
# is installed with): the dog dancing after the run game is won, on a virtual display, cut
# square and scaled down.
#   scripts/make_icon.sh [HERD_BINARY]   (default: build/release/herd; herd_icon_cut beside it)
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
herd=${1:-build/release/herd}
cut="$(dirname "$herd")/herd_icon_cut"
[ -x "$herd" ] && [ -x "$cut" ] || { echo "no $herd or $cut: build them first" >&2; exit 1; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# The autopilot's run is the same in the window as headless, which says when it ends.
"$herd" --headless --scene RunnerSceneForAd --autoplay --data-dir "$tmp/headless" >"$tmp/headless.out" 2>/dev/null
seconds=$(sed -n 's/^run game: [a-z]* [a-z]* \([0-9.]*\) s.*/\1/p' "$tmp/headless.out")
[ -n "$seconds" ] || { echo "no result line: $(cat "$tmp/headless.out")" >&2; exit 1; }
frame=$(awk -v s="$seconds" 'BEGIN { printf "%d", (s + 3.8) * 60 }')
xvfb-run -a -s "-screen 0 1280x1400x24" "$herd" --scene RunnerSceneForAd --autoplay --frames "$frame" \
    --screenshot "$tmp/dance.png" --data-dir "$tmp/window" >/dev/null 2>"$tmp/err" ||
    { echo "window run: $(tail -3 "$tmp/err")" >&2; exit 1; }
mkdir -p packaging/icons
# The dog and its shadow, in a 720x1280 window.
"$cut" "$tmp/dance.png" 180,660,330 packaging/icons/herd 48 64 128 256
