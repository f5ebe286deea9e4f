#!/usr/bin/env bash
# Measures the difficulty curve: the beginner autopilot plays every stage of LEVELS TRIES
# times from a fresh stage, and docs/difficulty.md and docs/difficulty.png are written
# from its table. The tries' seeds come from one fixed run seed, so the table is the same
# on every run of the same stages. Builds build/release first.
#   scripts/difficulty.sh [LEVELS] [TRIES]   (default: 1-42 40)
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
levels=${1:-1-42}
tries=${2:-40}
# Every try draws its own seed from this one.
seed=1
# The first stage of each device group may be a breather, easier than the five before it.
breathers=4,7,10,13,19,25,31,37
build=build/release
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j"$(nproc)" --target herd herd_difficulty_plot >/dev/null
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
start=$(date +%s)
HERD_NETWORK=up "$build/herd" --headless --autoplay --player beginner --tries "$tries" --levels "$levels" --seed "$seed" \
    --data-dir "$tmp/data" >"$tmp/table" 2>"$tmp/err" || { cat "$tmp/err" >&2; exit 1; }
seconds=$(($(date +%s) - start))
"$build/herd_difficulty_plot" "$tmp/table" docs/difficulty.png "$breathers" >"$tmp/report"
{
    cat <<TEXT
# Difficulty

How often a first-time player clears each stage, measured: the beginner autopilot
(\`--player beginner\`) plays each stage $tries times from a fresh stage, each try with its
own seed drawn from the run seed $seed. It knows where the stage goes (the route's
waypoints, each placed up to half a metre off), but not the route's waits and taps. It
watches the leader only; the followers trail through whatever the leader got past. Its
attention is short: a hazard coming into view (a hunter, a live field, a pusher's bar, an
open trapdoor) is noticed at once only 6 times in 10, otherwise 1 to 4 s later or once
the leader is within 0.8 m of its reach, so a stage with many hazards at once is harder.
It judges a hunter's sector by eye, with a margin drawn per hunter from -8 to +12 degrees
and -0.4 to +0.3 m, so it sometimes cuts a sector's edge. Its answers and turns come 0.4
to 0.9 s late, a turn is first dragged past its heading by half to more than its size
for half a second, and a wait is given up after 2 to 6 s for a
2 s dash that heeds nothing. A herd that makes no headway for 2.5 s makes it look again
and take the way from the waypoint before. One model plays every stage.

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
