#!/usr/bin/env bash
# Plays the autopilot headless for a while and samples the game's memory, to show that a
# long run stays flat: peak RSS after the first minute and at the end should agree.
#
#   scripts/soak_autoplay.sh HERD_BINARY [SECONDS]     (default 600)
#
# Every few seconds it prints elapsed seconds, VmRSS and VmHWM in kB and the levels played
# so far; the last lines compare the peak at one minute with the peak at the end.
set -u
herd=${1:?usage: soak_autoplay.sh HERD_BINARY [SECONDS]}
seconds=${2:-600}
interval=5
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

"$herd" --headless --autoplay --levels 1-100000 --data-dir "$dir/data" >"$dir/out" 2>"$dir/err" &
pid=$!
field() { awk -v k="$1:" '$1 == k { print $2 }' "/proc/$pid/status" 2>/dev/null; }

start=$SECONDS
hwmAtMinute=""
while kill -0 "$pid" 2>/dev/null; do
    elapsed=$((SECONDS - start))
    rss=$(field VmRSS)
    hwm=$(field VmHWM)
    [ -n "$hwm" ] || break
    echo "$elapsed s rss $rss kB peak $hwm kB levels $(wc -l <"$dir/out")"
    if [ -z "$hwmAtMinute" ] && [ "$elapsed" -ge 60 ]; then hwmAtMinute=$hwm; fi
    lastHwm=$hwm
    if [ "$elapsed" -ge "$seconds" ]; then
        kill "$pid"
        break
    fi
    sleep "$interval"
done
wait "$pid" 2>/dev/null
echo "levels played: $(wc -l <"$dir/out"), cleared: $(grep -c ': cleared' "$dir/out")"
echo "herd.log: $(du -k "$dir/data/herd.log" 2>/dev/null | cut -f1) kB"
if [ -z "$hwmAtMinute" ]; then
    echo "the run ended before the first minute: $(tail -3 "$dir/err")"
    exit 1
fi
echo "peak after the first minute: $hwmAtMinute kB; at the end: $lastHwm kB; growth $((lastHwm - hwmAtMinute)) kB"
[ $((lastHwm - hwmAtMinute)) -le 1024 ]
