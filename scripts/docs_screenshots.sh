#!/usr/bin/env bash
# Takes the README's screenshots again (docs/*.png) on a virtual display, with the
# autopilot steering: run it after changing stages 1, 3 or 8, the art or the camera.
#   scripts/docs_screenshots.sh [HERD_BINARY]   (default: build/release/herd)
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
herd=${1:-build/release/herd}
[ -x "$herd" ] || { echo "no $herd: build it first (./play builds build/release)" >&2; exit 1; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

shoot() {  # OUTPUT FRAMES [FLAGS...]
    local out=$1 frames=$2
    shift 2
    xvfb-run -a -s "-screen 0 1280x1400x24" "$herd" --frames "$frames" --screenshot "$out" \
        --data-dir "$tmp/$(basename "$out" .png)" "$@" >/dev/null 2>"$tmp/err" ||
        { echo "$out: $(tail -3 "$tmp/err")" >&2; exit 1; }
    echo "$out"
}

# Frames at 1/60 s of game time each: the loading bar a third full, then each herd on
# its way between cages.
shoot docs/loading.png 120
shoot docs/stage_001.png 250 --scene GameScene --autoplay --levels 1 --seed 7
shoot docs/stage_003.png 1500 --scene GameScene --autoplay --levels 3 --seed 7
shoot docs/stage_008.png 900 --scene GameScene --autoplay --levels 8 --seed 7
# The simulated network's ads, every load filled: an interstitial's countdown, a
# rewarded ad after its reward (the close button up), and the banner under stage 1.
ads=(--ads fill=1,display-fail=0,length=5)
shoot docs/ad_interstitial.png 150 --scene AdShowcaseInterstitial "${ads[@]}"
shoot docs/ad_rewarded.png 420 --scene AdShowcaseRewarded "${ads[@]}"
shoot docs/ad_banner.png 90 --scene GameScene --seed 7 "${ads[@]}"
# The result panel over stage 1 (--preview) with its roulette swinging, its coins flying
# to the wallet after the rewarded ad (pressed and closed by --click), and the failure panel.
result=(--scene GameScene --seed 7 --preview ClearResultPanel --ads fill=1,display-fail=0,load=0.5,length=1)
shoot docs/result_panel.png 90 "${result[@]}"
shoot docs/result_coins.png 200 "${result[@]}" --click 90:360,930 --click 170:642,78
shoot docs/failure_panel.png 40 --scene GameScene --seed 7 --preview FailurePanel
