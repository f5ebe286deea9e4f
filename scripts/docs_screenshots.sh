#!/usr/bin/env bash
# Takes every screenshot of the README's tour again (docs/*.png) on a virtual display,
# with the autopilot steering where a stage plays: run it after changing a screen, the
# stages it shows, the art or the camera.
#   scripts/docs_screenshots.sh [HERD_BINARY]   (default: build/release/herd)
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
herd=${1:-build/release/herd}
[ -x "$herd" ] || { echo "no $herd: build it first (./play builds build/release)" >&2; exit 1; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "$*" >&2; exit 1; }
source tests/window/seed_store.sh
# The network as the tests see it, whatever this machine's interfaces say; a shot may ask
# for another with --network.
export HERD_NETWORK=up
export SDL_AUDIODRIVER=dummy

# A shot starts from a store in which the player has accepted the terms (GDPR_OK), so
# that only the consent panel's own shot shows the panel; KEY=N before the flags adds
# more stored values.
shoot() {  # OUTPUT FRAMES [KEY=N...] [FLAGS...]
    local out=$1 frames=$2 dir
    shift 2
    dir="$tmp/$(basename "$out" .png)"
    local stored=(GDPR_OK=1)
    while [[ ${1:-} == [A-Za-z]*=* ]]; do stored+=("$1") && shift; done
    seed_store "$dir" "${stored[@]}"
    xvfb-run -a -s "-screen 0 1280x1400x24" "$herd" --frames "$frames" --screenshot "$out" \
        --data-dir "$dir" "$@" >/dev/null 2>"$tmp/err" ||
        { echo "$out: $(tail -3 "$tmp/err")" >&2; exit 1; }
    echo "$out"
}

# Frames at 1/60 s of game time each: the loading bar a third full, then each herd on
# its way between cages.
shoot docs/loading.png 120
shoot docs/stage_001.png 250 --scene GameScene --autoplay --levels 1 --seed 7
shoot docs/stage_003.png 1500 --scene GameScene --autoplay --levels 3 --seed 7
shoot docs/stage_008.png 900 --scene GameScene --autoplay --levels 8 --seed 7
# The lone first animal waiting short of the watchman's look, the others caged behind the hedge.
shoot docs/stage_012.png 330 --scene GameScene --autoplay --levels 12 --seed 7
# The key riding over the herd out of the hunter's lane, its door sparkling ahead, and a live
# field beside the path.
shoot docs/stage_014.png 900 --scene GameScene --autoplay --levels 14 --seed 7
shoot docs/stage_020.png 560 --scene GameScene --autoplay --levels 20 --seed 7
# The herd waiting short of the lane while a pacing hunter keeps the bar out over the hole.
shoot docs/stage_026.png 1030 --scene GameScene --autoplay --levels 26 --seed 7
# The herd, shrunk by the first potion, lined up at the last slot; the second potion stands unused.
shoot docs/stage_033.png 2230 --scene GameScene --autoplay --levels 33 --seed 7
# Past the unlocked door the herd walks on while the bar rests, with a live field and two cages ahead.
shoot docs/stage_040.png 1370 --scene GameScene --autoplay --levels 40 --seed 7
# The simulated network's ads, every load filled: an interstitial's countdown, a
# rewarded ad after its reward (the close button up), and the banner under stage 1.
ads=(--ads fill=1,display-fail=0,length=5)
shoot docs/ad_interstitial.png 150 --scene AdShowcaseInterstitial "${ads[@]}"
shoot docs/ad_rewarded.png 420 --scene AdShowcaseRewarded "${ads[@]}"
shoot docs/ad_banner.png 90 --scene GameScene --seed 7 "${ads[@]}"
# The skin get panel while its bar fills and once full with the next skin and its free
# button (taken after three seconds); then three skins' trails behind the herd of stage 1, each taken by one more preview run (the
# preview takes the next locked skin: pink, then gold, then sky).
shoot docs/skin_get_filling.png 66 --scene SkinGetPreview
shoot docs/skin_get_full.png 180 --scene SkinGetPreview
# The same skin for a rewarded ad, once the no-thanks button has come up.
shoot docs/skin_get_reward.png 260 --scene SkinGetPreviewReward "${ads[@]}"
skins_dir="$tmp/skins"
for skin in pink gold sky; do
    seed_store "$skins_dir" GDPR_OK=1
    "$herd" --headless --scene SkinGetPreview --frames 300 --data-dir "$skins_dir" >/dev/null 2>"$tmp/err" ||
        { echo "preview: $(tail -3 "$tmp/err")" >&2; exit 1; }
    xvfb-run -a -s "-screen 0 1280x1400x24" "$herd" --frames 250 --screenshot "docs/skin_trail_$skin.png" \
        --data-dir "$skins_dir" --scene GameScene --autoplay --levels 1 --seed 7 >/dev/null 2>"$tmp/err" ||
        { echo "docs/skin_trail_$skin.png: $(tail -3 "$tmp/err")" >&2; exit 1; }
    echo "docs/skin_trail_$skin.png"
done
# The result panel over stage 1 (--preview) with its roulette swinging, its coins flying
# to the wallet after the rewarded ad (pressed and closed by --click), and the failure panel.
result=(--scene GameScene --seed 7 --preview ClearResultPanel --ads fill=1,display-fail=0,load=0.5,length=1)
shoot docs/result_panel.png 90 "${result[@]}"
shoot docs/result_coins.png 200 "${result[@]}" --click 90:360,930 --click 170:642,78
shoot docs/failure_panel.png 40 --scene GameScene --seed 7 --preview FailurePanel
# The run game: the tutorial hint, the chase, and the two endings. The steady run wins
# after 29.6 s (the dance 3.8 s later), the clumsy one is caught after 16.3 s (the banner
# 1.5 s later); tests/app/window_run_game.sh reads those times from headless runs.
shoot docs/run_game_tutorial.png 90 --scene RunnerSceneForAd --autoplay
shoot docs/run_game_run.png 600 --scene RunnerSceneForAd --autoplay
shoot docs/run_game_win.png 2004 --scene RunnerSceneForAd --autoplay
shoot docs/run_game_loss.png 1128 --scene RunnerSceneForAd --autoplay --runner clumsy
# The loop with the autopilot steering, several pictures of one run each (frames read
# from headless runs, as in tests/app/window_loop.sh): stage 1's clear panel, the coins of
# its five-fold payout, the skin get panel (a present every level) and stage 2's first
# frame; then stage 7 lost on a careless route (a detour in front of a watcher, in a copy
# of the resources) and its failure panel.
loop() {  # NAME FLAGS...
    local name=$1
    shift
    seed_store "$tmp/$name" GDPR_OK=1
    xvfb-run -a -s "-screen 0 1280x1400x24" "$herd" --scene GameScene --autoplay --seed 7 \
        --data-dir "$tmp/$name" "$@" >/dev/null 2>"$tmp/err" || { echo "$name: $(tail -3 "$tmp/err")" >&2; exit 1; }
}
echo '{"PresentGetSpan": "1"}' >"$tmp/spans.json"
loop loop_clear --levels 1-2 --choices reward --ads fill=1,display-fail=0,load=0.5,length=1 \
    --remote-config "file:$tmp/spans.json" --frames 1547 --screenshot-at 1280:docs/loop_clear.png \
    --screenshot-at 1390:docs/loop_coins.png --screenshot-at 1500:docs/loop_skin.png \
    --screenshot-at 1547:docs/loop_next.png
cp -r data "$tmp/resources"
sed -i 's|^\(\s*\){"x": 1.02, "z": 2.5},$|&\n\1{"x": 1.36, "z": 8.0},|' "$tmp/resources/Stages/Stage_007.json"
loop loop_failure --levels 7 --resources "$tmp/resources" --frames 1126 --screenshot-at 1126:docs/loop_failure.png
echo docs/loop_{clear,coins,skin,next,failure}.png
# The consent panel a fresh store opens with, over the loading screen (no GDPR_OK: the
# run goes round shoot); the not-connected overlay; the rating dialog over stage 1.
xvfb-run -a -s "-screen 0 1280x1400x24" "$herd" --seed 7 --frames 239 --screenshot docs/consent_panel.png \
    --data-dir "$tmp/consent" >/dev/null 2>"$tmp/err" || { echo "docs/consent_panel.png: $(tail -3 "$tmp/err")" >&2; exit 1; }
echo docs/consent_panel.png
shoot docs/not_connected.png 60 --scene GameScene --seed 7 --network down
shoot docs/rating_dialog.png 40 --scene GameScene --seed 7 --preview RatingDialog
# The settings panel with the sound switched off (its button, then the sound switch); the
# collection book on level 2 after two purchases (the book button, the buy button twice);
# its shop after the coin button's rewarded ad has paid (its close button clicked once the
# countdown is over), as tests/app/window_settings.sh, window_collection.sh and
# window_shop.sh click them.
shoot docs/settings_panel.png 85 --scene GameScene --click 30:641,85 --click 60:515,450
shoot docs/collection_book.png 150 ClearedLevel=1 TotalCoin=1600 --scene GameScene --seed 7 \
    --click 30:99,415 --click 70:245,865 --click 110:245,865
shoot docs/skin_shop.png 180 ClearedLevel=1 TotalCoin=499 --scene GameScene --ads fill=1,display-fail=0,load=0.5,length=1 \
    --click 30:99,415 --click 70:525,865 --click 150:642,78
# The town: the empty room of a new player with 150 coins and a dog saved, its first item's
# price on the buy button; and the room with all its items bought and eight kinds saved.
shoot docs/town_empty.png 60 TotalCoin=150 SavedAnimalCount_2=1 --scene TownScene
shoot docs/town_furnished.png 60 TotalCoin=480 RoomLevel=16 SavedAnimalCount_0=1 SavedAnimalCount_2=1 \
    SavedAnimalCount_3=1 SavedAnimalCount_5=1 SavedAnimalCount_6=1 SavedAnimalCount_9=1 SavedAnimalCount_11=1 \
    SavedAnimalCount_4=1 --scene TownScene
# The debug panel (--debug): the Debug button, 2 and 0 on its keypad and the Level button,
# as tests/app/window_debug_panel.sh clicks them; then level 20's stage with the panel closed.
debug=(--scene GameScene --debug --click 10:99,565 --click 20:360,470 --click 30:360,785 --click 40:170,890)
shoot docs/debug_panel.png 60 "${debug[@]}"
shoot docs/debug_stage.png 90 "${debug[@]}" --click 70:360,1110
# The scenes for the store videos: the herd's take before the tap and running after it;
# the animal camera on the dog (Next, then Run) with the camera partway round; the loot
# box walk with the progress bar demonstration half full.
shoot docs/promo_take.png 30 --scene GameSceneForAd
shoot docs/promo_take_run.png 300 --scene GameSceneForAd --click 20:360,640
shoot docs/animal_camera.png 240 --scene AnimalCameraScene --click 10:105,1030 --click 20:445,1030
shoot docs/loot_box_walk.png 120 --scene LootBoxTestScene
