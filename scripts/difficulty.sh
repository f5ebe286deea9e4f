#!/usr/bin/env bash
# Measures the difficulty curve: the beginner autopilot plays every stage of LEVELS TRIES
# times from a fresh stage, and docs/difficulty.md and docs/difficulty.png are written
# from its table. Builds build/release first.
#   scripts/difficulty.sh [LEVELS] [TRIES]   (default: 1-42 20)
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
levels=${1:-1-42}
tries=${2:-20}
# The first stage of each device group may be a breather, easier than the five before it.
breathers=4,7,10,13,19,25,31,37
build=build/release
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j"$(nproc)" --target herd herd_difficulty_plot >/dev/null
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
start=$(date +%s)
HERD_NETWORK=up "$build/herd" --headless --autoplay --player beginner --tries "$tries" --levels "$levels" \
    --data-dir "$tmp/data" >"$tmp/table" 2>"$tmp/err" || { cat "$tmp/err" >&2; exit 1; }
seconds=$(($(date +%s) - start))
"$build/herd_difficulty_plot" "$tmp/table" docs/difficulty.png "$breathers" >"$tmp/report"
{
    cat <<TEXT
# Difficulty

How often a first-time player clears each stage, measured: the beginner autopilot
(\`--player beginner\`) plays each stage $tries times from a fresh stage, each try with its
own seed. It knows where the stage goes (the route's waypoints, each placed up to a few
tenths of a metre off), but not the route's waits and taps; it turns and answers what it
sees (a hunter's sector over the way ahead, a live field, a pusher's bar, an open
trapdoor, a closed door) 0.3 to 0.7 s late, drags past each turn, and gives up a wait
after 5 s.

![clear rate per stage](difficulty.png)

Bars: the share of tries that cleared the stage (blue: the first stage of a device
group, which may be a breather). Dots: the share of the route's animals a clear brought
to the chest.

The rules: a first try usually succeeds up to stage 6; the rate never falls by more than
a third from one stage to the next; no stage after 6 is easier than the mean of the five
before it, except the breathers ($breathers, marked (b)).

Regenerate the table and the plot with \`scripts/difficulty.sh $levels $tries\` (the
measurement took $seconds s on this machine's release build).

TEXT
    cat "$tmp/report"
    echo
    echo "The run's summary: $(tail -1 "$tmp/table")"
} >docs/difficulty.md
echo "docs/difficulty.md and docs/difficulty.png written in $seconds s"
